#include "props/GainProp.h"

#include "flow/EnumNames.h"

#include "platform/Content.h"

namespace sg {

void GainProp::describe(TypeBuilder<GainProp>& t) {
    t.field("_PropType", &GainProp::_PropType)
        .field("ResultValue", &GainProp::ResultValue)
        .field("ResultIndex", &GainProp::ResultIndex)
        .field("ResultPrefab", &GainProp::ResultPrefab)
        .field("ItemList", &GainProp::ItemList)
        .field("ValueList", &GainProp::ValueList)
        .field("ProbabilityList", &GainProp::ProbabilityList)
        .field("PrefabList", &GainProp::PrefabList)
        .op("Show", &GainProp::Show);
}

// The roll of the variant is not part of the game yet; a fixed variant is kept as it is.
void GainProp::Show() {}

std::vector<TemplateRef> GainProp::prefabs(const TemplateRef& t) {
    std::vector<TemplateRef> out;
    if (!t.data) return out;
    const nlohmann::json* root = &t.data->root;
    for (int depth = 0; depth < 8 && root; ++depth) {
        if (auto it = root->find("components"); it != root->end() && it->is_array())
            for (const auto& c : *it)
                if (c.value("type", "") == "GainProp" && c.contains("PrefabList")) {
                    for (const auto& n : c["PrefabList"]) {
                        TemplateRef r;
                        if (n.is_string()) {
                            r.name = n.get<std::string>();
                            r.data = &Content::templ(r.name);
                        }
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
