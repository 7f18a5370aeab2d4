#pragma once
// Dresses a zombie in its profession's zombie look: a risen survivor keeps its profession.
// Without a profession the template's sprites and random parts stay.
#include "flow/Enums.h"
#include "platform/Component.h"
#include "platform/Reflect.h"

namespace sg {

class ProfessionLibrary;
struct SurvivorAttribute;

class Z_ProfessionAppearance final : public Component {
  public:
    Gender _Gender = Gender::Unknown;
    Profession _Profession = Profession::Normal;
    Entity Head_Day;
    Entity Head_Night;
    Entity UperBody;
    Entity Leg;
    Entity Arm_1;
    Entity Arm_2;

    static void describe(TypeBuilder<Z_ProfessionAppearance>& t);
    void onStart() override;
    void DelayStart();
    void SetImg(const SurvivorAttribute& sa);

  private:
    Ref<ProfessionLibrary> pl;
};

} // namespace sg
