#include "props/Pickup.h"

#include "flow/Answer.h"
#include "flow/EnumNames.h"

#include "flow/GameControl.h"
#include "platform/Physics2D.h"
#include "platform/Random.h"
#include "platform/Rendering.h"
#include "platform/Scene.h"
#include "props/GainProp.h"
#include "props/GetProps.h"
#include "props/PickupRoles.h"

#include <fmt/format.h>

namespace sg {

namespace {
// Whoever comes nearer than this is a candidate at all; a farther one never collects.
constexpr float kFarthest = 10;
// The throw: a push up and to one side, then the item lies still.
constexpr float kThrowForce = 60;
constexpr float kThrowSeconds = 0.3f;

void setSprite(Entity e, const std::string& s) {
    if (auto* sr = e.get<SpriteRenderer>()) sr->sprite = s;
}
} // namespace

void Pickup::describe(TypeBuilder<Pickup>& t) {
    t.field("IsThrow", &Pickup::IsThrow)
        .field("PickupDistance", &Pickup::PickupDistance, kNonNegative)
        .field("PickupEffect", &Pickup::PickupEffect)
        .field("PickupAudio", &Pickup::PickupAudio)
        .field("EffectDestroyTime", &Pickup::EffectDestroyTime, kNonNegative)
        .field("EffectTestColor", &Pickup::EffectTestColor)
        .field("EffectShadowColor", &Pickup::EffectShadowColor)
        .op("SlowUpdate", &Pickup::SlowUpdate)
        .op("FallToTheGround", &Pickup::FallToTheGround);
}

void Pickup::resetRunState() {
    Collected = {};
    FoodGained = 0;
    AmmoGained = 0;
    HealedHitPoints = 0;
}

void Pickup::onStart() {
    // 1. A fresh check, the radius scaled by the item's own.
    isPickup = false;
    pickupDistance = pickupDistance * PickupDistance;
    // 2. A thrown item hops to one side and lies still.
    if (IsThrow)
        if (auto* rb = get<Rigidbody2D>()) {
            rb->setBodyType("Dynamic");
            float side = Random::range(0, 2) == 0 ? -1.0f : 1.0f;
            rb->addForce({side * kThrowForce, kThrowForce});
            invoke("FallToTheGround", kThrowSeconds);
        }
    // 3. The kind decides who may collect: weapons go to one survivor, the rest to the group.
    if (GainProp* gp = get<GainProp>()) {
        propType = gp->_PropType;
        switch (propType) {
        case PropType::Medicine:
        case PropType::Food:
        case PropType::Ammo:
        case PropType::Survivor:
            quantityRelation = QuantityRelation::One_Many;
            break;
        case PropType::Melee:
            quantityRelation = QuantityRelation::One_One;
            break;
        case PropType::Remote:
            break; // keeps the default, one survivor
        }
    } else {
        isWeapon = true;
    }
    // 4. The loot table has rolled by the first check.
    invokeRepeating("SlowUpdate", 0.5f, 0.1f);
}

void Pickup::FallToTheGround() {
    if (auto* rb = get<Rigidbody2D>()) rb->setBodyType("Static");
}

PickupRoles& pickupRoles() {
    return requireAnswer(Pickup::Roles, "Pickup::Roles");
}

void Pickup::PickupJudge() {
    distanceB = kFarthest;
    Vec2 at = entity().position().xy();
    PickupRoles& roles = pickupRoles();
    for (Entity s : roles.survivorsInReach()) {
        if (!s.valid()) continue; // destroyed before this tick: none
        float d = Vec2::distance(at, s.position().xy());
        if (quantityRelation == QuantityRelation::One_Many) {
            if (d < pickupDistance) isPickup = true;
            continue;
        }
        // Only survivors without a profession take weapons; the others' come from it.
        if (roles.profession(s) != Profession::Normal) continue;
        distanceA = d;
        if (distanceA < pickupDistance && distanceA < distanceB) {
            pickupSurvior = s;
            distanceB = distanceA;
            surviorsWeapon = s.find("Body/Weapon");
            isPickup = true;
        }
    }
}

void Pickup::SlowUpdate() {
    PickupRoles& roles = pickupRoles();
    // 1-3. A collector close enough, and for a weapon the right one.
    PickupJudge();
    if (quantityRelation == QuantityRelation::One_One && !pickupSurvior.valid()) return;
    surviorsGroup = Scene::current().find("SurvivorGroup");
    if (!isPickup) return;
    // 4. The worth and variant the loot table rolled.
    GainProp* gp = get<GainProp>();
    if (gp) {
        value = gp->ResultValue;
        index = gp->ResultIndex;
    }
    // 5-7. A plain item has no effect; the rest may keep the item where it is.
    if (!isWeapon) {
        if (propType == PropType::Survivor) {
            collectSurvivor(roles);
            return;
        }
        if (!applyEffect(roles)) {
            isPickup = false;
            return;
        }
        Collected[size_t(propType)] += 1;
        if (propType == PropType::Medicine || propType == PropType::Food ||
            propType == PropType::Ammo)
            showEffect();
    }
    // 8. The sound, and the item is gone.
    playAudio();
    entity().destroy();
}

bool Pickup::applyEffect(PickupRoles& roles) {
    switch (propType) {
    case PropType::Medicine:
        for (Entity m : surviorsGroup.children())
            HealedHitPoints += roles.heal(m, value);
        return true;
    case PropType::Food:
        roles.addFood(value);
        FoodGained += value;
        return true;
    case PropType::Ammo:
        roles.addAmmo(value);
        AmmoGained += value;
        return true;
    case PropType::Melee:
        return swapMelee(roles);
    case PropType::Remote:
        return swapRemote(roles);
    case PropType::Survivor:
        break;
    }
    return false;
}

bool Pickup::swapMelee(PickupRoles& roles) {
    HeldWeapons held = roles.weapons(pickupSurvior);
    if (held.ATK >= value) return false;
    std::string hand = roles.handMelee(entity(), index);
    if (hand.empty())
        throw ContentError(fmt::format("melee item \"{}\": no picture in hand for variant {}",
                                       entity().name(), index));
    setSprite(surviorsWeapon.find("Melee"), hand);
    DropWeapon(held.MeleeIndex);
    roles.setMelee(pickupSurvior, value, index);
    return true;
}

bool Pickup::swapRemote(PickupRoles& roles) {
    HeldWeapons held = roles.weapons(pickupSurvior);
    if (held.RemoteWeaponLevel >= value) return false;
    GainProp* gp = get<GainProp>();
    if (!gp || !gp->ResultPrefab)
        throw ContentError(fmt::format("ranged item \"{}\": no weapon template for variant {}",
                                       entity().name(), index));
    // The new gun is in the slot before the variant changes: the survivor's looks re-create a
    // gun for a known variant whenever the slot is empty, which would make it two. Every gun
    // still in the slot goes, so that one stays whatever came before.
    Entity slot = surviorsWeapon.find("Remote");
    if (!slot)
        throw ContentError(
            fmt::format("survivor \"{}\": no \"Body/Weapon/Remote\" slot for a ranged weapon",
                        pickupSurvior.name()));
    Scene& s = Scene::current();
    for (Entity old : slot.children())
        if (old.valid()) old.destroy();
    Entity gun = s.instantiate(gp->ResultPrefab, slot.position(), slot.rotation(), slot);
    gun.setLocalPosition({0, 0, 0});
    gun.setLocalRotation(0);
    gun.setLocalScale({1, 1, 1});
    DropWeapon(held.RemoteIndex);
    roles.setRemote(pickupSurvior, value, index);
    return true;
}

void Pickup::collectSurvivor(PickupRoles& roles) {
    // The entity is the survivor: it stays, and only what made it an item goes.
    Entity e = entity();
    Scene& s = Scene::current();
    if (GainProp* gp = get<GainProp>()) s.destroy(gp);
    s.destroy(this);
    if (!roles.join(e)) return;
    Collected[size_t(PropType::Survivor)] += 1;
    roles.announce(roles.profession(e));
    playAudio();
}

void Pickup::showEffect() {
    if (!PickupEffect) return;
    Entity e = entity();
    Scene& s = Scene::current();
    _pickupEffect = s.instantiate(PickupEffect, e.position());
    if (auto* gp = _pickupEffect.get<GetProps>())
        if (auto* sr = e.get<SpriteRenderer>()) gp->_Sprite = sr->sprite;
    Entity word = _pickupEffect.find("Information/Word");
    std::string text = fmt::format("+{0}", value);
    if (auto* tm = word.get<TextMesh>()) {
        tm->text = text;
        tm->color = EffectTestColor;
    }
    // The shadow reads the same words, a little offset, in its own colour.
    if (auto* tm = word.find("WordShadow").get<TextMesh>()) {
        tm->text = text;
        tm->color = EffectShadowColor;
    }
    _pickupEffect.destroy(EffectDestroyTime);
}

void Pickup::playAudio() {
    if (!PickupAudio) return;
    Entity e = entity();
    Scene::current().instantiate(PickupAudio, e.position(), e.rotation());
}

void Pickup::DropWeapon(int32_t Index) {
    // 1. The collector held no weapon of this kind.
    if (Index < 0) return;
    TemplateRef t = pickupRoles().dropTemplate(pickupSurvior, propType);
    if (!t) return;
    // 2. A copy, kept by the room when the group is indoors.
    Scene& s = Scene::current();
    Vec3 at = pickupSurvior.position();
    weapon = s.instantiate(t, at);
    if (GameControl::IsIndoor)
        if (Entity drops = s.findWithTag("Indoor_Drops")) weapon.setParent(drops);
    // 3. The old variant, fixed before its loot table rolls; the table fills in the rest.
    if (GainProp* gp = weapon.get<GainProp>()) {
        gp->ResultIndex = Index;
        if (size_t(Index) < gp->ItemList.size()) setSprite(weapon, gp->ItemList[size_t(Index)]);
    }
    // 4. Upright beside the collector, and thrown out when it starts.
    weapon.setRotation(0);
    weapon.setPosition(at);
    if (Pickup* p = weapon.get<Pickup>()) p->IsThrow = true;
}

} // namespace sg
