#pragma once
// One production of a skill: the effect rolls its size when it starts, shows that size's
// picture on its child "Props" and applies the size's value to the group once.
#include "flow/Enums.h"
#include "platform/Component.h"
#include "platform/Reflect.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace sg {

class SpriteRenderer;

struct SkillProductionInfo {
    std::string Img;         // picture of this size
    int32_t Value = 0;       // amount produced or hit points healed
    int32_t Probability = 0; // weight on the 0 to 100 scale
    static void describe(StructFields<SkillProductionInfo>& f) {
        f.field("Img", &SkillProductionInfo::Img)
            .field("Value", &SkillProductionInfo::Value)
            .field("Probability", &SkillProductionInfo::Probability, kPercent);
    }
};

class Skill_Production final : public Component {
  public:
    SkillType _SkillType = SkillType::Cure;
    std::vector<SkillProductionInfo> SkillLevelList;

    static void describe(TypeBuilder<Skill_Production>& t);
    void onCreated() override;
    void onStart() override;

    // The size a roll in 0..100 falls on: the first whose weight band (above the weights
    // before it, up to and including its own) holds the roll; a roll no band holds gives 0.
    static int32_t SizeFor(const std::vector<SkillProductionInfo>& sizes, int32_t roll);
    int32_t chosenSize() const { return skillLevel; }

    // Run counters for the report: productions by SkillType, and hit points the heals added.
    static inline std::array<int32_t, 5> Productions{};
    static inline int32_t HealedPoints = 0;
    static void resetRunState();

  private:
    Ref<SpriteRenderer> sr;
    int32_t probability = 0;
    int32_t skillLevel = 0;

    void heal(int32_t value);
};

} // namespace sg
