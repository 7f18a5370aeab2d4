#pragma once
// A tiny deterministic generator: the art must come out byte-identical on every build, so it
// never touches the standard library's engines (their distributions differ between versions).
#include <cstdint>

namespace sg::art {

class Rng {
  public:
    explicit Rng(uint64_t seed) : state_(seed ^ 0x9E3779B97F4A7C15ull) { next(); }

    // splitmix64: small, fast, and good enough for picking pixels.
    uint64_t next() {
        uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Integer in [lo, hi).
    int range(int lo, int hi) {
        if (hi <= lo) return lo;
        return lo + static_cast<int>(next() % static_cast<uint64_t>(hi - lo));
    }
    // Float in [0, 1).
    float unit() { return static_cast<float>(next() >> 40) / static_cast<float>(1ull << 24); }
    float range(float lo, float hi) { return lo + (hi - lo) * unit(); }
    bool chance(float p) { return unit() < p; }

  private:
    uint64_t state_;
};

// Stable seed from a name, so each sprite's randomness does not depend on generation order.
inline uint64_t seedOf(const char* s) {
    uint64_t h = 1469598103934665603ull;
    for (; *s; ++s)
        h = (h ^ static_cast<unsigned char>(*s)) * 1099511628211ull;
    return h;
}

} // namespace sg::art
