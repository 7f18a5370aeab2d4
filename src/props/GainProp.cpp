#include "props/GainProp.h"

#include "flow/EnumNames.h"

#include "platform/Content.h"
#include "platform/Random.h"
#include "platform/Rendering.h"

#include <fmt/format.h>

namespace sg {

namespace {
template <class L> std::string sameLength(const L& list, const GainProp& g) {
    return list.size() == g.ItemList.size()
               ? std::string()
               : fmt::format("{} rows for the {} of ItemList", list.size(), g.ItemList.size());
}
} // namespace

void GainProp::describe(TypeBuilder<GainProp>& t) {
    t.field("_PropType", &GainProp::_PropType)
        .field("ResultValue", &GainProp::ResultValue, kNonNegative)
        .field("ResultIndex", &GainProp::ResultIndex, kIndexOrNone)
        .field("ResultPrefab", &GainProp::ResultPrefab)
        .field("ItemList", &GainProp::ItemList)
        .field("ValueList", &GainProp::ValueList, kNonNegative)
        .field("ProbabilityList", &GainProp::ProbabilityList, kPercent)
        .field("PrefabList", &GainProp::PrefabList)
        // One row per variant: every list of the table as long as ItemList (the weapons may be
        // left out), and a fixed variant one of them.
        .rule("ValueList", [](const GainProp& g) { return sameLength(g.ValueList, g); })
        .rule("ProbabilityList", [](const GainProp& g) { return sameLength(g.ProbabilityList, g); })
        .rule("PrefabList",
              [](const GainProp& g) {
                  return g.PrefabList.empty() ? std::string() : sameLength(g.PrefabList, g);
              })
        .rule("ResultIndex",
              [](const GainProp& g) {
                  return g.ResultIndex < 0 || size_t(g.ResultIndex) < g.ItemList.size()
                             ? std::string()
                             : fmt::format("variant {} of {}", g.ResultIndex, g.ItemList.size());
              })
        .op("Show", &GainProp::Show);
}

void GainProp::onCreated() {
    // The lists describe the variants side by side; a table out of step is caught at load.
    size_t n = ItemList.size();
    if (ValueList.size() != n || ProbabilityList.size() != n ||
        (!PrefabList.empty() && PrefabList.size() != n))
        throw ContentError(fmt::format("loot table on \"{}\": ItemList, ValueList, ProbabilityList "
                                       "and PrefabList differ in length",
                                       entity().name()));
    // A wild survivor keeps its looks; an item shows nothing until its variant is known.
    if (_PropType != PropType::Survivor)
        if (auto* sr = get<SpriteRenderer>()) sr->sprite.clear();
    invoke("Show", 0.2f);
}

int32_t GainProp::variantOf(const std::vector<int32_t>& weights, int32_t roll) {
    int32_t threshold = 0;
    for (size_t i = 0; i < weights.size(); ++i) {
        // With weights 30 and 50, rolls 1 to 30 give variant 0, 31 to 80 give variant 1 and 81 to
        // 99 give -1. A weight of 0 leaves an empty interval and is never chosen.
        if (threshold < roll && roll <= threshold + weights[i]) return int32_t(i);
        threshold += weights[i];
    }
    return -1;
}

void GainProp::Show() {
    // 1. A wild survivor carries a table only to be collected.
    if (_PropType == PropType::Survivor) return;
    // 2-3. A variant fixed by the creator stays; otherwise the roll decides.
    if (ResultIndex >= 0) {
        index = ResultIndex;
    } else {
        probability = Random::range(1, 100);
        index = variantOf(ProbabilityList, probability);
        // 4. Nothing drops here.
        if (index < 0) {
            entity().destroy();
            return;
        }
    }
    if (size_t(index) >= ItemList.size())
        throw ContentError(fmt::format("loot table on \"{}\": variant {} is beyond its lists",
                                       entity().name(), index));
    // 5. The variant's picture, worth and weapon.
    if (auto* sr = get<SpriteRenderer>()) sr->sprite = ItemList[size_t(index)];
    ResultValue = ValueList[size_t(index)];
    ResultIndex = index;
    if (!PrefabList.empty()) ResultPrefab = PrefabList[size_t(index)];
}

std::vector<TemplateRef> GainProp::prefabs(const TemplateRef& t) {
    std::vector<TemplateRef> out;
    if (!t.data) return out;
    const nlohmann::json* root = &t.data->root;
    // Looks at the item's template and at most seven ancestors, so a chain that loops back on
    // itself still ends.
    for (int depth = 0; depth < 8 && root; ++depth) {
        if (auto it = root->find("components"); it != root->end() && it->is_array())
            for (const auto& c : *it)
                if (c.value("type", "") == "GainProp" && c.contains("PrefabList")) {
                    // The nearest list wins: returning after it keeps an ancestor's PrefabList
                    // from being added to the item's own.
                    for (const auto& n : c["PrefabList"]) {
                        TemplateRef r;
                        if (n.is_string()) {
                            r.name = n.get<std::string>();
                            r.data = &Content::templ(r.name);
                        }
                        // An entry that is not a string is added as an empty reference, so
                        // positions still match the table's variants.
                        out.push_back(r);
                    }
                    return out;
                }
        if (!root->contains("template")) break;
        root = &Content::templ((*root)["template"].get<std::string>()).root;
    }
    return out;
}

} // namespace sg
