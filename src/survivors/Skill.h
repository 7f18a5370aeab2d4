#pragma once
// Which production skill a survivor has, and when it fires: every CD seconds of game time a
// copy of the skill's effect is made on the survivor, and the effect does the work once.
#include "flow/Enums.h"
#include "platform/Component.h"
#include "platform/Reflect.h"

#include <vector>

namespace sg {

class Health;

struct SkillInfo {
    TemplateRef Skill; // the effect of the skill
    float CD = 0;      // seconds between two productions
    static void describe(StructFields<SkillInfo>& f) {
        f.field("Skill", &SkillInfo::Skill).field("CD", &SkillInfo::CD, kNonNegative);
    }
};

class Skill final : public Component {
  public:
    SkillInfo Cure;
    SkillInfo CreatMedicine;
    SkillInfo CreatAmmo;
    SkillInfo CreatFood_Cooked;
    SkillInfo CreatFood_Packaged;
    float RandomSkillCD = 0;
    float DestroyTime = 0; // 0 or less keeps the effects

    static void describe(TypeBuilder<Skill>& t);
    void onStart() override;
    void onFrame() override;

  private:
    std::vector<SkillInfo> randomSkill;
    Profession profession = Profession::Normal;
    TemplateRef skill;
    Entity fireSkill;
    float cd = 0;
    float nextTime = 0;
    Ref<Health> health;

    void checkContent() const;
};

} // namespace sg
