#pragma once
// What an item on the ground asks of the roles around it (asked in props/Pickup.cpp). Items
// sit below the survivors and combat folders, so the folder that knows both sides answers
// (game/PickupRolesAnswer.cpp), set in Pickup::Roles by registerGameTypes
// (game/GameTypes.cpp). An item that asks before it is set stops the process (flow/Answer.h).
#include "flow/Enums.h"
#include "platform/Entity.h"
#include "platform/Reflect.h"

#include <cstdint>
#include <string>
#include <vector>

namespace sg {

// The weapons a survivor holds: melee damage and ranged level, and the variant of each
// (-1: none of that kind).
struct HeldWeapons {
    int32_t ATK = 0;
    int32_t RemoteWeaponLevel = 0;
    int32_t MeleeIndex = -1;
    int32_t RemoteIndex = -1;
};

class PickupRoles {
  public:
    virtual ~PickupRoles() = default;
    // The group survivors near enough to be candidates, in the sensors' list order.
    virtual const std::vector<Entity>& survivorsInReach() const = 0;
    virtual Profession profession(Entity survivor) const = 0;
    virtual HeldWeapons weapons(Entity survivor) const = 0;
    virtual void setMelee(Entity survivor, int32_t atk, int32_t index) = 0;
    virtual void setRemote(Entity survivor, int32_t level, int32_t index) = 0;
    // The picture in hand of a melee item's variant; empty when the item has none.
    virtual std::string handMelee(Entity item, int32_t index) const = 0;
    // Hit points below the maximum are filled by up to `value`; returns the points gained.
    virtual int32_t heal(Entity member, int32_t value) = 0;
    virtual void addFood(int32_t value) = 0;
    virtual void addAmmo(int32_t value) = 0;
    // The item template a survivor's weapons of this kind are variants of (what it drops).
    virtual TemplateRef dropTemplate(Entity survivor, PropType kind) const = 0;
    // A wild survivor joins the group; false when it was not wild (nothing happens).
    virtual bool join(Entity wild) = 0;
    // The recruit banner for a joined survivor's profession.
    virtual void announce(Profession profession) = 0;
};

// Pickup::Roles, or the process stops naming it.
PickupRoles& pickupRoles();

} // namespace sg
