#pragma once
// The muzzle of a ranged weapon: decides when to fire, checks the line of sight, spends the
// group's ammunition, kicks the gun back and launches projectiles with a force.
#include "platform/Component.h"
#include "platform/Reflect.h"
#include "platform/base/Math.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace sg {

class SpriteRenderer;
class SurvivorAI;
class SurvivorAttributes;
class ZombieAI;
class RoleAnimController;
class AudioControl;
struct RaycastHit2D;

class BulletEmitter final : public Component {
  public:
    bool DontNeedAmmo = false;
    TemplateRef Bullet;  // zombies and survivors below the top level
    TemplateRef Bullet2; // survivors at the top level
    Vec2 ShotRate{1, 1};
    float ShotForce = 10;
    bool DistanceVariableSpeed = false;
    float Recoil = 0;
    int32_t BulletCount = 1;
    bool DartleConsume = false;
    Vec2 SpurtingRange{0, 0};
    int32_t DartleCount = 1;
    float RateOfDartle = 0.2f;
    int32_t ATK = 0;
    bool Piercer = false;
    Vec2 BulletRange{0, 0};
    std::vector<std::string> GunFireList;

    static void describe(TypeBuilder<BulletEmitter>& t);
    void onStart() override;
    void onEnabled() override;
    void onFrame() override;

    bool SeeTarget();
    void Shot();
    void ShotExternal();
    void CreatBullet();
    void Normotopia();
    void ReleaseGunFire();

    // The damage of one projectile: the base plus, for survivors, the growth bonus.
    static int32_t projectileDamage(int32_t atk, int32_t level, int32_t atkGrowPre);
    // Projectiles launched by every emitter since the process started (reports, tests).
    static inline int32_t ShotsFired = 0;
    static void resetRunState();
    Entity lastWarhead() const { return warhead; }
    Vec2 lastForce() const { return force; }

  private:
    bool isZombie = false;
    Entity warhead;
    Entity target;
    Ref<SpriteRenderer> sr;
    Ref<SurvivorAI> survivorAI;
    Ref<SurvivorAttributes> survivorAttributes;
    Ref<ZombieAI> zombieAI;
    Entity aim;
    float nextShot = 0;
    Vec2 force{0, 0};
    Ref<RoleAnimController> anim;
    bool hasHit = false; // whether hitInfo holds a hit
    Entity hitEntity;    // the last ray cast's first collider's entity
    uint32_t layer = 0;
    Ref<AudioControl> auidoControl;
    bool started = false;

    Entity pivot() const;
    Entity currentTarget() const;
    void burst();
};

} // namespace sg
