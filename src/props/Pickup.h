#pragma once
// An item on the ground that the group collects by walking close to it.
#include "flow/Enums.h"
#include "platform/Component.h"
#include "platform/Reflect.h"
#include "platform/base/Math.h"

#include <cstdint>

namespace sg {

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

    static void describe(TypeBuilder<Pickup>& t);
    void FallToTheGround();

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
};

} // namespace sg
