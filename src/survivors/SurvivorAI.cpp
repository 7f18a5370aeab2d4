/*
 * Runs one survivor, either waiting in the wild or fighting in the group. onStart looks up its
 * components and sets up the wild state; once IsWild is cleared, a later onFrame calls join, which
 * undoes that state and moves the survivor into the group. From then on two loops share Target and
 * distanceB: the repeating SlowUpdate picks a zombie, while onFrame measures, faces and drops it
 * and switches the attack animation. Damage is dealt apart from both, in AttackEvent, to whatever
 * Target holds at that moment.
 */
#include "survivors/SurvivorAI.h"

#include "combat/Health.h"
#include "combat/NavAgent.h"
#include "combat/Range_GetZombies.h"
#include "combat/RoleAnimController.h"
#include "flow/Ranges.h"
#include "platform/Input.h"
#include "platform/Physics2D.h"
#include "platform/Rendering.h"
#include "platform/Scene.h"
#include "presentation/AutoFlip.h"
#include "presentation/Camera2DFollow.h"
#include "survivors/ClickToMove.h"
#include "survivors/MeleeImgList.h"
#include "survivors/ProfessionAppearance.h"
#include "survivors/RandomImgAttribute.h"
#include "survivors/SurvivorAttributes.h"
#include "survivors/SurvivorGroup.h"
#include "survivors/UI_GetRole.h"
#include "survivors/WildSurvivorCreator.h"

#include <algorithm>
#include <cmath>

