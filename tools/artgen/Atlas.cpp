/*
 * Turns a set of sprites into texture pages plus a JSON index. pack() decides positions from sizes
 * alone using one skyline per page, buildAtlas() copies the pixels there and extends the edges of
 * tiled sprites into the padding, and writeAtlas() encodes the pages and records every rectangle.
 * Placements keep the order of the sprite set throughout, so one index links a sprite, its size
 * and its place; the set must not change between building and writing.
 */
#include "Atlas.h"

#include "Png.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <numeric>
#include <stdexcept>

namespace sg::art {

namespace {

// One page's skyline: the top edge of what has been placed, as horizontal segments.
class Skyline {
  public:
    // Starts as one flat segment at height 0. The segments run left to right and cover the full
    // width without gaps, which find() and place() both depend on.
    explicit Skyline(int size) : size_(size), segs_{{0, 0, size}} {}

    // Lowest (then leftmost) position where a w x h box fits, or false.
    bool find(int w, int h, int& bx, int& by) const {
        // One past the page size is above any valid position, so it also serves as the mark for
        // nothing found.
        int bestY = size_ + 1, bestX = 0;
        for (size_t i = 0; i < segs_.size(); ++i) {
            int x = segs_[i].x;
            // Segments are sorted by x, so once one start is too far right all later ones are too.
            if (x + w > size_) break;
            int y = 0, remaining = w;
            for (size_t j = i; j < segs_.size() && remaining > 0; ++j) {
                // The box must clear the highest segment below it, even if that leaves a hole over
                // the lower ones.
                y = std::max(y, segs_[j].y);
                remaining -= segs_[j].w;
            }
            if (remaining > 0 || y + h > size_) continue;
            // Strictly less keeps the earlier, more leftward position when heights are equal.
            if (y < bestY) {
                bestY = y;
                bestX = x;
            }
        }
        if (bestY > size_) return false;
        bx = bestX;
        by = bestY;
        return true;
    }

    // Cuts the box's span out of the skyline and puts its lower edge in. On a page 8 wide, placing
    // 3 x 2 at (0, 0) turns {0,0,8} into {0,2,3} and {3,0,5}. Any hole under the box is lost to
    // later boxes.
    void place(int x, int y, int w, int h) {
        std::vector<Seg> out;
        for (const Seg& s : segs_) {
            int s0 = s.x, s1 = s.x + s.w;
            if (s1 <= x || s0 >= x + w) {
                out.push_back(s);
                continue;
            }
            // A segment that sticks out on either side keeps its height there; one lying wholly
            // under the box disappears.
            if (s0 < x) out.push_back({s0, s.y, x - s0});
            if (s1 > x + w) out.push_back({x + w, s.y, s1 - (x + w)});
        }
        out.push_back({x, y + h, w});
        std::sort(out.begin(), out.end(), [](const Seg& a, const Seg& b) { return a.x < b.x; });
        segs_.clear();
        // Neighbours at the same height are joined so the list stays short as boxes pile up.
        for (const Seg& s : out) {
            if (!segs_.empty() && segs_.back().y == s.y)
                segs_.back().w += s.w;
            else
                segs_.push_back(s);
        }
        used_ = std::max(used_, y + h);
    }
    int used() const { return used_; }

  private:
    struct Seg {
        int x, y, w;
    };
    int size_;
    std::vector<Seg> segs_;
    int used_ = 0;
};

// Pivots are written with four decimals, so the index reads 0.5 rather than 0.50000001.
double rounded(float v) {
    return std::round(static_cast<double>(v) * 10000.0) / 10000.0;
}

// Gives 1 for anything up to 1; 300 gives 512 and 512 stays 512.
int pow2AtLeast(int v) {
    int p = 1;
    while (p < v)
        p *= 2;
    return p;
}

} // namespace

PackResult pack(const std::vector<Rect>& sizes, int pageSize, int padding) {
    std::vector<size_t> order(sizes.size());
    std::iota(order.begin(), order.end(), 0);
    // Sorts indices rather than sizes, so each result can be written back to its sprite's own
    // slot.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        if (sizes[a].h != sizes[b].h) return sizes[a].h > sizes[b].h;
        return sizes[a].w > sizes[b].w;
    });
    PackResult r;
    r.placements.resize(sizes.size());
    std::vector<Skyline> pages;
    for (size_t i : order) {
        // Padding counts on both sides: a sprite 10 wide with padding 2 takes 14.
        int w = sizes[i].w + 2 * padding, h = sizes[i].h + 2 * padding;
        if (w > pageSize || h > pageSize)
            throw std::invalid_argument("sprite larger than an atlas page");
        int x = 0, y = 0;
        size_t p = 0;
        // Earlier pages are tried first, so small sprites can fill gaps left on pages that had no
        // room for a larger one.
        for (; p < pages.size(); ++p)
            if (pages[p].find(w, h, x, y)) break;
        if (p == pages.size()) {
            pages.emplace_back(pageSize);
            // The size check above guarantees a fit on an empty page, so the result needs no test.
            pages.back().find(w, h, x, y);
        }
        pages[p].place(x, y, w, h);
        // Moves from the corner of the padded box to the corner of the sprite's own pixels.
        r.placements[i] = {static_cast<int>(p), x + padding, y + padding};
    }
    for (size_t p = 0; p < pages.size(); ++p) {
        // A last page used down to row 300 becomes 512 high. The cap matters when pageSize is not
        // itself a power of two.
        int h = p + 1 == pages.size() ? std::min(pageSize, pow2AtLeast(pages[p].used())) : pageSize;
        r.pages.push_back({0, 0, pageSize, h});
    }
    return r;
}

