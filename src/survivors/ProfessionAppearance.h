#pragma once
// A survivor's looks and starting equipment from its profession; a Normal survivor draws its
// gender here and its body parts through RandomImage.
#include "flow/Enums.h"
#include "platform/Component.h"
#include "platform/Reflect.h"

namespace sg {

struct SurvivorAttribute;
class ProfessionLibrary;
class SurvivorAI;

class ProfessionAppearance final : public Component {
  public:
    Gender _Gender = Gender::Unknown;
    Profession _Profession = Profession::Normal;
    bool IsBigSurvivor = false;
    bool A_DontRadnomSkin = false;
    Entity Head, Head_Hit, Head_Dead, UperBody;
    Entity Leg;   // parent of the leg parts
    Entity Helee; // melee slot
    Entity Remote;

    static void describe(TypeBuilder<ProfessionAppearance>& t);
    void onStart() override;
    void onFrame() override;
    void DelayStart();
    void SetRole(const SurvivorAttribute& sa, Gender gender);

    // Female for the nurse and the "CKS", male for every other special profession.
    static Gender professionGender(Profession p);

  private:
    Ref<ProfessionLibrary> pl;
    Entity remote;
    Ref<SurvivorAI> ai;
    Entity remoteClone;
};

} // namespace sg
