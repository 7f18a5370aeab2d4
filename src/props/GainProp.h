#pragma once
// The loot table of an item: which variant it is, its picture, worth and weapon template.
#include "flow/Enums.h"
#include "platform/Component.h"
#include "platform/Reflect.h"

#include <cstdint>
#include <string>
#include <vector>

namespace sg {

class GainProp final : public Component {
  public:
    PropType _PropType = PropType::Food;
    int32_t ResultValue = 0;
    int32_t ResultIndex = -1; // -1 until rolled; set beforehand to fix the variant
    TemplateRef ResultPrefab;
    std::vector<std::string> ItemList;
    std::vector<int32_t> ValueList;
    std::vector<int32_t> ProbabilityList;
    std::vector<TemplateRef> PrefabList;

    static void describe(TypeBuilder<GainProp>& t);
    void onCreated() override;
    void Show();
    // The variant a roll of 1 to 99 lands on: the first whose share of the scale, after the
    // weights before it, holds the roll; -1 when the roll falls beyond every weight.
    static int32_t variantOf(const std::vector<int32_t>& weights, int32_t roll);
    // The weapon templates declared on an item template, without making a copy of it.
    static std::vector<TemplateRef> prefabs(const TemplateRef& t);

  private:
    int32_t probability = 0;
    int32_t index = -1;
};

} // namespace sg