namespace sg {

void SurvivorAI::describe(TypeBuilder<SurvivorAI>& t) {
    // The op name SlowUpdate is the string onStart passes to invokeRepeating, so the two have to
    // change together.
    t.field("Target", &SurvivorAI::Target)
        .field("FlipNum", &SurvivorAI::FlipNum)
        .field("WildMaterial", &SurvivorAI::WildMaterial)
        .field("IsWild", &SurvivorAI::IsWild)
        .field("IsRemote", &SurvivorAI::IsRemote)
        .field("ATK", &SurvivorAI::ATK, kAttack)
        .field("RemoteWeaponLevel", &SurvivorAI::RemoteWeaponLevel, kNonNegative)
        .field("MeleeIndex", &SurvivorAI::MeleeIndex, kWeaponIndex)
        .field("RemoteIndex", &SurvivorAI::RemoteIndex, kWeaponIndex)
        .field("AttackRange", &SurvivorAI::AttackRange, kNonNegative)
        .field("A_ShotRange", &SurvivorAI::A_ShotRange, kNonNegative)
        .field("NotRelease", &SurvivorAI::NotRelease)
        .field("X_CreatOver", &SurvivorAI::X_CreatOver)
        .op("SlowUpdate", &SurvivorAI::SlowUpdate)
        .op("AttackEvent", &SurvivorAI::AttackEvent);
}

int32_t SurvivorAI::meleeDamage(int32_t atk, int32_t level, int32_t atkGrowPre) {
    // The product of the two integers first, then single precision with 0.01 as a float: at
    // level 1 with growth 10 and ATK 10 this lands just below 1 and adds nothing.
    float bonus = float(level * atkGrowPre) * 0.01f * float(atk);
    // The fraction is cut off, not rounded: level 3 with growth 10 and ATK 25 gives a bonus of
    // about 7.5, so the result is 32.
    return atk + int32_t(std::trunc(bonus));
}

void SurvivorAI::onCreated() {
    survivorAttributes = get<SurvivorAttributes>();
    health = get<Health>();
    if (!_RandomImgAttribute) _RandomImgAttribute = RandomImgAttribute::make();
}

void SurvivorAI::findMovers() {
    pna = get<NavAgent>();
    move = get<ClickToMove>();
}

void SurvivorAI::onStart() {
    Entity e = entity();
    if (e.parent().name() == "SurvivorGroup") {
        IsWild = false;
        if (Entity help = e.find("Help")) help.destroy();
    }
    melee = e.find("Body/Weapon/Melee");
    remote = e.find("Body/Weapon/Remote");
    if (MeleeIndex >= 0)
        if (Health* h = health.get()) {
            // A MeleeIndex of -1 never gets here, and an index past the end of the list leaves the
            // sprite as it was.
            std::vector<std::string> hands = MeleeImgList::handImages(h->DropMelee);
            if (size_t(MeleeIndex) < hands.size())
                if (auto* sr = melee.get<SpriteRenderer>()) sr->sprite = hands[size_t(MeleeIndex)];
        }
    anim = get<RoleAnimController>();
    autoFlip = get<AutoFlip>();
    body = get<Rigidbody2D>();
    findMovers();
    if (IsWild) {
        // accept starts out true, so a survivor that begins in the group never runs join. Setting
        // it false here is what makes onFrame call join once IsWild is cleared.
        accept = false;
        e.setTag("WildSurvivor");
        setMaterials(true);
        if (Entity help = e.find("Help"); help && help.childCount() > 0) {
            help.setActive(true);
            if (auto* sr = help.child(0).get<SpriteRenderer>()) sr->setEnabled(true);
        }
        if (auto* m = move.get()) m->setEnabled(false);
        if (auto* a = pna.get()) a->setEnabled(false);
    }
    invokeRepeating("SlowUpdate", 0.5f, 0.1f);
}

// Saves the first renderer's material before overwriting it, and on the way back gives that one
// material to every renderer. A second call with true would save WildMaterial as the default, so
// the wild state is entered once, in onStart.
void SurvivorAI::setMaterials(bool wild) {
    bool first = true;
    for (SpriteRenderer* sr : entity().getAllInChildren<SpriteRenderer>(true)) {
        if (wild && first) material_defalut = sr->material;
        first = false;
        sr->material = wild ? WildMaterial : material_defalut;
    }
}

void SurvivorAI::setFlipNum() {
    FlipNum = int32_t(entity().localScale().x);
}

void SurvivorAI::setMoveTarget(float x, float y) {
    if (auto* m = move.get()) m->Target = {x, y};
}

void SurvivorAI::join() {
    Entity e = entity();
    accept = true;
    if (Entity g = Scene::current().find("SurvivorGroup", true)) e.setParent(g);
    setMaterials(false);
    e.setTag("Survivor");
    // A member collides, is shot at and is sensed as a survivor, not as a wild one.
    e.setLayer(Physics2D::layer("Survivor"));
    // Has to follow setLayer, so that the colliders are refreshed with the new layer in place.
    for (Component* c : e.components())
        if (auto* col = dynamic_cast<Collider2D*>(c)) col->refresh();
    // SlowUpdate keeps this collider off while the survivor is wild.
    if (auto* c = get<CircleCollider2D>()) c->setEnabled(true);
    if (Entity help = e.find("Help")) help.destroy();
    if (auto* m = move.get()) m->setEnabled(true);
    if (auto* a = pna.get()) a->setEnabled(true);
    ++WildSurvivorCreator::RecruitCount;
    // The banner hears of the recruit here: the pickup that collects it cannot see survivors.
    if (auto* pa = get<ProfessionAppearance>()) UI_GetRole::_Profession = pa->_Profession;
}

void SurvivorAI::onFrame() {
    if (!pna) {
        // Gone with death, or while the survivor is carried into a room.
        findMovers();
        return;
    }
    if (IsWild) {
        setFlipNum();
        return;
    }
    if (!accept) join();
    // With nothing in the remote slot the group's mode is not copied, so a survivor without a
    // ranged weapon keeps its own IsRemote, false by default, and stays with melee.
    if (remote.childCount() > 0) IsRemote = SurvivorGroup::IsRemote;
    if (melee.activeSelf() == IsRemote) melee.setActive(!IsRemote);
    if (remote.activeSelf() != IsRemote) remote.setActive(IsRemote);
    setFlipNum();
    // Holding the button in melee mode drops the target, so the branch below ends the attack in
    // this same frame.
    if (!IsRemote && Input::button(Input::Primary)) Target = {};
    AutoFlip* flip = autoFlip.get();
    RoleAnimController* a = anim.get();
    if (!Target.valid()) {
        Target = {};
        setMoveTarget(0, 0);
        if (flip) flip->Target = {0, 0};
        // Lifts the limit that the old target's distance put on the search in SlowUpdate.
        distanceB = FLT_MAX;
        if (a) a->Attack(false);
        return;
    }
    Vec2 tp = Target.position().xy();
    if (flip) flip->Target = tp;
    if (IsRemote)
        setMoveTarget(0, 0);
    else
        setMoveTarget(tp.x, tp.y);
    distanceB = Vec2::distance(entity().position().xy(), tp);
    Health* h = health.get();
    if (!IsRemote && distanceB < AttackRange && h && h->Value > 0) {
        if (a) a->Attack(true);
        return;
    }
    if (a) a->Attack(false);
    if (distanceB > (IsRemote ? A_ShotRange : AttackRange)) Target = {};
}

void SurvivorAI::SlowUpdate() {
    if (IsWild) {
        X_CreatOver = true;
        if (auto* c = get<CircleCollider2D>()) c->setEnabled(false);
        // Without a creator in the level no distance has been published, and none is removed.
        int32_t far = WildSurvivorCreator::DestroyDistance;
        if (!NotRelease && far > 0 &&
            Vec2::distance(entity().position().xy(), Camera2DFollow::CameraPostion) > float(far))
            entity().destroy();
        return;
    }
    // distanceB caps the search, so a target is replaced only by a nearer zombie: in melee mode
    // with a target 1.5 away, the search reaches 1.5 instead of 3.
    float radius = IsRemote ? A_ShotRange : MeleeSearchRadius;
    // The nearest listed zombie within the radius and nearer than the current target.
    float d = 0;
    if (Entity z =
            Range_GetZombies::nearest(entity().position().xy(), std::min(radius, distanceB), d)) {
        Target = z;
        distanceB = d;
    }
}

void SurvivorAI::AttackEvent() {
    if (!Target.valid()) return;
    // Without SurvivorAttributes the growth stays 0 and the hit is plain ATK.
    int32_t level = 1, grow = 0;
    if (SurvivorAttributes* sa = survivorAttributes.get()) {
        level = sa->Level;
        grow = sa->AtkGrowPre;
    }
    if (Health* h = Target.get<Health>()) h->Value -= meleeDamage(ATK, level, grow);
    if (auto* ra = Target.get<RoleAnimController>()) ra->BeHit();
}

} // namespace sg
