/*
 * Reads the hand picture list straight from a template's JSON, climbing through the templates it
 * is made from.
 */
#include "survivors/MeleeImgList.h"

#include "platform/Content.h"

namespace sg {

void MeleeImgList::describe(TypeBuilder<MeleeImgList>& t) {
    t.field("HandMeleeList", &MeleeImgList::HandMeleeList);
}

std::vector<std::string> MeleeImgList::handImages(const TemplateRef& t) {
    if (!t.data) return {};
    const nlohmann::json* root = &t.data->root;
    // A template made from another template inherits its components.
    for (int depth = 0; depth < 8 && root; ++depth) {
        // The nearest declaration wins; a MeleeImgList without the field lets the search go on to
        // the parent template.
        if (auto it = root->find("components"); it != root->end() && it->is_array())
            for (const auto& c : *it)
                if (c.value("type", "") == "MeleeImgList" && c.contains("HandMeleeList"))
                    return c["HandMeleeList"].get<std::vector<std::string>>();
        if (!root->contains("template")) break;
        root = &Content::templ((*root)["template"].get<std::string>()).root;
    }
    // Also reached after eight levels, which ends a circular chain.
    return {};
}

} // namespace sg
