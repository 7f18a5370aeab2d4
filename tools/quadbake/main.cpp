// quadbake: builds the meshes of the scenery quads in content files and stores them there.
//
//   quadbake [--assets DIR] [--content DIR] [--shader-uv] FILE...
//
// Each FILE is a template (one entity) or a scene ({"entities": [...]}). Every TileSpriteQuad
// written out in it (not those inside copies of other templates: bake those templates) runs
// EditorInit with the generated atlas of DIR (default: the build's assets), and with
// --shader-uv InitShaderUV too; the file then gets each quad's coordinates, its mesh filter's
// mesh and its renderer's texture. A quad that cannot be built leaves the file as it was and
// the exit status 1. The file is written in the generators' layout: one line per entity without
// children.
#include "game/GameTypes.h"
#include "platform/Content.h"
#include "platform/Engine.h"
#include "platform/MeshRenderer.h"
#include "platform/Scene.h"
#include "platform/SpriteLookup.h"
#include "platform/base/Log.h"
#include "presentation/TileSpriteQuad.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using sg::Component;
using sg::Entity;
using ojson = nlohmann::ordered_json;

// What a bake changes, per component type; everything else in the file stays as authored.
const std::vector<std::pair<std::string, std::vector<std::string>>> kBakedFields = {
    {"TileSpriteQuad", {"roll", "uvs", "intUvs", "tempUvs", "texSize", "texPivot"}},
    {"MeshFilter", {"mesh"}},
    {"MeshRenderer", {"texture"}},
};

// Numbers as short as they read back: a float's value is printed as that float.
std::string number(const ojson& v) {
    if (!v.is_number_float()) return v.dump();
    const double d = v.get<double>();
    const float f = float(d);
    return double(f) == d ? fmt::format("{}", f) : fmt::format("{}", d);
}

std::string oneLine(const ojson& v) {
    if (v.is_object()) {
        std::string s = "{";
        bool first = true;
        for (auto it = v.begin(); it != v.end(); ++it) {
            s += (first ? "" : ", ") + ojson(it.key()).dump() + ": " + oneLine(it.value());
            first = false;
        }
        return s + "}";
    }
    if (v.is_array()) {
        std::string s = "[";
        for (size_t i = 0; i < v.size(); ++i)
            s += (i ? ", " : "") + oneLine(v[i]);
        return s + "]";
    }
    return number(v);
}

std::string entityText(const ojson& e, int indent) {
    const std::string pad(size_t(indent) * 2, ' ');
    if (!e.is_object() || !e.contains("children")) return pad + oneLine(e);
    std::string s = pad + "{\n";
    bool first = true;
    for (auto it = e.begin(); it != e.end(); ++it) {
        s += first ? "" : ",\n";
        first = false;
        if (it.key() == "children") {
            s += pad + "  \"children\": [\n";
            for (size_t i = 0; i < it.value().size(); ++i)
                s += (i ? ",\n" : "") + entityText(it.value()[i], indent + 2);
            s += "\n" + pad + "  ]";
        } else {
            s += pad + "  " + ojson(it.key()).dump() + ": " + oneLine(it.value());
        }
    }
    return s + "\n" + pad + "}";
}

struct Baker {
    bool shaderUv = false;
    int baked = 0;

    // Pairs each entity written out in the file with the entity it built, in the same order.
    void walk(ojson& e, Entity live) {
        if (e.contains("template")) return; // its quads live in the template's own file
        if (e.contains("components")) {
            const auto& comps = live.components();
            ojson& list = e["components"];
            for (size_t k = 0; k < list.size() && k < comps.size(); ++k)
                if (auto* q = dynamic_cast<sg::TileSpriteQuad*>(comps[k])) {
                    q->EditorInit();
                    if (shaderUv) q->InitShaderUV();
                    ++baked;
                }
        }
        if (e.contains("children"))
            for (size_t i = 0; i < e["children"].size(); ++i)
                walk(e["children"][i], live.child(int(i)));
    }

    // Writes the baked fields after every quad of the file was built: a quad may change the
    // texture of renderers elsewhere in the file.
    static void store(ojson& e, Entity live) {
        if (e.contains("template")) return;
        if (e.contains("components")) {
            const auto& comps = live.components();
            ojson& list = e["components"];
            for (size_t k = 0; k < list.size() && k < comps.size(); ++k) {
                const sg::TypeInfo& t = comps[k]->type();
                for (const auto& [type, fields] : kBakedFields)
                    if (t.name == type)
                        for (const std::string& f : fields)
                            list[k][f] = ojson::parse(t.field(f)->write(comps[k]).dump());
            }
        }
        if (e.contains("children"))
            for (size_t i = 0; i < e["children"].size(); ++i)
                store(e["children"][i], live.child(int(i)));
    }
};

