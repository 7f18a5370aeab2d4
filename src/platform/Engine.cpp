#include "platform/Engine.h"

#include "platform/Animator.h"
#include "platform/Input.h"
#include "platform/Navigation.h"
#include "platform/Physics2D.h"
#include "platform/Scene.h"
#include "platform/Scheduler.h"
#include "platform/Time.h"

#include <algorithm>
#include <chrono>

namespace sg {

int Engine::physicsStepsLastFrame() {
    return stepsLast_;
}

float Engine::stepFraction() {
    const double f = accumulator_ / double(Time::fixedDeltaTime());
    return float(std::clamp(f, 0.0, 1.0));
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

void Engine::frame(float unscaledDt, void (*draw)()) {
    StageClock clock(stageSeconds_);
    Time::advance(unscaledDt);
    Scene& scene = Scene::current();

    // 1. Fixed physics steps on game time: the components' step work, then the bodies move
    //    and contacts are noticed.
    stepsLast_ = 0;
    accumulator_ += double(Time::deltaTime());
    const double step = Time::fixedDeltaTime();
    while (accumulator_ >= step - 1e-9) {
        accumulator_ -= step;
        ++stepsLast_;
        scene.physicsStepPass();
        Physics2D::step();
    }
    clock.done(Physics);
    // 2. Pointer notices.
    Physics2D::pointerPass();
    clock.done(Pointer);
    // 3. Starts and per-frame work, after the roles far from the view are told whether they
    //    run this frame (SimulationDetail.h).
    scene.judgeRoles();
    scene.startAndFramePass();
    clock.done(StartAndFrame);
    // 4. Delayed calls and waiting routines.
    Scheduler::instance().run();
    clock.done(Scheduled);
    // 5. Animators.
    Animator::advanceAll();
    clock.done(Animate);
    // 6. Late work, then the navigation map rebuilds what changed and answers path requests.
    scene.latePass();
    clock.done(Late);
    Navigation::frame();
    clock.done(AfterLate);
    // 7. Drawing, with moving bodies between their last two step poses.
    if (draw) {
        Physics2D::poseForDrawing(stepFraction());
        draw();
        Physics2D::restoreAfterDrawing();
    }
    clock.done(Draw);
    // 8. End of frame.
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
