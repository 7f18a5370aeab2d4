#pragma once
// The one shared random generator of the game. Game code never seeds it; the runner's --seed
// and tests do. Unseeded, it starts from the operating system's entropy.
#include "platform/base/Math.h"

#include <cstdint>

namespace sg {

class Random {
  public:
    static void seed(uint64_t s);
    static void seedFromEntropy();
    static uint64_t currentSeed() { return seed_; }
    // Integer in [a, b): b excluded; returns a when b <= a.
    static int range(int a, int b);
    // Float in [a, b]: both ends included.
    static float range(float a, float b);
    static float value(); // [0, 1]
    // A point inside the unit circle.
    static Vec2 insideUnitCircle();
    // Whole degrees in [0, 360).
    static int degrees();
    static uint32_t next32();

  private:
    static inline uint64_t state_ = 0x853c49e6748fea9bULL;
    static inline uint64_t inc_ = 0xda3e39cb94b95bdbULL;
    static inline uint64_t seed_ = 0;
};

} // namespace sg