int bake(const std::filesystem::path& file, bool shaderUv) {
    std::ifstream in(file);
    if (!in) {
        std::cerr << "quadbake: cannot read " << file << "\n";
        return 1;
    }
    std::stringstream text;
    text << in.rdbuf();
    ojson doc = ojson::parse(text.str(), nullptr, false);
    const nlohmann::json plain = nlohmann::json::parse(text.str(), nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        std::cerr << "quadbake: " << file << " is not a JSON object\n";
        return 1;
    }
    const bool scene = doc.contains("entities");
    sg::Engine::reset();
    int errors = 0;
    sg::log::setSink([&](sg::log::Level l, const std::string& m) {
        if (l >= sg::log::Level::Warn)
            std::cerr << "quadbake: " << file.string() << ":" << m << "\n";
        if (l == sg::log::Level::Error) ++errors;
    });
    std::vector<Entity> roots;
    try {
        sg::LoadContext ctx;
        ctx.file = file.string();
        std::vector<Component*> made;
        if (scene) {
            for (const auto& e : plain["entities"])
                roots.push_back(sg::Content::build(e, Entity{}, ctx, made));
            sg::Content::resolveFixes(ctx, Entity{});
        } else {
            roots.push_back(sg::Content::build(plain, Entity{}, ctx, made));
            sg::Content::resolveFixes(ctx, roots.back());
        }
        sg::Scene::current().runCreated(made);
    } catch (const std::exception& e) {
        sg::log::setSink({});
        std::cerr << "quadbake: " << e.what() << "\n";
        return 1;
    }
    Baker b{shaderUv};
    ojson* list = scene ? &doc["entities"] : nullptr;
    for (size_t i = 0; i < roots.size(); ++i)
        b.walk(list ? (*list)[i] : doc, roots[i]);
    if (errors == 0)
        for (size_t i = 0; i < roots.size(); ++i)
            Baker::store(list ? (*list)[i] : doc, roots[i]);
    sg::log::setSink({});
    if (errors) {
        std::cerr << "quadbake: " << file.string() << " left as it was\n";
        return 1;
    }
    if (b.baked == 0) {
        std::cout << file.string() << ": no quads\n";
        return 0;
    }
    std::string out;
    if (scene) {
        out = "{\n  \"entities\": [\n";
        for (size_t i = 0; i < doc["entities"].size(); ++i)
            out += (i ? ",\n" : "") + entityText(doc["entities"][i], 2);
        out += "\n  ]\n}\n";
        for (auto it = doc.begin(); it != doc.end(); ++it)
            if (it.key() != "entities") {
                std::cerr << "quadbake: " << file.string() << ": key \"" << it.key()
                          << "\" beside the entities is not kept\n";
                return 1;
            }
    } else {
        out = entityText(doc, 0) + "\n";
    }
    std::ofstream(file) << out;
    std::cout << file.string() << ": " << b.baked << " quads\n";
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    std::string assets = SG_ASSET_DIR, content;
    bool shaderUv = false;
    std::vector<std::filesystem::path> files;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if ((a == "--assets" || a == "--content") && i + 1 < argc)
            (a == "--assets" ? assets : content) = argv[++i];
        else if (a == "--shader-uv")
            shaderUv = true;
        else if (!a.empty() && a[0] != '-')
            files.emplace_back(a);
        else {
            files.clear();
            break;
        }
    }
    if (files.empty()) {
        std::cerr << "usage: quadbake [--assets DIR] [--content DIR] [--shader-uv] FILE...\n";
        return 2;
    }
    sg::registerGameTypes();
    // Templates the files copy are found beside them (content/templates/NAME.json) unless told.
    sg::Content::setRoot(content.empty()
                             ? std::filesystem::absolute(files[0]).parent_path().parent_path()
                             : std::filesystem::path(content));
    sg::SpriteAtlas atlas;
    std::string why;
    if (!atlas.load(assets, why)) {
        std::cerr << "quadbake: " << why << "\n";
        return 1;
    }
    sg::SpriteLookup::use(&atlas);
    int status = 0;
    for (const auto& f : files)
        status |= bake(f, shaderUv);
    sg::SpriteLookup::use(nullptr);
    sg::Engine::reset();
    return status;
}
