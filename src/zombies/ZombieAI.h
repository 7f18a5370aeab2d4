#pragma once
// A zombie's mind: picks the nearest listed survivor, bites it from close by (standing still
// while it bites), gives it up when it gets away, and fires the weapon of a ranged zombie.
#include "platform/Cached.h"
#include "platform/Component.h"
#include "platform/Reflect.h"
#include "platform/base/Math.h"

#include <cstdint>
#include <limits>
#include <memory>

namespace sg {

class Rigidbody2D;
class RandomMove;
class AutoFlip;
class NavAgent;
class RoleAnimController;
class BulletEmitter;
struct RandomImgAttribute;

class ZombieAI final : public Component {
  public:
    // What every frame reads first (with the parts' state below), in the lines a pass asks for
    // ahead; ten thousand zombies do this each frame.
    Entity Target;
    int32_t FlipNum = 1;
    float AtkRange = 0.7f;
    float AbandonTagetRange = 5;
    bool IsRemote = false;
    bool IsBoss = false;
    bool A_IsRoomZombie = false;

  private:
    bool kinematic_ = false; // the body type last set: it is only changed on a change
    bool attacking_ = false; // the attack animation as last asked for
    // What was last given to the parts below (stopSent_ -1: nothing yet), forgotten whenever
    // they are found again.
    bool flipSent_ = false;
    int8_t stopSent_ = -1;
    float distanceB = std::numeric_limits<float>::max();
    // The zombie's legs, agent and facing, kept by the engine until its subtree changes.
    CachedParts<RandomMove, NavAgent, AutoFlip> parts_;
    Vec2 flipTarget_{}; // the facing target last given: the line after those asked for ahead

  public:
    bool IsSurvivorChange = false;                           // a risen survivor
    std::shared_ptr<RandomImgAttribute> _RandomImgAttribute; // the risen survivor's looks
    int32_t ATK = 10;
    float FindTargetRange = 0; // 0 or less: unlimited
    bool X_CreatOver = false;
    int32_t A_EliteIndex = -1;

    static void describe(TypeBuilder<ZombieAI>& t);
    void onCreated() override;
    void onStart() override;
    void onFrame() override;
    void SlowUpdate();
    void Initialize();
    void AttackEvent();

    // Zombies and bosses made since the process (or the last resetRunState) began.
    static inline int64_t SpawnedCount = 0;
    static inline int64_t BossSpawnedCount = 0;
    static void resetRunState();

  private:
    Ref<Rigidbody2D> rb;
    Ref<RoleAnimController> anim;
    Ref<BulletEmitter> _bulletEmitter;
    float distanceA = 0;
    void sendFlipTarget(AutoFlip* flip, Vec2 t);
    void sendStop(NavAgent* agent, bool stop);
    void setKinematic(bool k);
    void setAttacking(bool on);
};

} // namespace sg
