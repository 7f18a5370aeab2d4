#include "platform/Engine.h"

#include "platform/Input.h"
#include "platform/Navigation.h"
#include "platform/Physics2D.h"
#include "platform/Scene.h"
#include "platform/Scheduler.h"
#include "platform/Time.h"

namespace sg {

Engine::Hooks& Engine::hooks() {
    static Hooks h;
    return h;
}

int Engine::physicsStepsLastFrame() {
    return stepsLast_;
}

void Engine::frame(float unscaledDt) {
    Time::advance(unscaledDt);
    Scene& scene = Scene::current();
    Hooks& h = hooks();

    // 1. Fixed physics steps on game time.
    stepsLast_ = 0;
    accumulator_ += double(Time::deltaTime());
    const double step = Time::fixedDeltaTime();
    while (accumulator_ >= step - 1e-9) {
        accumulator_ -= step;
        ++stepsLast_;
        scene.physicsStepPass();
        for (auto& f : h.physicsStep)
            f();
    }
    // 2. Pointer notices.
    for (auto& f : h.pointer)
        f();
    // 3. Starts and per-frame work.
    scene.startAndFramePass();
    // 4. Delayed calls and waiting routines.
    Scheduler::instance().run();
    // 5. Animators.
    for (auto& f : h.animate)
        f();
    // 6. Late work.
    scene.latePass();
    for (auto& f : h.afterLate)
        f();
    // 7. Drawing.
    for (auto& f : h.draw)
        f();
    // 8. End of frame.
    for (auto& f : h.endOfFrame)
        f();
    scene.endOfFrame();
}

void Engine::reset() {
    Scene::current().clear();
    Scheduler::instance().clear();
    Physics2D::reset();
    Navigation::destroy();
    Time::reset();
    Input::reset();
    accumulator_ = 0;
    stepsLast_ = 0;
}

} // namespace sg
