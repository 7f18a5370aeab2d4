/*
 * Answers what kind and size a building template has straight from its JSON, and stands copies of
 * templates on plots. Both questions follow the chain of base templates: the kind is built from
 * the base upwards with overrides on top, while the rotation is taken from the nearest template
 * that states one. Placing uses that rotation and then numbers the new building.
 */
#include "world/BuildPrefab.h"

#include "flow/EnumNames.h"
#include "platform/Content.h"
#include "platform/Scene.h"

namespace sg {

void BuildPrefab::describe(TypeBuilder<BuildPrefab>& t) {
    t.field("_BuildTag", &BuildPrefab::_BuildTag).field("_BuildSize", &BuildPrefab::_BuildSize);
}

namespace {

void readKind(BuildPrefab::Kind& k, const std::string& field, const nlohmann::json& v,
              LoadContext& c) {
    c.field = field;
    if (field == "_BuildTag") Codec<BuildTag>::read(k.tag, v, c);
    if (field == "_BuildSize") Codec<BuildSize>::read(k.size, v, c);
}

// The same reading the loader does, limited to the root's BuildPrefab: a template may itself be
// a copy of another template with "set" overrides.
std::optional<BuildPrefab::Kind> kindOf(const TemplateData& t, int depth) {
    const nlohmann::json& root = t.root;
    LoadContext c;
    c.file = t.file;
    c.component = "BuildPrefab";
    std::optional<BuildPrefab::Kind> k;
    // The base is read first so that this template's overrides land on top; the depth limit ends a
    // chain that loops back on itself.
    if (root.contains("template") && root["template"].is_string() && depth < 16)
        k = kindOf(Content::templ(root["template"].get<std::string>()), depth + 1);
    if (!k && root.contains("components") && root["components"].is_array()) {
        for (const auto& comp : root["components"]) {
            if (!comp.is_object() || comp.value("type", std::string()) != "BuildPrefab") continue;
            // A component that leaves out a field keeps these defaults.
            BuildPrefab::Kind x{BuildTag::NotEnter, BuildSize::_2x3};
            for (auto it = comp.begin(); it != comp.end(); ++it)
                readKind(x, it.key(), it.value(), c);
            k = x;
            break; // the first one is the one a lookup finds
        }
    }
    if (k && root.contains("set") && root["set"].is_object()) {
        for (auto it = root["set"].begin(); it != root["set"].end(); ++it) {
            std::string key = it.key();
            // ":BuildPrefab._BuildTag" loses its colon and counts for the root, while
            // "Door:BuildPrefab._BuildTag" is skipped.
            if (size_t colon = key.find(':'); colon != std::string::npos) {
                if (colon != 0) continue; // a child's value, not the root's
                key = key.substr(1);
            }
            if (key.rfind("BuildPrefab.", 0) == 0) readKind(*k, key.substr(12), it.value(), c);
        }
    }
    return k;
}

float rotationOf(const TemplateData& t, int depth) {
    const nlohmann::json& root = t.root;
    if (root.contains("rotation") && root["rotation"].is_number())
        return root["rotation"].get<float>();
    if (root.contains("template") && root["template"].is_string() && depth < 16)
        return rotationOf(Content::templ(root["template"].get<std::string>()), depth + 1);
    return 0;
}

} // namespace

std::optional<BuildPrefab::Kind> BuildPrefab::of(const TemplateRef& t) {
    if (!t.data) return std::nullopt;
    return kindOf(*t.data, 0);
}

Entity BuildPrefab::place(const TemplateRef& t, Entity plot) {
    if (!t.data) return {};
    Entity area = plot.parent();
    float rot = rotationOf(*t.data, 0);
    // The plot needs a parent, and its own rotation plays no part: an area at 90 with a template
    // at 15 gives 105 in the world and 15 locally.
    Entity b = Scene::current().instantiate(t, plot.position(), area.rotation() + rot, area);
    // Set again in local terms: the world round trip may leave a rounding error.
    b.setLocalPosition(plot.localPosition());
    b.setLocalRotation(rot);
    if (auto* p = b.get<BuildPrefab>()) p->markPlaced();
    return b;
}

} // namespace sg
