#include "platform/navigation/AgentSteering.h"

#include "platform/navigation/NavMap.h"

#include <algorithm>
#include <cmath>
#include <emmintrin.h>

namespace sg::steering {

namespace {

// The steering constants are per frame of 1/60 s; a frame of dt counts as k = dt * 60 such
// frames, so the motion per second is the same at any frame rate. At k = 1 each rule is
// written as the plain per-frame step, which gives exactly what a 60 Hz frame always gave.
float framesOf(float dt) {
    return dt * 60.0f;
}

// A blend towards a goal by f each frame, over k frames.
float blendOver(float f, float k) {
    if (k == 1.0f) return f;
    if (f >= 1.0f) return k > 0 ? 1.0f : 0.0f;
    return 1.0f - std::pow(1.0f - f, k);
}

// A push added each frame, over k frames: at most `most` long in all (never less than one
// frame's push), so a long frame cannot carry the velocity past what the push is for.
Vec2 pushOver(Vec2 push, float k, float most) {
    if (k == 1.0f) return push;
    const float m = push.magnitude();
    if (!(m > 0)) return push * k;
    return push * std::min(k, std::max(1.0f, most / m));
}

} // namespace

Vec2 truncate(Vec2 v, float max) {
    return v.magnitude() > max ? v.normalized() * max : v;
}

Vec2 seek(const SteerSettings& s, const SteerState& st, Vec2 here, Vec2 target) {
    const Vec2 desired = (target - here).normalized() * s.maxSpeed;
    return desired - st.velocity;
}

Vec2 arrive(const SteerSettings& s, SteerState& st, Vec2 here, Vec2 target) {
    Vec2 d = target - here;
    st.dist = d.magnitude();
    if (st.dist > 0) {
        const float speed = std::min(st.dist / (s.decelerationRate * 0.3f), s.maxSpeed);
        d = d * speed / st.dist;
    }
    return truncate(d - st.velocity, s.maxForce);
}

void seekOrArrive(const SteerSettings& s, SteerState& st, Vec2 here, Vec2 target, bool arriving,
                  float dt) {
    const float k = framesOf(dt);
    if (arriving) {
        st.accelerationValue = 0;
        // The correction is already capped at maxForce / mass a frame; over a long frame it
        // may close the gap to the wanted velocity but not pass it.
        const Vec2 a = arrive(s, st, here, target);
        const Vec2 step = k == 1.0f ? a / s.mass : a * (std::min(k, s.mass) / s.mass);
        st.velocity = truncate(st.velocity + step, s.maxSpeed);
        return;
    }
    // velocity += Seek / mass is a blend towards the wanted velocity by 1 / mass a frame.
    const Vec2 pull = seek(s, st, here, target);
    st.velocity += k == 1.0f ? pull / s.mass : pull * blendOver(1.0f / s.mass, k);
    st.accelerationValue = clampf(st.accelerationValue + s.accelerationRate * dt, 0.0f, 1.0f);
    const float a = st.accelerationValue;
    st.velocity = truncate(st.velocity * (k == 1.0f ? a : std::pow(a, k)), s.maxSpeed);
}

Vec2 probePoint(const SteerSettings& s, const SteerState& st, Vec2 here) {
    const float ratio =
        s.maxSpeed > 0 ? clampf(st.velocity.magnitude() / s.maxSpeed, 0.0f, 1.0f) : 0.0f;
    return here + st.velocity.normalized() * (s.lookAheadDistance * ratio);
}

void wallPush(const SteerSettings&, SteerState& st, Vec2 here, Vec2 probe, NavMap& map,
              NavPolyHint& probeHint, float dt) {
    if (map.isValidPoint(probe, 0.0f, probeHint)) return;
    // Along the velocity: a long frame may brake it to a stop but not turn it round.
    st.velocity -= pushOver(probe - here, framesOf(dt), st.velocity.magnitude());
}

Vec2 avoidanceOver(const SteerSettings& s, Vec2 push, float dt) {
    // However long the frame, the others push no faster than the top speed.
    return pushOver(push, framesOf(dt), s.maxSpeed);
}

Vec2 avoidancePush(const NeighbourGrid& crowd, uint32_t self, Vec2 p, float ownRadius,
                   float maxOtherRadius) {
    const float reach = ownRadius + maxOtherRadius;
    const float* xs = crowd.xs();
    const float* ys = crowd.ys();
    const float* rs = crowd.values();
    const uint32_t* ids = crowd.indices();
    // Four candidates at a time: most are out of reach, and a group of four with none in
    // reach costs no roots or divisions.
    const __m128 px = _mm_set1_ps(p.x), py = _mm_set1_ps(p.y), own = _mm_set1_ps(ownRadius);
    const __m128 zero = _mm_setzero_ps(), one = _mm_set1_ps(1.0f);
    const __m128 tiny = _mm_set1_ps(1e-5f);
    const __m128i selfs = _mm_set1_epi32(int32_t(self));
    const __m128i lanes = _mm_setr_epi32(0, 1, 2, 3);
    __m128 accX = zero, accY = zero;
    crowd.forEachRun(
        p - Vec2{reach, reach}, p + Vec2{reach, reach}, [&](uint32_t begin, uint32_t end) {
            for (uint32_t k = begin; k < end; k += 4) {
                const __m128 ex = _mm_loadu_ps(xs + k);
                const __m128 ey = _mm_loadu_ps(ys + k);
                const __m128 er = _mm_loadu_ps(rs + k);
                const __m128i ei = _mm_loadu_si128(reinterpret_cast<const __m128i*>(ids + k));
                const __m128i left = _mm_set1_epi32(int32_t(end - k));
                const __m128i inSpan = _mm_cmpgt_epi32(left, lanes);
                const __m128 counted =
                    _mm_castsi128_ps(_mm_andnot_si128(_mm_cmpeq_epi32(ei, selfs), inSpan));
                const __m128 sum = _mm_add_ps(own, er);
                const __m128 ox = _mm_sub_ps(px, ex), oy = _mm_sub_ps(py, ey);
                const __m128 d2 = _mm_add_ps(_mm_mul_ps(ox, ox), _mm_mul_ps(oy, oy));
                // In reach: closer than the two radii (a non-finite offset fails and adds nothing,
                // as its factor would be no push).
                const __m128 in = _mm_and_ps(counted, _mm_cmplt_ps(d2, _mm_mul_ps(sum, sum)));
                if (_mm_movemask_ps(in) == 0) continue;
                const __m128 m = _mm_sqrt_ps(d2);
                // The factor clamped as above, times sum / |offset|; an agent right on the probe
                // point has no direction and pushes nothing, as normalized() gives it.
                const __m128 f =
                    _mm_min_ps(_mm_max_ps(_mm_sub_ps(one, _mm_div_ps(m, sum)), zero), one);
                const __m128 scale = _mm_and_ps(_mm_and_ps(in, _mm_cmpgt_ps(m, tiny)),
                                                _mm_div_ps(_mm_mul_ps(sum, f), m));
                accX = _mm_add_ps(accX, _mm_mul_ps(ox, scale));
                accY = _mm_add_ps(accY, _mm_mul_ps(oy, scale));
            }
        });
    alignas(16) float sx[4], sy[4];
    _mm_store_ps(sx, accX);
    _mm_store_ps(sy, accY);
    return {(sx[0] + sx[1]) + (sx[2] + sx[3]), (sy[0] + sy[1]) + (sy[2] + sy[3])};
}

} // namespace sg::steering
