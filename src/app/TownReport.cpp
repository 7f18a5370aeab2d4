/*
 * Adds the generated town to the run report, so that two runs can be compared by figures alone.
 * Placed buildings are collected and sorted once, and both the counts per kind and the fingerprint
 * come from that list. Landmark positions and the state of the map overlay are looked up in the
 * scene separately.
 */
#include "app/ReportSections.h"

#include "flow/EnumNames.h"
#include "platform/Scene.h"
#include "world/BuildPrefab.h"
#include "world/Map.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace sg {

namespace {

// FNV-1a, 64 bits: the same town gives the same value on every platform.
struct Fnv {
    uint64_t h = 14695981039346656037ull;
    void add(int64_t v) {
        for (int i = 0; i < 8; ++i) {
            // Bytes are taken lowest first by shifting, so the host's byte order has no effect.
            h ^= uint64_t(v >> (8 * i)) & 0xffu;
            h *= 1099511628211ull;
        }
    }
    void add(const std::string& s) {
        for (unsigned char ch : s) {
            h ^= ch;
            h *= 1099511628211ull;
        }
        // The length closes the string, so "ab" then "c" hashes differently from "a" then "bc".
        add(int64_t(s.size()));
    }
};

nlohmann::ordered_json landmark(const char* name) {
    Entity e = Scene::current().find(name, true);
    if (!e) return nullptr;
    Vec3 p = e.position();
    return nlohmann::ordered_json::array({p.x, p.y});
}

} // namespace

void addTownReport(nlohmann::ordered_json& r) {
    std::vector<const BuildPrefab*> placed;
    for (const BuildPrefab* b : Scene::current().findComponents<BuildPrefab>(true))
        if (b->placement >= 0) placed.push_back(b);
    // The hash depends on order, so the list may not stay as the scene returned it.
    std::sort(placed.begin(), placed.end(), [](const BuildPrefab* a, const BuildPrefab* b) {
        return a->placement < b->placement;
    });

    nlohmann::ordered_json counts = nlohmann::ordered_json::object();
    for (auto& [name, tag] : *EnumNames<BuildTag>::table()) {
        // The table drives the loop, so a kind with no building still appears, as 0.
        counts[name] =
            std::count_if(placed.begin(), placed.end(),
                          [tag = tag](const BuildPrefab* b) { return b->_BuildTag == tag; });
    }
    // Kinds, templates and positions in placement order: a different pick anywhere changes it.
    Fnv hash;
    for (const BuildPrefab* b : placed) {
        Vec3 p = b->entity().position();
        hash.add(int64_t(b->_BuildTag));
        hash.add(int64_t(b->_BuildSize));
        hash.add(b->entity().name());
        // Positions go in as whole hundredths, 3.14159 as 314.
        hash.add(std::llround(double(p.x) * 100.0));
        hash.add(std::llround(double(p.y) * 100.0));
    }
    r["buildings"] = counts;
    r["buildings_total"] = placed.size();
    // Written as text, because many JSON readers hold numbers as doubles and lose digits above
    // 2^53.
    r["town_hash"] = fmt::format("{:016x}", hash.h);
    nlohmann::ordered_json marks = nlohmann::ordered_json::object();
    for (const char* n : {"Plaza", "NextLevelAndSave", "CameraTarget_Outdoor", "Main Camera"})
        marks[n] = landmark(n);
    r["landmarks"] = marks;
    // The map overlay: null in a scene without one.
    nlohmann::ordered_json visible = nullptr;
    Scene::current().forEachEntity(
        [&](Entity e) {
            // The first Map met decides; the null check skips later ones.
            if (const Map* m = e.get<Map>(); m && visible.is_null()) visible = !m->hidden();
        },
        true);
    r["minimap_visible"] = visible;
}

} // namespace sg
