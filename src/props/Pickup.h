#pragma once
// An item on the ground that the group collects by walking close to it: supplies for the
// group, healing for every member, a better weapon for one survivor, or a wild survivor who
// joins. From 0.5 s after it starts it looks for its collector every 0.1 s.
#include "flow/Enums.h"
#include "platform/Component.h"
#include "platform/Reflect.h"
#include "platform/base/Math.h"

#include <array>
#include <cstdint>

namespace sg {

class PickupRoles;

class Pickup final : public Component {
  public:
    PropType propType = PropType::Food;
    int32_t value = 0;
    int32_t index = 0;
    bool IsThrow = false;
    float PickupDistance = 1;
    TemplateRef PickupEffect;
    TemplateRef PickupAudio;
    float EffectDestroyTime = 1;
    Color EffectTestColor{1, 1, 1, 1};
    Color EffectShadowColor{0, 0, 0, 1};

    // Who answers for the roles (set once by the game's type list; tests may set their own).
    static inline PickupRoles* Roles = nullptr;

    // Report figures, run state: items collected by kind (indexed by PropType), the food and
    // ammunition they added and the hit points medicine gave back.
    static inline std::array<int32_t, 6> Collected{};
    static inline int32_t FoodGained = 0;
    static inline int32_t AmmoGained = 0;
    static inline int32_t HealedHitPoints = 0;
    static int32_t collected(PropType kind) { return Collected[size_t(kind)]; }
    static void resetRunState();

    static void describe(TypeBuilder<Pickup>& t);
    void onStart() override;
    void SlowUpdate();
    void FallToTheGround();
    // Throws a copy of the collector's old weapon of this item's kind, variant Index, on the
    // ground beside the collector; nothing for Index < 0.
    void DropWeapon(int32_t Index);

    Entity collector() const { return pickupSurvior; }
    Entity lastDropped() const { return weapon; }

  private:
    bool isPickup = false;
    Entity surviorsGroup;
    Entity pickupSurvior;
    QuantityRelation quantityRelation = QuantityRelation::One_One;
    float pickupDistance = 1;
    float distanceA = 0;
    float distanceB = 0;
    bool isWeapon = false;
    Entity weapon;
    Entity surviorsWeapon;
    Entity _pickupEffect;

    void PickupJudge();
    // The kind's effect; false when the collector keeps its weapon and the item stays.
    bool applyEffect(PickupRoles& roles);
    bool swapMelee(PickupRoles& roles);
    bool swapRemote(PickupRoles& roles);
    void collectSurvivor(PickupRoles& roles);
    void showEffect();
    void playAudio();
};

} // namespace sg
