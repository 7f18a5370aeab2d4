#pragma once
// The profession library on "GameControl": one record per special profession.
#include "flow/Enums.h"
#include "platform/Component.h"
#include "platform/Reflect.h"
#include "survivors/SurvivorAttribute.h"

namespace sg {

class ProfessionLibrary final : public Component {
  public:
    SurvivorAttribute Cook, Doctor, Nurse, Police, Soldier, Express, Homeboy, OldHunter, CKS,
        Strong, StrongBlack, Knight, HammerMan, MachineGunner;

    static void describe(TypeBuilder<ProfessionLibrary>& t);
    // The record of a special profession; null for Normal, Dog and any other value.
    const SurvivorAttribute* record(Profession p) const;
    // The library on the entity named "GameControl", or null.
    static ProfessionLibrary* find();
};

} // namespace sg
