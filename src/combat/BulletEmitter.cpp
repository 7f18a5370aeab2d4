/*
 * Fires a weapon for a survivor or a zombie, from the decision to shoot down to the force on the
 * bullet. onFrame waits for the cooldown and a clear line of sight, then schedules Shot. A
 * survivor goes straight on to burst, while a zombie plays its attack animation and reaches burst
 * through ShotExternal. burst schedules CreatBullet, which spawns the bullets. Time passes between
 * these steps, so Shot and CreatBullet look the target up again. onStart has to come first,
 * because it settles the side, the owner and the ray's layers.
 */
#include "combat/BulletEmitter.h"

#include "combat/ATK.h"
#include "combat/AutoShot.h"
#include "combat/RoleAnimController.h"
#include "flow/Ranges.h"
#include "platform/Physics2D.h"
#include "platform/Random.h"
#include "platform/Rendering.h"
#include "platform/Scene.h"
#include "platform/Time.h"
#include "presentation/AudioControl.h"
#include "survivors/SurvivorAI.h"
#include "survivors/SurvivorAttributes.h"
#include "survivors/SurvivorGroup.h"
#include "zombies/ZombieAI.h"

#include <cmath>

namespace sg {

void BulletEmitter::describe(TypeBuilder<BulletEmitter>& t) {
    using B = BulletEmitter;
    t.field("DontNeedAmmo", &B::DontNeedAmmo)
        .field("Bullet", &B::Bullet)
        .field("Bullet2", &B::Bullet2)
        .field("ShotRate", &B::ShotRate, kNonNegative)
        .rule("ShotRate", [](const B& c) { return minNotAboveMax(c.ShotRate); })
        .field("ShotForce", &B::ShotForce, kNonNegative)
        .field("DistanceVariableSpeed", &B::DistanceVariableSpeed)
        .field("Recoil", &B::Recoil)
        .field("BulletCount", &B::BulletCount, kMakeCount)
        .field("DartleConsume", &B::DartleConsume)
        .field("SpurtingRange", &B::SpurtingRange)
        .rule("SpurtingRange", [](const B& c) { return minNotAboveMax(c.SpurtingRange); })
        .field("DartleCount", &B::DartleCount, kMakeCount)
        .field("RateOfDartle", &B::RateOfDartle, kNonNegative)
        .field("ATK", &B::ATK, kAttack)
        .field("Piercer", &B::Piercer)
        .field("BulletRange", &B::BulletRange, kNonNegative)
        .rule("BulletRange", [](const B& c) { return minNotAboveMax(c.BulletRange); })
        .field("GunFireList", &B::GunFireList)
        .op("Shot", &B::Shot)
        .op("CreatBullet", &B::CreatBullet)
        .op("Normotopia", &B::Normotopia)
        .op("ReleaseGunFire", &B::ReleaseGunFire);
}

void BulletEmitter::resetRunState() {
    ShotsFired = 0;
}

int32_t BulletEmitter::projectileDamage(int32_t atk, int32_t level, int32_t atkGrowPre) {
    // Growth already counts at level 1, and the bonus is cut, not rounded: atk 15, level 3 and
    // growth 10 give 30% of 15 = 4.5, so 4, and 19 in all.
    float bonus = float(level * atkGrowPre) * 0.01f * float(atk);
    return atk + int32_t(std::trunc(bonus));
}

Entity BulletEmitter::pivot() const {
    return entity().parent().parent();
}

void BulletEmitter::onStart() {
    Entity e = entity();
    if (e.childCount() > 0) aim = e.child(0);
    sr = get<SpriteRenderer>();
    auidoControl = get<AudioControl>();
    // The side is read first: the ancestor search and the ray's layers below both depend on it.
    if (auto* as = pivot().get<AutoShot>()) isZombie = as->ShotSurvivor;
    // The owner is given the middle of the bullet's reach: 8 to 12 makes 10.
    float mid = (BulletRange.x + BulletRange.y) * 0.5f;
    // The role is the first ancestor with a behaviour of the weapon's side.
    for (Entity r = e.parent(); r.valid(); r = r.parent()) {
        if (isZombie) {
            if (auto* z = r.get<ZombieAI>()) {
                zombieAI = z;
                anim = r.get<RoleAnimController>();
                z->FindTargetRange = mid;
                break;
            }
        } else if (auto* s = r.get<SurvivorAI>()) {
            survivorAI = s;
            survivorAttributes = r.get<SurvivorAttributes>();
            s->A_ShotRange = mid;
            break;
        }
    }
    // "Scene" is in the mask so that scenery can stop the ray; without it SeeTarget would look
    // straight through.
    layer = Physics2D::layerMask({isZombie ? "Survivor" : "Zombie", "Scene"});
    started = true;
}

void BulletEmitter::onEnabled() {
    // A freshly drawn weapon waits before its first shot.
    nextShot = Time::time() + Random::range(ShotRate.x, ShotRate.y);
}

Entity BulletEmitter::currentTarget() const {
    if (isZombie) {
        ZombieAI* z = zombieAI.get();
        return z ? z->Target : Entity{};
    }
    SurvivorAI* s = survivorAI.get();
    return s ? s->Target : Entity{};
}

void BulletEmitter::onFrame() {
    target = currentTarget();
    if (!target.valid() || !pivot().activeInHierarchy()) return;
    // The ray is cast only once the cooldown is over. While the target is hidden nextShot stays in
    // the past, so a shot is scheduled on the first frame it comes into view.
    if (nextShot < Time::time() && SeeTarget()) {
        nextShot = Time::time() + Random::range(ShotRate.x, ShotRate.y);
        invoke("Shot", 1);
    }
}

bool BulletEmitter::SeeTarget() {
    target = currentTarget();
    if (!target.valid()) return false;
    Vec2 from = entity().position().xy();
    Vec2 dir = (target.position().xy() - from).normalized();
    auto hit = Physics2D::raycast(from, from + dir * 100.0f, layer);
    hasHit = hit.has_value();
    hitEntity = hasHit ? hit->entity : Entity{};
    if (!hasHit) return false;
    // The first thing hit decides by its tag, so another enemy in front of the target also counts
    // as seen.
    return hitEntity.compareTag(isZombie ? "Survivor" : "Zombie");
}

void BulletEmitter::Shot() {
    target = currentTarget();
    if (!target.valid() || !pivot().activeInHierarchy()) return;
    // With DartleConsume a whole burst costs one round, paid here; otherwise burst pays shot by
    // shot. A DartleCount of 3 thus costs 1 or 3.
    if (DartleConsume && !DontNeedAmmo) SurvivorGroup::AmmoCount -= 1;
    if (isZombie) {
        // The attack animation calls back through ZombieAI.AttackEvent and ShotExternal.
        if (RoleAnimController* a = anim.get()) a->Attack(true);
        return;
    }
    burst();
}

void BulletEmitter::ShotExternal() {
    burst();
}

void BulletEmitter::burst() {
    // Ammunition goes when the shots are scheduled; a cancelled shot is not refunded.
    for (int32_t i = 0; i < DartleCount; ++i) {
        if (!DartleConsume && !DontNeedAmmo) SurvivorGroup::AmmoCount -= 1;
        // With DartleCount 3 and RateOfDartle 0.1 the shots come after 0, 0.1 and 0.2 seconds.
        invoke("CreatBullet", RateOfDartle * float(i));
    }
}

void BulletEmitter::CreatBullet() {
    // This also refreshes target, which the distance scaling below reads.
    if (!SeeTarget()) return;
    if (!isZombie && !SurvivorGroup::IsRemote) return; // the group went back to melee
    if (AudioControl* ac = auidoControl.get()) ac->PlayNew();
    Scene& s = Scene::current();
    Entity gun = entity().parent();
    // A role without attributes keeps level 1 and growth 0, which leaves ATK unchanged and selects
    // Bullet.
    int32_t level = 1, grow = 0;
    if (SurvivorAttributes* sa = survivorAttributes.get()) {
        level = sa->Level;
        grow = sa->AtkGrowPre;
    }
    const TemplateRef& bullet = (isZombie || level < 3) ? Bullet : Bullet2;
    for (int32_t n = 0; n < BulletCount; ++n) {
        // Recoil moves the gun before the muzzle is read, so it also shifts where the bullet
        // starts. Recoil 2 turns the gun between -6 and 6.
        gun.setLocalRotation(Random::range(-3 * Recoil, 3 * Recoil));
        gun.setLocalPosition({Random::range(0.01f * Recoil, 0.03f * Recoil),
                              Random::range(-0.005f * Recoil, 0.015f * Recoil), 0});
        if (!bullet) break;
        warhead = s.instantiate(bullet, entity().position(), entity().rotation());
        warhead.setRotation(0);
        if (sg::ATK* atk = warhead.get<sg::ATK>()) {
            atk->Value = isZombie ? ATK : projectileDamage(ATK, level, grow);
            atk->IsZombieATK = isZombie;
            atk->Piercer = Piercer;
            atk->destroyDistance = Random::range(BulletRange.x, BulletRange.y);
        }
        invoke("Normotopia", 0.05f);
        Vec2 muzzle = entity().position().xy();
        Vec2 aimAt = aim ? aim.position().xy() : muzzle;
        aimAt.y += Random::range(SpurtingRange.x, SpurtingRange.y);
        // The offset is not normalized, so the gap between muzzle and aim child scales the push. A
        // gap of 0.5 with ShotForce 400 gives 200, and 1200 if DistanceVariableSpeed is set and
        // the target is 6 away.
        force = (aimAt - muzzle) * ShotForce;
        if (DistanceVariableSpeed) force *= Vec2::distance(muzzle, target.position().xy());
        if (auto* rb = warhead.get<Rigidbody2D>()) rb->addForce(force);
        ++ShotsFired;
        if (!GunFireList.empty())
            if (SpriteRenderer* r = sr.get()) {
                r->sprite = GunFireList[size_t(Random::range(0, int(GunFireList.size())))];
                invoke("ReleaseGunFire", 0.1f);
            }
    }
}

void BulletEmitter::Normotopia() {
    Entity gun = entity().parent();
    gun.setLocalRotation(0);
    gun.setLocalPosition({0, 0, 0});
}

void BulletEmitter::ReleaseGunFire() {
    if (SpriteRenderer* r = sr.get()) r->sprite.clear();
}

} // namespace sg
