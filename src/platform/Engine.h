#pragma once
// The frame loop. Each frame, in this order (docs/frame-loop.md):
//  1. physics steps of 0.02 s for the game time that passed (none at time scale 0)
//  2. pointer notices   3. starts, then per-frame work   4. delayed calls and routines
//  5. animators         6. late work (navigation steers here)   7. drawing
//  8. end of frame: destructions, then a requested scene switch
#include <functional>
#include <string>
#include <vector>

namespace sg {

class Engine {
  public:
    using Hook = std::function<void()>;
    struct Hooks {
        std::vector<Hook> beforePhysicsStep; // bodies take the components' forces
        std::vector<Hook> physicsStep;       // moves bodies and delivers contact notices
        std::vector<Hook> pointer;
        std::vector<Hook> animate;
        std::vector<Hook> afterLate;
        std::vector<Hook> draw;
        std::vector<Hook> endOfFrame;
    };
    static Hooks& hooks();
    // Registers the engine layer's own component types (renderers, animator, audio...).
    static void registerTypes();
    // One frame of the given unscaled length.
    static void frame(float unscaledDt);
    static int physicsStepsLastFrame();
    // Wall time spent in each stage of the frames so far, for reports: where a frame goes.
    enum Stage {
        Physics,
        Pointer,
        StartAndFrame,
        Scheduled,
        Animate,
        Late,
        AfterLate,
        Draw,
        End,
        kStages
    };
    static const char* stageName(int stage);
    static const double* stageSeconds() { return stageSeconds_; }
    static void resetStageTimes();
    // Clears scene, scheduler, time and input: a fresh process, for tests.
    static void reset();

  private:
    static inline double accumulator_ = 0;
    static inline int stepsLast_ = 0;
    static inline double stageSeconds_[kStages] = {};
};

} // namespace sg
