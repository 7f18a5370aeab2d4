/*
 * Turns the JSON atlas index into a list of pages and a map from sprite name to region, then
 * answers lookups from them. load reads the whole file into a string for parse, which replaces
 * both containers; find and uvRect read what it stored. visibleBox stands apart: it scans raw
 * pixels and uses none of that state.
 */
#include "platform/sdl/SpriteAtlas.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <sstream>

namespace sg {

bool SpriteAtlas::load(const std::string& dir, std::string& error) {
    std::ifstream in(dir + "/atlas.json");
    if (!in) {
        error = "no " + dir + "/atlas.json";
        return false;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    return parse(ss.str(), error);
}

bool SpriteAtlas::parse(const std::string& text, std::string& error) {
    pages_.clear();
    sprites_.clear();
    try {
        auto j = nlohmann::json::parse(text);
        ppu_ = j.value("pixelsPerUnit", 100.0f);
        std::map<std::string, int> pageOfFile;
        for (const auto& p : j.at("pages")) {
            AtlasPage pg{p.at("file").get<std::string>(), p.value("width", 0),
                         p.value("height", 0)};
            pageOfFile[pg.file] = int(pages_.size());
            pages_.push_back(pg);
        }
        for (auto it = j.at("sprites").begin(); it != j.at("sprites").end(); ++it) {
            const auto& s = it.value();
            SpriteRegion r;
            if (s.contains("page"))
                r.page = s["page"].get<int>();
            else if (s.contains("file") && pageOfFile.count(s["file"].get<std::string>()))
                r.page = pageOfFile[s["file"].get<std::string>()];
            r.x = s.at("x").get<int>();
            r.y = s.at("y").get<int>();
            r.w = s.at("w").get<int>();
            r.h = s.at("h").get<int>();
            if (s.contains("pivot") && s["pivot"].size() == 2) {
                r.pivotX = s["pivot"][0].get<float>();
                r.pivotY = s["pivot"][1].get<float>();
            }
            r.tiled = s.value("tiled", false);
            // uvRect indexes pages_ with this number unchecked, so one out of range must not enter
            // the map. A sprite giving neither a page nor a listed file keeps page 0.
            if (r.page < 0 || r.page >= int(pages_.size())) {
                error = "sprite \"" + it.key() + "\" names a page that is not listed";
                return false;
            }
            sprites_[it.key()] = r;
        }
    } catch (const std::exception& e) {
        error = std::string("atlas index unreadable: ") + e.what();
        pages_.clear();
        sprites_.clear();
        return false;
    }
    return true;
}

const SpriteRegion* SpriteAtlas::find(const std::string& name) const {
    auto it = sprites_.find(name);
    return it == sprites_.end() ? nullptr : &it->second;
}

bool SpriteAtlas::uvRect(const std::string& name, Vec2& uv0, Vec2& uv1) const {
    const SpriteRegion* r = find(name);
    if (!r) return false;
    const AtlasPage& p = pages_[size_t(r->page)];
    // A size absent from the index was stored as 0 and cannot be divided by.
    if (p.width <= 0 || p.height <= 0) return false;
    float W = float(p.width), H = float(p.height);
    // Index rows count down and v counts up, so the lower edge y + h gives the smaller v: on a
    // page 100 high, y = 10 and h = 20 span v 0.7 to 0.9.
    uv0 = {float(r->x) / W, 1.0f - float(r->y + r->h) / H};
    uv1 = {float(r->x + r->w) / W, 1.0f - float(r->y) / H};
    return true;
}

PixelBox visibleBox(const uint8_t* rgba, int pitch, int x, int y, int w, int h) {
    if (!rgba || w <= 0 || h <= 0) return {};
    // An inverted box: the first visible texel sets all four sides, and x1 stays -1 if there is
    // none.
    int x0 = w, y0 = h, x1 = -1, y1 = -1;
    for (int j = 0; j < h; ++j) {
        const uint8_t* row = rgba + size_t(y + j) * size_t(pitch) + size_t(x) * 4;
        for (int i = 0; i < w; ++i)
            if (row[size_t(i) * 4 + 3] != 0) {
                x0 = std::min(x0, i);
                x1 = std::max(x1, i);
                y0 = std::min(y0, j);
                y1 = std::max(y1, j);
            }
    }
    if (x1 < 0) return {};
    // Sides are inclusive, hence the + 1 in the returned size. In a region 8 wide, visible columns
    // 3 to 5 grow to 2 to 6, width 5.
    x0 = std::max(0, x0 - 1);
    y0 = std::max(0, y0 - 1);
    x1 = std::min(w - 1, x1 + 1);
    y1 = std::min(h - 1, y1 + 1);
    return {x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

} // namespace sg
