#pragma once
// Content files: scenes (content/scenes/NAME.json) and entity templates
// (content/templates/NAME.json), loaded by name and checked when they load. The format is
// described in docs/content.md.
#include "platform/Entity.h"
#include "platform/Reflect.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace sg {

struct TemplateData {
    std::string name;
    std::string file;
    nlohmann::json root;
    bool checked = false;
};

class Content {
  public:
    // How deep entities may nest, counting the levels inside the templates they copy.
    static constexpr int kMaxEntityDepth = 64;

    static void setRoot(const std::filesystem::path& dir);
    static const std::filesystem::path& root();
    // Parsed JSON of a content file relative to the root; ContentError when missing or broken.
    static const nlohmann::json& json(const std::string& relative);
    // A template by name, checked on first use (its fields, types and references).
    static const TemplateData& templ(const std::string& name);
    static bool templateExists(const std::string& name);
    static void clearCache();

    // Names of the generated assets of a kind ("sprite", "clip"), from their indexes; content
    // naming another is a content error. Without a list for a kind every name is taken (tests
    // that have no generated assets). Kept across clearCache: the assets are not content.
    static void setAssetNames(const std::string& kind, std::set<std::string> names);
    static void clearAssetNames();
    static bool assetKnown(const std::string& kind, const std::string& name);

    // Named physics layers (content/physics.json); index 0 is "Default".
    static int layerIndex(const std::string& name, const LoadContext& ctx);
    static const std::vector<std::string>& layerNames();

    // Builds the entity tree described by `e` under `parent`; components are constructed and
    // their fields read, but their created moment is left to the caller. References are
    // collected in ctx and resolved by resolveFixes.
    static Entity build(const nlohmann::json& e, Entity parent, LoadContext& ctx,
                        std::vector<Component*>& made);
    // Resolves entity and component references: scene paths when root is null, paths inside
    // the template root otherwise.
    static void resolveFixes(LoadContext& ctx, Entity templateRoot);
    // Every animation track under root finds its entity, and a sprite or colour track
    // something to draw; ContentError otherwise. Run on templates when they are checked: a
    // scene's code may still add the parts its animators move, as roles' appearances do.
    static void checkAnimations(Entity root, LoadContext& ctx);
    // The component's field rules (FieldRule); ContentError naming the field when one breaks.
    static void checkRules(Component* c, LoadContext& ctx);
    // Empty when template t (or none) has a component of that type on its root, else why not.
    static std::string templateWithout(const TemplateRef& t, const char* component);
    static void applyOverride(Entity root, const std::string& relPath, const std::string& comp,
                              const std::string& field, const nlohmann::json& value,
                              LoadContext& ctx);
};

} // namespace sg

namespace sg {
// Field rules (TypeBuilder::rule) for template references: each template named has a component
// of that type on its root, so a prop is never taken for a survivor.
template <class T> auto templateOf(TemplateRef T::*m, const char* component) {
    return [m, component](const T& c) { return Content::templateWithout(c.*m, component); };
}
template <class T> auto templatesOf(std::vector<TemplateRef> T::*m, const char* component) {
    return [m, component](const T& c) {
        for (const TemplateRef& t : c.*m)
            if (std::string why = Content::templateWithout(t, component); !why.empty()) return why;
        return std::string();
    };
}
} // namespace sg
