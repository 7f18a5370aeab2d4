#pragma once
// The frame loop. Each frame, in this order (docs/frame-loop.md):
//  1. game time advances by dt x time scale
//  2. physics steps of 0.02 s for the game time that passed (none at time scale 0)
//  3. pointer notices   4. starts, then per-frame work   5. delayed calls and routines
//  6. animators         7. late work (navigation steers here), then navigation's answers
//  8. drawing           9. end of frame: destructions, then a requested scene switch

namespace sg {

class Engine {
  public:
    // Registers the engine layer's own component types (renderers, animator, audio...).
    static void registerTypes();
    // One frame of the given unscaled length. `draw` is the display's drawing, null headless:
    // it runs with every body posed where it is at this moment between its last two steps.
    static void frame(float unscaledDt, void (*draw)() = nullptr);
    static int physicsStepsLastFrame();
    // How far game time has gone past the last physics step, as a fraction of a step (0 to 1):
    // where between their last two step poses the bodies are now.
    static float stepFraction();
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
