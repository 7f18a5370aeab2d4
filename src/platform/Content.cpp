/*
 * Reads JSON content from under a root folder and builds entities and components from it, refusing
 * bad input with a ContentError that names the file, entity, component and field. build() does the
 * main work: it recurses through children and included templates, and references left waiting in
 * the LoadContext are filled in by resolveFixes() once the tree stands. templ() loads a template
 * on first use, tries it with one build that it destroys again, and caches it. The caches, the
 * depth counter and the include chain are plain file-wide state, so loading is for one thread at a
 * time.
 */
#include "platform/Content.h"

#include "platform/Animator.h"
#include "platform/Rendering.h"
#include "platform/Scene.h"
#include "platform/base/Log.h"
#include "platform/storage/Storage.h"

#include <fmt/format.h>

#include <algorithm>
#include <limits>
#include <memory>
#include <set>

namespace sg {

namespace {
std::filesystem::path g_root = "content";
std::map<std::string, nlohmann::json> g_json;
// TemplateRef keeps a bare pointer to the data held here, so an entry has to outlive the
// references to it; clearCache() and a failed check in templ() both remove entries.
std::map<std::string, std::unique_ptr<TemplateData>> g_templates;
std::vector<std::string> g_layers;
bool g_layersLoaded = false;

// The templates being built, outermost first: a template met again inside itself is a cycle.
std::vector<std::string> g_chain;
// How deep the entity being built sits, templates included.
int g_depth = 0;

// Counts one level for the length of a build() call. Being a destructor's job, the count is also
// put back when a ContentError unwinds through nested builds.
struct Nest {
    Nest() { ++g_depth; }
    ~Nest() { --g_depth; }
    Nest(const Nest&) = delete;
    Nest& operator=(const Nest&) = delete;
};
// A template's root is the entity that includes it, not a level below it.
struct SameLevel {
    // With the includer at depth 3, this drops the count to 2 and the Nest of the template root's
    // own build() brings it back to 3.
    SameLevel() { --g_depth; }
    ~SameLevel() { ++g_depth; }
    SameLevel(const SameLevel&) = delete;
    SameLevel& operator=(const SameLevel&) = delete;
};
struct InChain {
    explicit InChain(const std::string& name) { g_chain.push_back(name); }
    ~InChain() { g_chain.pop_back(); }
    InChain(const InChain&) = delete;
    InChain& operator=(const InChain&) = delete;
};

// build() refuses a key that is not in this list, so a new entity key has to be added here as well
// as handled there.
const char* const kEntityKeys[] = {"name",     "tag",         "layer",      "active",   "position",
                                   "rotation", "scale",       "components", "children", "template",
                                   "set",      "dontDestroy", "comment"};

bool knownKey(const std::string& k) {
    for (const char* x : kEntityKeys)
        if (k == x) return true;
    return false;
}

// Accepts 1 to 128 letters, digits, underscores and hyphens. Slashes and dots are refused, so a
// name cannot lead out of the templates folder once it is joined into a path. The cast is needed
// because isalnum is undefined for negative char values.
bool validName(const std::string& n) {
    if (n.empty() || n.size() > 128) return false;
    for (char c : n)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-')) return false;
    return true;
}
} // namespace

// Empty parts are skipped, so the text is as exact as the context is at that moment, for example:
// level.json: entity "Door/Key": component "Spin": field "speed". Callers therefore set the
// members before a step that may fail and clear them after it.
std::string LoadContext::where() const {
    std::string s = file;
    if (!entityPath.empty()) s += fmt::format(": entity \"{}\"", entityPath);
    if (!component.empty()) s += fmt::format(": component \"{}\"", component);
    if (!field.empty()) s += fmt::format(": field \"{}\"", field);
    return s;
}
// Always throws, and callers count on that: they go on without a return, as layerIndex() does at
// its end.
void LoadContext::fail(const std::string& what) const {
    throw ContentError("content error: " + where() + ": " + what);
}

// Takes a list of minCount to n numbers, or an object with members named by keys. Elements that
// are not given stay as the caller set them: with minCount 2 and n 3, [4, 5] writes out[0] and
// out[1] and leaves out[2] alone.
void readFloats(float* out, int n, const char* const* keys, const nlohmann::json& j, LoadContext& c,
                int minCount, const Range& r) {
    auto one = [&](float& f, const nlohmann::json& x) {
        if (std::string why = checked::real(x, f, r); !why.empty()) c.fail(why);
    };
    if (j.is_array()) {
        if (int(j.size()) < minCount || int(j.size()) > n)
            c.fail(fmt::format("expected {} to {} numbers", minCount, n));
        for (size_t i = 0; i < j.size(); ++i)
            one(out[i], j[i]);
        return;
    }
    if (j.is_object()) {
        // Unknown members are refused before anything is written, so a misspelt optional member is
        // reported instead of being passed over.
        for (auto it = j.begin(); it != j.end(); ++it) {
            int k = -1;
            for (int i = 0; i < n; ++i)
                if (it.key() == keys[i]) k = i;
            if (k < 0) c.fail("unknown member \"" + it.key() + "\"");
        }
        // The members a list would need are needed here too: {} is no vector.
        for (int i = 0; i < n; ++i) {
            if (j.contains(keys[i]))
                one(out[i], j[keys[i]]);
            else if (i < minCount)
                c.fail(fmt::format("member \"{}\" is missing", keys[i]));
        }
        return;
    }
    c.fail("expected a list of numbers");
}

// Compares exactly, case included, and on a miss lists the accepted names in the message.
void checkName(const std::string& v, const Names& names, LoadContext& c) {
    const auto& l = names.list();
    if (std::find(l.begin(), l.end(), v) != l.end()) return;
    std::string all;
    for (const auto& n : l)
        all += (all.empty() ? "" : ", ") + n;
    c.fail(fmt::format("unknown name \"{}\" (one of {})", v, all));
}

namespace {
std::map<std::string, std::set<std::string>> g_assets;
}

void Content::setAssetNames(const std::string& kind, std::set<std::string> names) {
    g_assets[kind] = std::move(names);
}
void Content::clearAssetNames() {
    g_assets.clear();
}
// Answers true for an empty name and for a kind that was never given a list, so without
// setAssetNames() nothing is refused. A kind registered with an empty set refuses each non-empty
// name.
bool Content::assetKnown(const std::string& kind, const std::string& name) {
    auto it = g_assets.find(kind);
    return name.empty() || it == g_assets.end() || it->second.count(name) > 0;
}

void checkAssetName(const std::string& v, const AssetName& kind, LoadContext& c) {
    if (!Content::assetKnown(kind.kind, v))
        c.fail(fmt::format("no {} named \"{}\" among the generated assets", kind.kind, v));
}

// Walks up the parents and puts each name in front, giving "Room/Table/Lamp" for a Lamp on a Table
// in a Room. An invalid entity becomes JSON null.
nlohmann::json Codec<Entity>::write(const Entity& v) {
    if (!v.valid()) return nullptr;
    std::string path = v.name();
    for (Entity p = v.parent(); p.data(); p = p.parent())
        path = p.name() + "/" + path;
    return path;
}

void Codec<TemplateRef>::read(TemplateRef& v, const nlohmann::json& j, LoadContext& c) {
    if (j.is_null()) {
        v = {};
        return;
    }
    if (!j.is_string()) c.fail("expected a template name");
    v.name = j.get<std::string>();
    if (!Content::templateExists(v.name)) c.fail("no template \"" + v.name + "\"");
    // Loads and checks the named template right here, which may in turn load the ones it refers
    // to. When two templates refer to each other, the pointer can be to one whose check is still
    // running.
    v.data = &Content::templ(v.name);
}

// The caches are keyed by names relative to the root, so entries from the old folder would answer
// for the new one if they were kept.
void Content::setRoot(const std::filesystem::path& dir) {
    g_root = dir;
    clearCache();
}
const std::filesystem::path& Content::root() {
    return g_root;
}
void Content::clearCache() {
    g_json.clear();
    g_templates.clear();
    g_layers.clear();
    g_layersLoaded = false;
}

// Returns a reference into the cache, good until clearCache(), since adding to a std::map does not
// move its other elements. A file that fails to load is not cached, so the next call reads it
// again.
const nlohmann::json& Content::json(const std::string& relative) {
    auto it = g_json.find(relative);
    if (it != g_json.end()) return it->second;
    std::filesystem::path p = g_root / relative;
    // A regular file of a sane size, read without waiting on whatever else sits at the path.
    std::string why;
    std::optional<std::string> text = storage::readRegularFile(p, storage::kMaxFileBytes, &why);
    if (!text)
        throw ContentError(fmt::format("content error: {}: {}", p.string(),
                                       why == "no such file" ? "file not found" : why));
    // Nesting is measured on the raw text, before the parser builds a tree from it.
    if (std::string deep = checked::nesting(*text); !deep.empty())
        throw ContentError(fmt::format("content error: {}: {}", p.string(), deep));
    nlohmann::json j;
    try {
        j = nlohmann::json::parse(*text);
    } catch (const nlohmann::json::parse_error& e) {
        throw ContentError(
            fmt::format("content error: {}: not valid JSON: {}", p.string(), e.what()));
    }
    return g_json.emplace(relative, std::move(j)).first->second;
}

// Tests for the file only, not for its content; templ() can still throw for a name that passes
// here. A bad name is turned down before it is made into a path.
bool Content::templateExists(const std::string& name) {
    if (g_templates.count(name)) return true;
    if (!validName(name)) return false;
    return std::filesystem::exists(g_root / "templates" / (name + ".json"));
}

// Returns the cached template, or loads and checks it first. The check creates and destroys real
// entities in the current scene, so a scene has to be there even when only the data is wanted.
const TemplateData& Content::templ(const std::string& name) {
    auto it = g_templates.find(name);
    if (it != g_templates.end()) return *it->second;
    if (!validName(name))
        throw ContentError(fmt::format("content error: bad template name \"{}\"", name));
    std::string rel = "templates/" + name + ".json";
    auto t = std::make_unique<TemplateData>();
    t->name = name;
    t->file = (g_root / rel).string();
    // Done before the cache entry is made: if reading throws, there is no entry to take back.
    t->root = json(rel);
    TemplateData& ref = *t;
    g_templates[name] = std::move(t);
    // Check it by building it once, hidden and without any component's moments. Templates
    // that refer to each other are fine: the cache entry already exists.
    Scene& s = Scene::current();
    LoadContext ctx;
    ctx.file = ref.file;
    std::vector<Component*> made;
    Entity e;
    // Stays in force through the trial build, so an include of this template further down is found
    // in the chain by refuseCycle().
    const InChain in(name);
    try {
        e = build(ref.root, Entity{}, ctx, made);
        resolveFixes(ctx, e);
    } catch (...) {
        if (e.data()) s.destroyImmediate(e);
        // Without this, later calls would find the refused template in the cache and take it as
        // good. The parsed file stays in g_json, so another try uses the same JSON until
        // clearCache().
        g_templates.erase(name);
        throw;
    }
    try {
        // Needs the finished tree, because a track may point at a child built long after its
        // Animator.
        checkAnimations(e, ctx);
    } catch (...) {
        s.destroyImmediate(e);
        g_templates.erase(name);
        throw;
    }
    s.destroyImmediate(e);
    ref.checked = true;
    return ref;
}

// Looks up the target of each clip track from the entity that carries the Animator, then does the
// same for the children. A track with an empty path means that entity itself.
void Content::checkAnimations(Entity root, LoadContext& ctx) {
    if (!root.valid()) return;
    if (const auto* a = root.get<Animator>(); a && a->controller.data) {
        const std::string at = Codec<Entity>::write(root).get<std::string>();
        for (const auto& [clipName, clip] : a->controller.data->clips)
            for (const AnimTrack& t : clip.tracks) {
                Entity target = t.path.empty() ? root : root.find(t.path);
                // These two track kinds change what is drawn, so their target needs a
                // SpriteRenderer, a Camera or a TextMesh. Other tracks are content with an entity.
                const bool picture = t.prop == AnimTrack::Sprite || t.prop == AnimTrack::ColorP;
                const char* missing = !target ? "no entity"
                                      : picture && !target.get<SpriteRenderer>() &&
                                              !target.get<Camera>() && !target.get<TextMesh>()
                                          ? "nothing to draw"
                                          : nullptr;
                if (!missing) continue;
                // A copy, so the caller's context keeps its own path, component and field.
                LoadContext where = ctx;
                where.entityPath = at;
                where.component = "Animator";
                where.field = "controller";
                where.fail(fmt::format("controller \"{}\", clip \"{}\": a track's path \"{}\" "
                                       "finds {}",
                                       a->controller.name, clipName, t.path, missing));
            }
    }
    for (Entity c : root.children())
        checkAnimations(c, ctx);
}

// Reads the layer list on first use. A layer's number is its position: with "layers" set to
// ["Default", "Wall"], Wall is 1. Reordering the list therefore renumbers the layers.
const std::vector<std::string>& Content::layerNames() {
    if (!g_layersLoaded) {
        // Set before the file is looked for, so a missing one is warned about once and not on each
        // call.
        g_layersLoaded = true;
        g_layers = {"Default"};
        const std::filesystem::path file = g_root / "physics.json";
        if (!std::filesystem::exists(file)) {
            log::warn("content: no physics layers file {}; everything is on layer Default",
                      file.string());
            return g_layers;
        }
        const auto& j = json("physics.json");
        LoadContext ctx;
        ctx.file = file.string();
        if (!j.is_object()) ctx.fail("expected an object of \"layers\", \"collide\", \"crowd\"");
        for (auto it = j.begin(); it != j.end(); ++it) {
            ctx.field = it.key();
            if (it.key() != "layers" && it.key() != "collide" && it.key() != "crowd" &&
                it.key() != "comment")
                ctx.fail("unknown key");
        }
        // Layer pairs: each a list of two layer names, checked once the names are known.
        std::vector<std::string> layers = {"Default"};
        if (j.contains("layers")) {
            ctx.field = "layers";
            const auto& l = j["layers"];
            if (!l.is_array() || l.empty()) ctx.fail("expected a list of layer names");
            // The file's list replaces the built-in one, so Default exists only if the file names
            // it.
            layers.clear();
            for (const auto& x : l) {
                if (!x.is_string() || x.get<std::string>().empty())
                    ctx.fail("expected a list of layer names");
                // layerIndex() stops at the first match, so a second layer of the same name could
                // never be reached.
                if (std::find(layers.begin(), layers.end(), x.get<std::string>()) != layers.end())
                    ctx.fail("layer \"" + x.get<std::string>() + "\" is listed twice");
                layers.push_back(x.get<std::string>());
            }
        }
        // The pairs are only checked here, not kept. In a file without "layers" they can name
        // nothing but Default.
        for (const char* key : {"collide", "crowd"}) {
            if (!j.contains(key)) continue;
            ctx.field = key;
            if (!j[key].is_array()) ctx.fail("expected a list of layer pairs");
            for (const auto& pair : j[key]) {
                if (!pair.is_array() || pair.size() != 2 || !pair[0].is_string() ||
                    !pair[1].is_string())
                    ctx.fail("a pair is a list of two layer names");
                for (const auto& n : pair)
                    if (std::find(layers.begin(), layers.end(), n.get<std::string>()) ==
                        layers.end())
                        ctx.fail("unknown layer \"" + n.get<std::string>() + "\"");
            }
        }
        // Taken over only after the pairs have passed too.
        g_layers = std::move(layers);
    }
    return g_layers;
}

int Content::layerIndex(const std::string& name, const LoadContext& ctx) {
    const auto& l = layerNames();
    for (size_t i = 0; i < l.size(); ++i)
        if (l[i] == name) return int(i);
    ctx.fail("unknown layer \"" + name + "\"");
}

namespace {
// Fails when including template `name` here would include it inside itself.
void refuseCycle(const std::string& name, LoadContext& ctx) {
    if (std::find(g_chain.begin(), g_chain.end(), name) == g_chain.end()) return;
    std::string chain;
    for (const std::string& t : g_chain)
        chain += t + " -> ";
    ctx.field = "template";
    ctx.fail(fmt::format("template \"{}\" includes itself: {}{}", name, chain, name));
}

// An entity key read through the codec of its type, with the key named when it is refused.
template <class V>
void readKey(V& v, const nlohmann::json& e, const char* key, LoadContext& ctx,
             const Range& r = {}) {
    // An absent key leaves v as it is, so the caller's default stands.
    auto it = e.find(key);
    if (it == e.end()) return;
    ctx.field = key;
    readChecked<V>(v, *it, ctx, r);
    ctx.field.clear();
}
} // namespace

// Stops at the first rule that gives a reason; an empty reason means the rule is met. The field is
// left set for the message.
void Content::checkRules(Component* c, LoadContext& ctx) {
    for (const FieldRule& r : c->type().rules)
        if (std::string why = r.why(c); !why.empty()) {
            ctx.field = r.field;
            ctx.fail(why);
        }
}

// Returns an empty text when the template's root has one of the wanted components, and also when
// no template is set; otherwise the complaint. It reads the JSON and does not look at children.
std::string Content::templateWithout(const TemplateRef& t, const char* component) {
    if (!t.data) return {};
    // Any of the types "A|B" names will do.
    std::vector<std::string> kinds;
    // "A|B" gives A, then drops two characters and gives B; finding no further bar ends the loop.
    for (std::string_view rest = component;;) {
        const size_t bar = rest.find('|');
        kinds.emplace_back(rest.substr(0, bar));
        if (bar == std::string_view::npos) break;
        rest.remove_prefix(bar + 1);
    }
    // The root's own components, then those of the template it copies (checked acyclic).
    const TemplateData* d = t.data;
    // The hop count ends the walk on its own after kMaxEntityDepth + 1 roots.
    for (int hops = 0; d && hops <= kMaxEntityDepth; ++hops) {
        const nlohmann::json& root = d->root;
        if (auto cs = root.find("components"); cs != root.end() && cs->is_array())
            for (const auto& c : *cs)
                if (c.is_object() && c.contains("type") && c["type"].is_string() &&
                    std::find(kinds.begin(), kinds.end(), c["type"].get<std::string>()) !=
                        kinds.end())
                    return {};
        auto base = root.find("template");
        d = base != root.end() && base->is_string() && templateExists(base->get<std::string>())
                ? &templ(base->get<std::string>())
                : nullptr;
    }
    return fmt::format("template \"{}\" is of the wrong kind: its root has no {}", t.name,
                       component);
}

// Makes one entity with its children under parent and returns it. Components are appended to made
// in build order: those of an included template, then the entity's own, then the children's.
// References may still be waiting in ctx, so the caller has to run resolveFixes() afterwards.
Entity Content::build(const nlohmann::json& e, Entity parent, LoadContext& ctx,
                      std::vector<Component*>& made) {
    std::string parentPath = ctx.entityPath;
    auto restore = [&] {
        ctx.entityPath = parentPath;
        ctx.component.clear();
        ctx.field.clear();
    };
    if (!e.is_object()) ctx.fail("an entity must be an object");
    const Nest nest;
    // Nest has already counted this entity, so an outermost one is at 1 and exactly
    // kMaxEntityDepth levels are allowed.
    if (g_depth > kMaxEntityDepth)
        ctx.fail(fmt::format("entities nest deeper than {} levels (templates included)",
                             kMaxEntityDepth));
    Scene& s = Scene::current();
    Entity ent;
    // Every key the entity gives, read through the codec of its type before anything is made.
    std::string name = "Entity", tag, layer, templateName;
    bool active = true, dontDestroy = false;
    float rotation = 0;
    readKey(name, e, "name", ctx);
    readKey(templateName, e, "template", ctx);
    readKey(tag, e, "tag", ctx);
    readKey(layer, e, "layer", ctx);
    readKey(active, e, "active", ctx);
    readKey(dontDestroy, e, "dontDestroy", ctx);
    readKey(rotation, e, "rotation", ctx);
    if (e.contains("comment") && !e["comment"].is_string()) {
        ctx.field = "comment";
        ctx.fail("expected a string");
    }
    if (e.contains("template")) {
        // A copy of a template, with the instance's own name, transform and values.
        if (!templateExists(templateName)) {
            ctx.field = "template";
            ctx.fail("no template \"" + templateName + "\"");
        }
        // Has to come before templ(), which would hand back the cached template still under check.
        // The depth limit would not stop a root that includes itself, since SameLevel takes off
        // the level that Nest adds.
        refuseCycle(templateName, ctx);
        const SameLevel same;
        const TemplateData& t = templ(templateName);
        const InChain in(templateName);
        // A context of its own makes errors name the template's file, with paths that start at the
        // template's root.
        LoadContext tctx;
        tctx.file = t.file;
        ent = build(t.root, parent, tctx, made);
        // References inside the template are looked up within this copy, so two copies do not
        // point into each other. Doing it now also keeps them from overwriting a reference that
        // "set" gives below.
        resolveFixes(tctx, ent);
    } else {
        ent = s.createEntity(name, parent);
    }
    EntityData* d = ent.data();
    // From here on only keys that are present are applied, so a template copy keeps the template's
    // value for the others, its name included.
    if (e.contains("name")) Scene::current().setEntityName(*d, name);
    ctx.entityPath = parentPath.empty() ? d->name : parentPath + "/" + d->name;
    for (auto it = e.begin(); it != e.end(); ++it)
        if (!knownKey(it.key())) {
            ctx.field = it.key();
            ctx.fail("unknown entity key");
        }
    if (e.contains("tag")) Scene::current().setEntityTag(*d, tag);
    if (e.contains("layer")) {
        ctx.field = "layer";
        d->layer = layerIndex(layer, ctx);
        ctx.field.clear();
    }
    if (e.contains("active")) {
        // Written straight into the data, so the scene is told of the change by the two calls that
        // follow.
        d->activeSelf = active;
        s.activityChanged(*d);
        s.subtreeChanged(d->id);
    }
    if (e.contains("dontDestroy")) d->dontDestroy = dontDestroy;
    if (e.contains("position") || e.contains("rotation") || e.contains("scale")) s.moved(*d);
    readKey(d->lpos, e, "position", ctx, kWorldBounds);
    if (e.contains("rotation")) d->lrot = rotation;
    if (e.contains("scale")) {
        // Starts from 1 and not from the template's scale: [2, 3] over a template scaled (5, 5, 5)
        // gives (2, 3, 1).
        Vec3 sc{1, 1, 1};
        readKey(sc, e, "scale", ctx, kWorldBounds);
        if (e["scale"].is_array() && e["scale"].size() == 2) sc.z = 1;
        d->lscale = sc;
    }
    // On a template copy these are added to the components the template brought; changing one of
    // those is done through "set".
    if (e.contains("components")) {
        const auto& cs = e["components"];
        ctx.field = "components";
        if (!cs.is_array()) ctx.fail("expected a list");
        ctx.field.clear();
        for (const auto& cj : cs) {
            if (!cj.is_object() || !cj.contains("type") || !cj["type"].is_string())
                ctx.fail("a component needs a \"type\"");
            std::string tn = cj["type"].get<std::string>();
            ctx.component = tn;
            const TypeInfo* ti = TypeRegistry::instance().find(tn);
            if (!ti) ctx.fail("unknown component");
            Component* c = s.addComponent(ent, *ti, false);
            made.push_back(c);
            for (auto it = cj.begin(); it != cj.end(); ++it) {
                if (it.key() == "type" || it.key() == "comment") continue;
                ctx.field = it.key();
                // Written to the member directly, since setEnabled() would go through the scene
                // while the component is still being filled in.
                if (it.key() == "enabled") {
                    Codec<bool>::read(c->enabled_, it.value(), ctx);
                    continue;
                }
                const FieldInfo* f = ti->field(it.key());
                if (!f) ctx.fail("unknown field");
                f->read(c, it.value(), ctx);
            }
            // Waits for the last field, because a rule gets the whole component and may weigh
            // fields against each other.
            checkRules(c, ctx);
            ctx.component.clear();
            ctx.field.clear();
        }
    }
    if (e.contains("children")) {
        ctx.field = "children";
        if (!e["children"].is_array()) ctx.fail("expected a list");
        ctx.field.clear();
        for (const auto& ch : e["children"])
            build(ch, ent, ctx, made);
        ctx.entityPath = parentPath.empty() ? d->name : parentPath + "/" + d->name;
    }
    // Comes after the children so that a path can reach them, whether they came from the template
    // or from this entity.
    if (e.contains("set")) {
        const auto& sets = e["set"];
        ctx.field = "set";
        if (!sets.is_object()) ctx.fail("expected an object");
        ctx.field.clear();
        // The JSON object iterates in key order, not in file order, and the rules are checked
        // after each entry. Each override therefore has to leave the component valid by itself.
        for (auto it = sets.begin(); it != sets.end(); ++it) {
            // "child/path:Component.Field" or "Component.Field" for the entity itself.
            std::string key = it.key();
            std::string rel, target = key;
            // The path is cut off first, so a dot in it does no harm: "Arm/Hand:Sprite.size" gives
            // path "Arm/Hand", component "Sprite" and field "size".
            size_t colon = key.find(':');
            if (colon != std::string::npos) {
                rel = key.substr(0, colon);
                target = key.substr(colon + 1);
            }
            size_t dot = target.find('.');
            if (dot == std::string::npos) {
                ctx.field = key;
                ctx.fail("a \"set\" key must read [path:]Component.Field");
            }
            applyOverride(ent, rel, target.substr(0, dot), target.substr(dot + 1), it.value(), ctx);
        }
    }
    restore();
    return ent;
}

// Sets one field of a component that already exists at relPath below root, or on root itself when
// the path is empty. It never adds a component.
void Content::applyOverride(Entity root, const std::string& relPath, const std::string& comp,
                            const std::string& field, const nlohmann::json& value,
                            LoadContext& ctx) {
    Entity target = relPath.empty() ? root : root.find(relPath);
    std::string savedPath = ctx.entityPath;
    if (!target.data()) {
        ctx.entityPath = (savedPath.empty() ? "" : savedPath + "/") + relPath;
        ctx.fail("no such entity");
    }
    ctx.entityPath = Codec<Entity>::write(target).get<std::string>();
    ctx.component = comp;
    ctx.field = field;
    const TypeInfo* ti = TypeRegistry::instance().find(comp);
    if (!ti) ctx.fail("unknown component");
    Component* c = nullptr;
    // Matches the exact registered type, not a base of it. With two components of that type on the
    // entity, the first is the one changed.
    for (Component* x : target.components())
        if (&x->type() == ti) {
            c = x;
            break;
        }
    if (!c) ctx.fail("the entity has no such component");
    const FieldInfo* f = ti->field(field);
    if (!f) ctx.fail("unknown field");
    f->read(c, value, ctx);
    // The new value can break a rule that the component met when it was built.
    checkRules(c, ctx);
    ctx.entityPath = savedPath;
    ctx.component.clear();
    ctx.field.clear();
}

// Fills in the references collected while building, which can point at entities made later than
// the component that holds them. It writes through stored pointers, so the components have to be
// alive still.
void Content::resolveFixes(LoadContext& ctx, Entity templateRoot) {
    Scene& s = Scene::current();
    auto lookup = [&](const std::string& path) -> Entity {
        // With a template root, paths start below it, and an empty path or "." means the root
        // itself. Without one, the whole scene is searched.
        if (templateRoot.data()) {
            if (path.empty() || path == ".") return templateRoot;
            return templateRoot.find(path);
        }
        return s.findPath(path);
    };
    for (auto& f : ctx.entityFixes) {
        Entity e = lookup(f.path);
        if (!e.data())
            throw ContentError("content error: " + f.where + ": no entity at path \"" + f.path +
                               "\"");
        *f.target = e;
    }
    for (auto& f : ctx.componentFixes) {
        Entity e = lookup(f.path);
        if (!e.data())
            throw ContentError("content error: " + f.where + ": no entity at path \"" + f.path +
                               "\"");
        Component* c = f.pick(e);
        if (!c)
            throw ContentError("content error: " + f.where + ": entity \"" + f.path +
                               "\" has no component of the referenced type");
        *f.target = c->id();
    }
    // Emptied so that another call with this context does not write through the same pointers
    // again.
    ctx.entityFixes.clear();
    ctx.componentFixes.clear();
}

} // namespace sg
