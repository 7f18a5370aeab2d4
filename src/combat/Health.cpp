/*
 * Turns the difference between Value and valueTemp, the figure kept from the last frame handled,
 * into effects, sounds and death. onStart settles the role's kind and starting points; onFrame
 * then compares, clamps and, at 0 or less, runs death() once, guarded by isDead. A zombie's death
 * pays experience, counts the kill and ends in DestroyZombie(), which removal by distance shares.
 * A survivor's death strips the entity but leaves it in the scene, where EvilDeadEvent() can
 * replace it with a zombie.
 */
#include "combat/Health.h"

#include "combat/ATK.h"
#include "combat/NavAgent.h"
#include "combat/Range_GetSurvivors.h"
#include "combat/Range_GetZombies.h"
#include "combat/RoleAnimController.h"
#include "flow/GameControl.h"
#include "flow/Ranges.h"
#include "flow/Steamworks_Kx.h"
#include "platform/Content.h"
#include "platform/Physics2D.h"
#include "platform/Random.h"
#include "platform/Rendering.h"
#include "platform/Scene.h"
#include "platform/Time.h"
#include "platform/base/Log.h"
#include "presentation/AutoFlip.h"
#include "presentation/Camera2DFollow.h"
#include "props/GainProp.h"
#include "props/Pickup.h"
#include "survivors/ClickToMove.h"
#include "survivors/ProfessionAppearance.h"
#include "survivors/RandomImgAttribute.h"
#include "survivors/SurvivorAI.h"
#include "survivors/SurvivorAttributes.h"
#include "survivors/SurvivorGroup.h"
#include "zombies/Z_ProfessionAppearance.h"
#include "zombies/ZombieAI.h"
#include "zombies/ZombieCreator.h"

#include <algorithm>