Atlas buildAtlas(const SpriteSet& set, int pageSize, int padding) {
    std::vector<Rect> sizes;
    for (const Sprite& s : set.sprites())
        sizes.push_back({0, 0, s.image.width(), s.image.height()});
    PackResult pr = pack(sizes, pageSize, padding);
    Atlas atlas;
    atlas.placements = pr.placements;
    for (const Rect& p : pr.pages)
        atlas.pages.emplace_back(p.w, p.h);
    for (size_t i = 0; i < set.sprites().size(); ++i) {
        const Sprite& s = set.sprites()[i];
        const Placement& pl = pr.placements[i];
        Image& page = atlas.pages[static_cast<size_t>(pl.page)];
        copyInto(page, s.image, pl.x, pl.y);
        // Other sprites keep an empty border. A tiled one repeats its edge pixels there, so
        // filtered sampling at a seam does not mix in transparency.
        if (!s.tiled) continue;
        const int w = s.image.width(), h = s.image.height();
        // Each pass draws a ring one pixel further out. For a width of 4 and d = 1, x runs from -1
        // to 4 and is clamped to 0 to 3, so corners repeat the corner pixel. Stopping at the
        // padding keeps the rings off neighbouring sprites.
        for (int d = 1; d <= padding; ++d) {
            for (int x = -d; x < w + d; ++x) {
                int cx = std::clamp(x, 0, w - 1);
                page.set(pl.x + x, pl.y - d, s.image.get(cx, 0));
                page.set(pl.x + x, pl.y + h - 1 + d, s.image.get(cx, h - 1));
            }
            for (int y = -d; y < h + d; ++y) {
                int cy = std::clamp(y, 0, h - 1);
                page.set(pl.x - d, pl.y + y, s.image.get(0, cy));
                page.set(pl.x + w - 1 + d, pl.y + y, s.image.get(w - 1, cy));
            }
        }
    }
    return atlas;
}

void writeAtlas(const SpriteSet& set, const Atlas& atlas, const std::filesystem::path& dir) {
    std::filesystem::create_directories(dir);
    nlohmann::json index;
    index["pixelsPerUnit"] = 100;
    index["pivotOrigin"] = "bottom-left";
    nlohmann::json pages = nlohmann::json::array();
    for (size_t p = 0; p < atlas.pages.size(); ++p) {
        std::string file = "atlas_" + std::to_string(p) + ".png";
        std::vector<uint8_t> png = encodePng(atlas.pages[p]);
        // Binary mode matters: newline translation on some platforms would corrupt the PNG bytes.
        std::ofstream(dir / file, std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()),
                   static_cast<std::streamsize>(png.size()));
        pages.push_back({{"file", file},
                         {"width", atlas.pages[p].width()},
                         {"height", atlas.pages[p].height()}});
    }
    index["pages"] = pages;
    nlohmann::json sprites = nlohmann::json::object();
    std::vector<std::string> names;
    for (size_t i = 0; i < set.sprites().size(); ++i) {
        const Sprite& s = set.sprites()[i];
        const Placement& pl = atlas.placements[i];
        sprites[s.name] = {{"file", "atlas_" + std::to_string(pl.page) + ".png"},
                           {"page", pl.page},
                           {"x", pl.x},
                           {"y", pl.y},
                           {"w", s.image.width()},
                           {"h", s.image.height()},
                           {"pivot", {rounded(s.pivotX), rounded(s.pivotY)}},
                           {"tiled", s.tiled}};
        // The anchors key is created by the first anchor, so sprites without any have no such key.
        for (const Anchor& a : s.anchors)
            sprites[s.name]["anchors"][a.name] = {rounded(a.x), rounded(a.y)};
        names.push_back(s.name);
    }
    std::sort(names.begin(), names.end());
    nlohmann::json aliases = nlohmann::json::object();
    // Runs after the sprite loop because it copies the target's finished entry, anchors included.
    for (const auto& [alias, target] : set.aliases()) {
        sprites[alias] = sprites[target];
        aliases[alias] = target;
    }
    index["sprites"] = sprites;
    index["aliases"] = aliases;
    index["names"] = names;
    std::ofstream(dir / "atlas.json") << index.dump(1) << '\n';
}

} // namespace sg::art
