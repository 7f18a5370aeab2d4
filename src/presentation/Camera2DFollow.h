#pragma once
// The main camera follows the group with a damped spring and a horizontal look-ahead, widens
// its view as the group grows, can shake, and publishes where it looks for the spawners.
#include "platform/Component.h"
#include "platform/Reflect.h"
#include "platform/base/Math.h"

namespace sg {

class Camera;
class Rigidbody2D;

class Camera2DFollow final : public Component {
  public:
    // The centre of the player's view, written every frame the follow runs.
    static inline Vec2 CameraPostion{};
    static inline bool _ShakeStart = false;
    static inline float _ShakeTime = 0;
    static inline float _ShakeRange = 0;

    Entity OutdoorTarget;
    Entity IndoorTarget;
    float damping = 1;
    float lookAheadFactor = 3;
    float lookAheadReturnSpeed = 0.5f;
    float lookAheadMoveThreshold = 0.1f;
    float OrthographicSizeRate = 0.1f;
    float OrthographicSizeSpeed = 0.01f;

    static void describe(TypeBuilder<Camera2DFollow>& t);
    static void CameraShake(float ShakeRange, float ShakeTime);
    void StopShake();
    static void resetRunState(); // a fresh process, for tests

    // Critically damped spring smoothing (Game Programming Gems 4, 1.10) without a speed
    // limit; velocity carries the spring's state from one call to the next.
    static Vec3 SmoothDamp(Vec3 current, Vec3 target, Vec3& velocity, float smoothTime,
                           float deltaTime);

    Vec3 lookAheadPos() const { return m_LookAheadPos; }
    Vec3 currentVelocity() const { return m_CurrentVelocity; }

    void onStart() override;
    void onEnabled() override;
    void onFrame() override;

  private:
    float m_OffsetZ = 0;
    Vec3 m_LastTargetPosition{};
    Vec3 m_CurrentVelocity{};
    Vec3 m_LookAheadPos{};
    bool stopShakeTimeStart = false;
    Vec3 aheadTargetPos{};
    Vec3 newPos{};
    bool followed_ = false; // newPos is where the camera was last sent
    Ref<Camera> _camera;
    float orthographicSize_default = 5;
    float orthographicSizeTag = 5;
    Entity target;
    Ref<Rigidbody2D> rb;

    void zoom();
};

} // namespace sg
