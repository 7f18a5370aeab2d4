#pragma once
// Loot markers and the loot library. A marker in a level or room layout picks one of the
// kinds it allows, with equal chance, creates the library's item of that kind in its place
// and removes itself; the item's loot table then decides which variant it is.
#include "flow/Enums.h"
#include "platform/Component.h"
#include "platform/Reflect.h"

#include <cstdint>

namespace sg {

// One item template per kind, on the entity named "GameControl"; room restores use the same.
class PropsLibrary final : public Component {
  public:
    TemplateRef Medicine;
    TemplateRef Food;
    TemplateRef Ammo;
    TemplateRef Melee;
    TemplateRef Remote;

    static void describe(TypeBuilder<PropsLibrary>& t);
    // The library of the running scene, or null.
    static PropsLibrary* find();
    // The template of the kind; a content error when it is missing.
    const TemplateRef& templateOf(PropType kind) const;
};

class Props final : public Component {
  public:
    bool Food = false;
    bool Medicine = false;
    bool Ammo = false;
    bool Weapon_Melee = false;
    bool Weapon_Remote = false;

    static void describe(TypeBuilder<Props>& t);
    void onStart() override;
    void Drop();
    // The kind at a position among the allowed ones, walked in the fixed order food, medicine,
    // ammunition, melee, ranged; false when there are fewer allowed kinds.
    bool kindAt(int32_t position, PropType& kind) const;

  private:
    int32_t typeCount = 1;
    int32_t randomIndex = 0;
    int32_t typeIndex = 0;
    Ref<PropsLibrary> propsLibrary;
};

} // namespace sg
