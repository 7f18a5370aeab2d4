#include "platform/Engine.h"

#include "platform/Input.h"
#include "platform/Navigation.h"
#include "platform/Physics2D.h"
#include "platform/Scene.h"
#include "platform/Scheduler.h"
#include "platform/Time.h"

#include <chrono>

namespace sg {

Engine::Hooks& Engine::hooks() {
    static Hooks h;
    return h;
}

int Engine::physicsStepsLastFrame() {
    return stepsLast_;
}

const char* Engine::stageName(int stage) {
    static const char* const names[kStages] = {"physics",    "pointer",   "frame",
                                               "scheduled",  "animators", "late",
                                               "after_late", "draw",      "end"};
    return stage >= 0 && stage < kStages ? names[stage] : "";
}

void Engine::resetStageTimes() {
    for (double& s : stageSeconds_)
        s = 0;
}

namespace {
// Measures only: nothing in a frame reads these clocks.
class StageClock {
  public:
    explicit StageClock(double* sums) : sums_(sums), last_(std::chrono::steady_clock::now()) {}
    void done(int stage) {
        const auto now = std::chrono::steady_clock::now();
        sums_[stage] += std::chrono::duration<double>(now - last_).count();
        last_ = now;
    }

  private:
    double* sums_;
    std::chrono::steady_clock::time_point last_;
};
} // namespace

void Engine::frame(float unscaledDt) {
    StageClock clock(stageSeconds_);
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
    clock.done(Physics);
    // 2. Pointer notices.
    for (auto& f : h.pointer)
        f();
    clock.done(Pointer);
    // 3. Starts and per-frame work.
    scene.startAndFramePass();
    clock.done(StartAndFrame);
    // 4. Delayed calls and waiting routines.
    Scheduler::instance().run();
    clock.done(Scheduled);
    // 5. Animators.
    for (auto& f : h.animate)
        f();
    clock.done(Animate);
    // 6. Late work.
    scene.latePass();
    clock.done(Late);
    for (auto& f : h.afterLate)
        f();
    clock.done(AfterLate);
    // 7. Drawing.
    for (auto& f : h.draw)
        f();
    clock.done(Draw);
    // 8. End of frame.
    for (auto& f : h.endOfFrame)
        f();
    scene.endOfFrame();
    clock.done(End);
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
