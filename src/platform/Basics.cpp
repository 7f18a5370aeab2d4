/*
 * Advances the game clock and draws pseudo-random numbers. Time keeps scaled and unscaled totals
 * side by side, and each advance counts one frame. The Random draws all come from next32(), so the
 * same seed and order of calls repeat the same sequence.
 */
#include "platform/Random.h"
#include "platform/Time.h"

#include <random>

namespace sg {

void Time::advance(float unscaledDt) {
    unscaledDelta_ = unscaledDt;
    unscaledNow_ += unscaledDt;
    delta_ = unscaledDt * scale_;
    now_ += double(delta_);
    ++frames_;
}
void Time::reset() {
    now_ = unscaledNow_ = 0;
    delta_ = unscaledDelta_ = 0;
    scale_ = 1;
    frames_ = 0;
}

// PCG32: small, fast and the same on every platform, unlike the standard distributions.
void Random::seed(uint64_t s) {
    seed_ = s;
    state_ = 0;
    inc_ = (s << 1u) | 1u;
    next32();
    state_ += 0x853c49e6748fea9bULL ^ s;
    next32();
}
void Random::seedFromEntropy() {
    std::random_device rd;
    seed((uint64_t(rd()) << 32) ^ rd());
}
uint32_t Random::next32() {
    uint64_t old = state_;
    state_ = old * 6364136223846793005ULL + inc_;
    uint32_t xorshifted = uint32_t(((old >> 18u) ^ old) >> 27u);
    uint32_t rot = uint32_t(old >> 59u);
    return (xorshifted >> rot) | (xorshifted << ((-rot) & 31));
}
int Random::range(int a, int b) {
    if (b <= a) return a;
    // The subtraction is done in 64 bits because b - a can overflow an int. b itself is never
    // drawn: range(0, 360) gives 0 to 359.
    uint64_t span = uint64_t(int64_t(b) - int64_t(a));
    return int(int64_t(a) + int64_t(next32() % span));
}
float Random::value() {
    return float(next32()) / 4294967295.0f;
}
float Random::range(float a, float b) {
    float v = a + (b - a) * value();
    // Guard rounding so the result stays inside [a, b].
    if (a <= b) return v < a ? a : (v > b ? b : v);
    return v;
}
Vec2 Random::insideUnitCircle() {
    // Points in the square's corners are drawn again, so the number of draws used varies: (0.9,
    // 0.9) gives 1.62 and is rejected.
    for (;;) {
        float x = range(-1.0f, 1.0f), y = range(-1.0f, 1.0f);
        if (x * x + y * y <= 1.0f) return {x, y};
    }
}
int Random::degrees() {
    return range(0, 360);
}

} // namespace sg
