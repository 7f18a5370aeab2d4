#include "presentation/Camera2DFollow.h"

#include "flow/GameControl.h"
#include "flow/GroupFigures.h"
#include "platform/Physics2D.h"
#include "platform/Random.h"
#include "platform/Rendering.h"
#include "platform/Time.h"
#include "platform/base/Log.h"

#include <algorithm>
#include <cmath>

namespace sg {

namespace {
// A camera this far from where it was sent was put there by something else (world units); the
// lag of a physics step is a few hundredths.
constexpr float kTeleport = 1.0f;

float dot3(Vec3 a, Vec3 b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
Vec3 moveTowards(Vec3 current, Vec3 target, float maxDelta) {
    const Vec3 d = target - current;
    const float len = d.magnitude();
    if (len <= maxDelta || len == 0) return target;
    return current + d * (maxDelta / len);
}
} // namespace

void Camera2DFollow::describe(TypeBuilder<Camera2DFollow>& t) {
    t.field("OutdoorTarget", &Camera2DFollow::OutdoorTarget)
        .field("IndoorTarget", &Camera2DFollow::IndoorTarget)
        .field("damping", &Camera2DFollow::damping, kNonNegative)
        .field("lookAheadFactor", &Camera2DFollow::lookAheadFactor, kNonNegative)
        .field("lookAheadReturnSpeed", &Camera2DFollow::lookAheadReturnSpeed, kNonNegative)
        .field("lookAheadMoveThreshold", &Camera2DFollow::lookAheadMoveThreshold, kNonNegative)
        .field("OrthographicSizeRate", &Camera2DFollow::OrthographicSizeRate, kNonNegative)
        .field("OrthographicSizeSpeed", &Camera2DFollow::OrthographicSizeSpeed, kNonNegative)
        .op("StopShake", &Camera2DFollow::StopShake);
}

void Camera2DFollow::resetRunState() {
    CameraPostion = {};
    _ShakeStart = false;
    _ShakeTime = 0;
    _ShakeRange = 0;
}

Vec3 Camera2DFollow::SmoothDamp(Vec3 current, Vec3 target, Vec3& velocity, float smoothTime,
                                float deltaTime) {
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    const float k = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const Vec3 change = current - target;
    const Vec3 temp = (velocity + change * omega) * deltaTime;
    velocity = (velocity - temp * omega) * k;
    Vec3 out = target + (change + temp) * k;
    // Never past the target: a spring that would overshoot lands on it and rests.
    if (dot3(target - current, out - target) > 0) {
        out = target;
        velocity = {};
    }
    return out;
}

void Camera2DFollow::CameraShake(float ShakeRange, float ShakeTime) {
    _ShakeRange = ShakeRange;
    _ShakeTime = ShakeTime;
    _ShakeStart = true;
}

void Camera2DFollow::StopShake() {
    _ShakeStart = false;
    stopShakeTimeStart = false;
}

void Camera2DFollow::onStart() {
    target = OutdoorTarget;
    if (!target) log::error("Camera2DFollow on \"{}\": no OutdoorTarget", entity().name());
    m_LastTargetPosition = target.position();
    m_OffsetZ = (entity().position() - target.position()).z;
    entity().setParent({}, true);
    _camera = get<Camera>();
    if (Camera* cam = _camera.get()) orthographicSize_default = cam->orthographicSize;
    orthographicSizeTag = orthographicSize_default;
    rb = get<Rigidbody2D>();
}

// Teleported while switched off (a room's door): the spring starts again from where it stands.
void Camera2DFollow::onEnabled() {
    followed_ = false;
}

// The per-frame constants of the follow and the zoom were tuned at 60 frames per second; they
// are scaled by the frame's share of 1/60 s so the camera moves alike at any frame rate.
void Camera2DFollow::onFrame() {
    target = GameControl::IsIndoor ? IndoorTarget : OutdoorTarget;
    if (target) {
        const float dt = Time::deltaTime();
        const Vec3 at = target.position();
        // Only sideways motion leads the view: the screen is wider than it is tall.
        const float dx = at.x - m_LastTargetPosition.x;
        if (std::fabs(dx) > lookAheadMoveThreshold * dt * 60.0f)
            m_LookAheadPos = {lookAheadFactor * (dx < 0 ? -1.0f : 1.0f), 0, 0};
        else
            m_LookAheadPos = moveTowards(m_LookAheadPos, {}, lookAheadReturnSpeed * dt);
        aheadTargetPos = at + m_LookAheadPos + Vec3{0, 0, m_OffsetZ};
        aheadTargetPos.z = -10;

        // The body carries a move out only at the next physics step, so between steps the
        // entity still stands where the last step left it: the spring goes on from where it
        // sent the camera, unless something else has put the camera far from there.
        Vec3 from = entity().position();
        if (followed_ && Vec2::distance(from.xy(), newPos.xy()) < kTeleport)
            from = {newPos.x, newPos.y, from.z};
        if (_ShakeStart) {
            // A fresh jolt every frame, which the spring then pulls back.
            from.x += Random::range(-_ShakeRange, _ShakeRange);
            from.y += Random::range(-_ShakeRange, _ShakeRange);
            if (!stopShakeTimeStart) {
                stopShakeTimeStart = true;
                invoke("StopShake", _ShakeTime);
            }
        }
        newPos = SmoothDamp(from, aheadTargetPos, m_CurrentVelocity, damping, dt);
        followed_ = true;
        if (Rigidbody2D* body = rb.get())
            body->movePosition(newPos.xy());
        else
            entity().setPosition({newPos.x, newPos.y, entity().position().z});
        m_LastTargetPosition = at;
    }
    zoom();
    CameraPostion = entity().position().xy();
}

void Camera2DFollow::zoom() {
    Camera* cam = _camera.get();
    if (!cam) return;
    orthographicSizeTag =
        orthographicSize_default + OrthographicSizeRate * float(GroupFigures::SurvivorCount);
    // On unscaled time, so the zoom goes on while the game is paused.
    const float step = OrthographicSizeSpeed * Time::unscaledDeltaTime() * 60.0f;
    if (cam->orthographicSize - orthographicSizeTag > 0.1f)
        cam->orthographicSize -= step;
    else if (orthographicSizeTag - cam->orthographicSize > 0.1f)
        cam->orthographicSize += step;
}

} // namespace sg