namespace sg {

namespace {

Vec2 cameraPosition() {
    return Camera2DFollow::CameraPostion;
}

} // namespace

// The repeating call in startSlowUpdate() goes by the name "SlowUpdate", so that string and the op
// registered here must stay the same.
void Health::describe(TypeBuilder<Health>& t) {
    t.field("MaxHealth", &Health::MaxHealth, kHitPoints)
        .field("Value", &Health::Value, kHitPoints)
        .field("Exp", &Health::Exp, kNonNegative)
        .field("EvilDead", &Health::EvilDead)
        .rule("EvilDead", templateOf(&Health::EvilDead, "ZombieAI"))
        .field("ZombieGroup", &Health::ZombieGroup)
        .field("DropMelee", &Health::DropMelee)
        .rule("DropMelee", templateOf(&Health::DropMelee, "GainProp"))
        .field("DropRemote", &Health::DropRemote)
        .rule("DropRemote", templateOf(&Health::DropRemote, "GainProp"))
        .field("CureEffect", &Health::CureEffect)
        .field("BloodEffect", &Health::BloodEffect)
        .field("HitEffect", &Health::HitEffect)
        .field("HitAudioMale", &Health::HitAudioMale)
        .field("HitAudioFemale", &Health::HitAudioFemale)
        .field("Corpse", &Health::Corpse)
        .field("DeadEffect", &Health::DeadEffect)
        .field("DeadAudioMale", &Health::DeadAudioMale)
        .field("DeadAudioFemale", &Health::DeadAudioFemale)
        .field("ExpHint", &Health::ExpHint)
        .field("DontDestroy", &Health::DontDestroy)
        .field("CloseToCreat", &Health::CloseToCreat)
        .op("SlowUpdate", &Health::SlowUpdate)
        .op("EvilDeadEvent", &Health::EvilDeadEvent)
        .op("DestroyZombie", &Health::DestroyZombie);
}

void Health::resetRunState() {
    RisenCount = 0;
}

namespace {
// Tags compared every frame by every role: made once, each test then compares two pointers.
const Tag kSurvivorTag("Survivor");
const Tag kWildSurvivorTag("WildSurvivor");
const Tag kZombieTag("Zombie");
} // namespace

// Wild survivors count here, whereas death() and EvilDeadEvent() test for "Survivor" alone.
bool Health::isSurvivorTag() const {
    const Entity e = entity();
    return e.hasTag(kSurvivorTag) || e.hasTag(kWildSurvivorTag);
}

void Health::startSlowUpdate() {
    // The distance check only ever acts for a zombie that appears near the camera; the others
    // leave the 10 Hz call out, which in a horde is thousands of calls a second.
    if (slowUpdating || !isZombie || !CloseToCreat) return;
    // onStart and later frames all come through here; the flag keeps them from scheduling a second
    // repeating call.
    slowUpdating = true;
    invokeRepeating("SlowUpdate", 0, 0.1f);
}

void Health::onStart() {
    anim = get<RoleAnimController>();
    if (isSurvivorTag()) {
        survivorAI = get<SurvivorAI>();
        if (SurvivorAI* ai = survivorAI.get()) randomImgAttribute = ai->_RandomImgAttribute;
        survivorAttribute = get<SurvivorAttributes>();
        if (SurvivorAttributes* sa = survivorAttribute.get()) MaxHealth = sa->Health;
    } else {
        // Any tag other than the two survivor ones makes a zombie. startSlowUpdate() below reads
        // this flag, so the tag test has to come first.
        isZombie = true;
    }
    // MaxHealth must be settled by now: a survivor whose attributes give 120 and whose Value is 0
    // starts at 120. Copying the result to valueTemp keeps the first handled frame from taking the
    // fill for a cure.
    if (Value == 0) Value = MaxHealth;
    valueTemp = Value;
    startUpdateTime = Time::time() + 0.01f;
    startSlowUpdate();
}

void Health::SlowUpdate() {
    if (!isZombie || !CloseToCreat || GameControl::IsIndoor) return;
    Entity e = entity();
    // Between 11 and 12 units the current state stays: a zombie switched off at 12.1 is still off
    // at 11.5 and comes back below 11.
    float d = Vec2::distance(e.position().xy(), cameraPosition());
    // Two thresholds, so that a zombie at the border does not flicker.
    if (e.activeSelf() && d > 12)
        e.setActive(false);
    else if (!e.activeSelf() && d < 11)
        e.setActive(true);
}

// Makes the effect a child of the role, so it moves along, then shifts it by up to 0.2 sideways
// and 0.4 vertically and may flip it, so that repeated hits look different. An unset template
// gives an empty entity, which callers test for.
Entity Health::spawnMirrored(const TemplateRef& t) {
    if (!t) return {};
    Entity e = Scene::current().instantiate(t, entity().position(), 0, entity());
    e.setLocalPosition({Random::range(-0.2f, 0.2f), Random::range(-0.4f, 0.4f), 0});
    e.setLocalScale({Random::range(0, 2) == 0 ? -1.0f : 1.0f, 1, 1});
    return e;
}

void Health::onFrame() {
    startSlowUpdate(); // CloseToCreat set after the start
    // Returning here leaves valueTemp alone, so changes made to Value during a peaceful spell
    // appear as one net difference in the first frame handled afterwards.
    if (GameControl::IsPeaceful || Time::time() < startUpdateTime) return;
    Entity e = entity();
    if (!isZombie && gender == Gender::Unknown)
        if (auto* pa = get<ProfessionAppearance>()) gender = pa->_Gender;
    if (isSurvivorTag())
        if (SurvivorAttributes* sa = survivorAttribute.get(); sa && sa->Health != MaxHealth) {
            // A level-up heals fully and silently.
            MaxHealth = sa->Health;
            Value = MaxHealth;
            valueTemp = Value;
        }
    // Only the net change since the last handled frame counts: a hit of 20 and a cure of 5 from 80
    // give 65 and one hit effect, while equal amounts cancel out. The clamp comes later, so a cure
    // at full health still shows its effect.
    if (Value > valueTemp) {
        if (CureEffect) {
            effect = Scene::current().instantiate(CureEffect, e.position(), 0, e);
            effect.setLocalPosition({0, 0, 0});
            effect.destroy(1);
        }
    } else if (Value < valueTemp) {
        if (Entity b = spawnMirrored(BloodEffect)) {
            effect = b;
            b.destroy(0.1f);
        }
        Entity hit = spawnMirrored(HitEffect);
        if (hit) effect = hit;
        // A fatal blow makes no hit sound; death() has its own. Zombies make none either, because
        // their gender stays Unknown.
        if (Value >= 1) {
            const TemplateRef* audio = gender == Gender::Female ? &HitAudioFemale
                                       : gender == Gender::Male ? &HitAudioMale
                                                                : nullptr;
            if (audio && *audio)
                Scene::current().instantiate(*audio, e.position(), e.rotation(), e);
        }
        if (hit) hit.destroy(0.1f);
    }
    // Removes a zombie left far behind the camera, without experience or a counted kill. Each
    // frame indoors pushes destoryTime 2 s ahead, so zombies outside get that long after the
    // return before distance can remove them.
    if (!DontDestroy && e.hasTag(kZombieTag) && !GameControl::IsIndoor &&
        Vec2::distance(e.position().xy(), cameraPosition()) >
            float(ZombieCreator::DestroyDistance) &&
        Time::time() > destoryTime) {
        DestroyZombie();
    } else if (GameControl::IsIndoor) {
        destoryTime = Time::time() + 2;
    }
    // A dead role passes through here too, so death() does not run again. Later hits can still
    // take its Value below 0, which min() leaves as it is.
    if (Value > 0 || isDead) {
        Value = std::min(Value, MaxHealth);
    } else {
        death();
    }
    valueTemp = Value;
}

void Health::death() {
    Entity e = entity();
    Scene& s = Scene::current();
    Value = 0;
    isDead = true;
    if (auto* flip = get<AutoFlip>()) flip->IsStop = true;
    if (Corpse) {
        Entity c = s.instantiate(Corpse, e.position(), e.rotation());
        if (ZombieAI* z = get<ZombieAI>(); z && z->A_IsRoomZombie) {
            _corpse = c;
            // The tag marks corpses of room zombies, a flag EvilDeadEvent() also sets on survivors
            // that rise indoors.
            c.setTag("Indoor_Corpse");
        }
    }
    if (DeadEffect) s.instantiate(DeadEffect, e.position(), e.rotation(), e);

    if (e.compareTag("Zombie")) {
        SurvivorGroup::ExpPool += float(Exp);
        if (ExpHint) {
            expHint = s.instantiate(ExpHint, e.position());
            for (Entity prompt : expHint.children())
                if (Entity word = prompt.find("Word"))
                    if (auto* tm = word.get<TextMesh>()) tm->text = "EXP+" + std::to_string(Exp);
            expHint.destroy(1.5f);
        }
        try {
            countKill();
        } catch (const std::exception& ex) {
            log::warn("kill count: {}", ex.what()); // never stops the rest of the death
        }
        DestroyZombie();
        return;
    }
    if (e.compareTag("Survivor")) {
        Range_GetSurvivors::remove(e);
        if (RoleAnimController* a = anim.get()) {
            a->Attack(false);
            a->Death();
        }
        // The weapon indices are read from the AI while it is still attached; a negative index
        // means there is nothing to drop.
        if (SurvivorAI* ai = survivorAI.get()) {
            if (ai->MeleeIndex >= 0) DropWeapon(ai->MeleeIndex, DropMelee);
            if (ai->RemoteIndex >= 0) DropWeapon(ai->RemoteIndex, DropRemote);
        }
        e.setParent({});
        // Unlike the hit sounds, an Unknown gender takes the female sound here.
        const TemplateRef& audio = gender == Gender::Male ? DeadAudioMale : DeadAudioFemale;
        if (audio) s.instantiate(audio, e.position(), e.rotation(), e);
        SurvivorGroup::DeathCount += 1;
        // The body stays in the scene but can no longer collide, be ordered about or walk.
        // NavAgent is destroyed ahead of the Rigidbody2D, whose id it registered with
        // AgentService.
        if (auto* c = get<CircleCollider2D>()) s.destroy(c);
        if (auto* m = get<ClickToMove>()) s.destroy(m);
        if (auto* a = get<NavAgent>()) s.destroy(a);
        if (auto* rb = get<Rigidbody2D>()) s.destroy(rb);
    }
}

// Bosses have their own counter and do not add to the ordinary one. Each test is for equality with
// the counter just raised, so an achievement is requested at one exact kill: going from 9 to 10
// asks for ZombieEnemies, going to 11 asks for nothing.
void Health::countKill() {
    ZombieAI* z = get<ZombieAI>();
    if (z && z->IsBoss) {
        int n = ++SurvivorGroup::KillBossCount;
        if (n == 1) Steamworks_Kx::GetAchievement(Achievements::BossKiller);
        if (n == 3) Steamworks_Kx::GetAchievement(Achievements::BossSlayer);
        if (n == 5) Steamworks_Kx::GetAchievement(Achievements::BossExterminator);
        return;
    }
    int n = ++SurvivorGroup::KillZombieCount;
    if (n == 10) Steamworks_Kx::GetAchievement(Achievements::ZombieEnemies);
    if (n == 100) Steamworks_Kx::GetAchievement(Achievements::ZombieKiller);
    if (n == 1000) Steamworks_Kx::GetAchievement(Achievements::ZombieSlayer);
    if (n == 2000) Steamworks_Kx::GetAchievement(Achievements::Messiah);
}

// Keeps ZombieCount and the Range_GetZombies list in step with the scene; destroying a zombie
// entity directly would skip both.
void Health::DestroyZombie() {
    ZombieCreator::ZombieCount -= 1;
    Range_GetZombies::remove(entity());
    entity().destroy();
}

void Health::DropWeapon(int32_t Index, const TemplateRef& Weapon) {
    if (Index < 0 || !Weapon) return;
    Scene& s = Scene::current();
    weapon = s.instantiate(Weapon, entity().position());
    if (GameControl::IsIndoor)
        if (Entity drops = s.findWithTag("Indoor_Drops")) weapon.setParent(drops);
    weapon.setRotation(0);
    // The pickup carries the weapon as an index, with the matching picture from ItemList. With
    // three pictures, index 2 shows the last one, while index 3 keeps the template's own sprite
    // but is still stored.
    if (auto* gp = weapon.get<GainProp>()) {
        gp->ResultIndex = Index;
        if (auto* sr = weapon.get<SpriteRenderer>())
            if (size_t(Index) < gp->ItemList.size()) sr->sprite = gp->ItemList[size_t(Index)];
    }
    // Set again because the weapon may have been given a new parent since it was created.
    weapon.setPosition(entity().position());
    if (auto* p = weapon.get<Pickup>()) p->IsThrow = true;
}

void Health::EvilDeadEvent() {
    Entity e = entity();
    if (!e.compareTag("Survivor")) return;
    Scene& s = Scene::current();
    if (!ZombieGroup) ZombieGroup = s.findWithTag("ZombieGroup");
    // Without any pack in the scene the risen zombie stands on its own.
    if (EvilDead) {
        evilDeadZombie = s.instantiate(EvilDead, e.position(), 0, ZombieGroup);
        evilDeadZombie.setPosition(e.position());
        if (auto* z = evilDeadZombie.get<ZombieAI>()) {
            // The zombie takes over the survivor's look, profession and gender, so it stays
            // recognisable as the same person.
            z->_RandomImgAttribute = randomImgAttribute;
            z->IsSurvivorChange = true;
            if (GameControl::IsIndoor) z->A_IsRoomZombie = true;
        }
        if (auto* zp = evilDeadZombie.get<Z_ProfessionAppearance>())
            if (auto* pa = get<ProfessionAppearance>()) {
                zp->_Profession = pa->_Profession;
                zp->_Gender = pa->_Gender;
            }
        RisenCount += 1;
    }
    // The survivor goes even when no EvilDead template is set; then nothing takes its place.
    e.destroy();
}

void Health::onTriggerEnter(const TriggerInfo& info) {
    Entity o = info.other;
    if (!o || o.layer() != Physics2D::layer("Explode")) return;
    ATK* atk = o.get<ATK>();
    if (!atk) return;
    bool zombieSide = entity().compareTag("Zombie");
    // Blasts hurt the opposite side only: a zombie's attack spares zombies, a survivor's spares
    // survivors. Effects and death follow in onFrame.
    if (atk->IsZombieATK != zombieSide) Value -= atk->Value;
}

} // namespace sg
