#pragma once
// Game time: scaled time in seconds. Time scale 0 freezes game time, physics steps, delayed
// calls and waiting routines; per-frame work still runs with a frame time of 0.
namespace sg {

class Time {
  public:
    static float time() { return float(now_); }
    static double timeExact() { return now_; }
    static float deltaTime() { return delta_; }
    static float unscaledDeltaTime() { return unscaledDelta_; }
    static float unscaledTime() { return float(unscaledNow_); }
    static float timeScale() { return scale_; }
    static void setTimeScale(float s) { scale_ = s < 0 ? 0 : s; }
    static constexpr float fixedDeltaTime() { return 0.02f; }
    static long long frameCount() { return frames_; }

    // Engine side.
    static void advance(float unscaledDt);
    static void reset();
    // The frame time a role's moments see: longer than the frame's for a role that ran fewer
    // frames (the scene sets it around their moments and puts the frame's back).
    static void setRoleDelta(float dt) { delta_ = dt; }

  private:
    static inline double now_ = 0;
    static inline double unscaledNow_ = 0;
    static inline float delta_ = 0;
    static inline float unscaledDelta_ = 0;
    static inline float scale_ = 1;
    static inline long long frames_ = 0;
};

} // namespace sg
