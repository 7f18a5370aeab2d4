/*
 * Holds the fixed mapping from a profession to its record: describe publishes the records as named
 * fields, record picks one by enum value, and find fetches the library from the scene.
 * ProfessionAppearance calls find and then record, and applies what it gets. A further profession
 * needs a member, a field line and a case here, or record answers null for it.
 */
#include "survivors/ProfessionLibrary.h"

#include "platform/Scene.h"

namespace sg {

void ProfessionLibrary::describe(TypeBuilder<ProfessionLibrary>& t) {
    using P = ProfessionLibrary;
    t.field("Cook", &P::Cook)
        .field("Doctor", &P::Doctor)
        .field("Nurse", &P::Nurse)
        .field("Police", &P::Police)
        .field("Soldier", &P::Soldier)
        .field("Express", &P::Express)
        .field("Homeboy", &P::Homeboy)
        .field("OldHunter", &P::OldHunter)
        .field("CKS", &P::CKS)
        .field("Strong", &P::Strong)
        .field("StrongBlack", &P::StrongBlack)
        .field("Knight", &P::Knight)
        .field("HammerMan", &P::HammerMan)
        .field("MachineGunner", &P::MachineGunner);
}

// The pointer leads into this component, so it is valid no longer than the library itself.
const SurvivorAttribute* ProfessionLibrary::record(Profession p) const {
    switch (p) {
    case Profession::Cook:
        return &Cook;
    case Profession::Doctor:
        return &Doctor;
    case Profession::Nurse:
        return &Nurse;
    case Profession::Police:
        return &Police;
    case Profession::Soldier:
        return &Soldier;
    case Profession::Express:
        return &Express;
    case Profession::Homeboy:
        return &Homeboy;
    case Profession::OldHunter:
        return &OldHunter;
    case Profession::CKS:
        return &CKS;
    case Profession::Strong:
        return &Strong;
    case Profession::StrongBlack:
        return &StrongBlack;
    case Profession::Knight:
        return &Knight;
    case Profession::HammerMan:
        return &HammerMan;
    case Profession::MachineGunner:
        return &MachineGunner;
    default:
        return nullptr;
    }
}

// The scene is searched by name on each call; nothing is cached here.
ProfessionLibrary* ProfessionLibrary::find() {
    Entity gc = Scene::current().find("GameControl", true);
    return gc ? gc.get<ProfessionLibrary>() : nullptr;
}

} // namespace sg
