#include "platform/sdl/SceneRenderer.h"

#include "platform/Rendering.h"
#include "platform/Scene.h"
#include "platform/base/Log.h"
#include "platform/sdl/DisplayInternal.h"
#include "platform/sdl/Mesh.h"
#include "platform/sdl/Occlusion.h"
#include "platform/sdl/SortingLayers.h"
#include "platform/sdl/SpriteAtlas.h"
#include "platform/sdl/TextRenderer.h"

#include <SDL2/SDL_image.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <typeinfo>
#include <vector>

namespace sg {

namespace {

// A renderer's placement in world space: its entity's transform as origin and axes.
struct Frame2 {
    Vec2 o, ax, ay;
    Vec2 apply(float x, float y) const { return o + ax * x + ay * y; }
};
Frame2 frameOf(Entity e) {
    Vec2 o = e.transformPoint({0, 0});
    return {o, e.transformPoint({1, 0}) - o, e.transformPoint({0, 1}) - o};
}
// A child's placement from its parent's and its own position, rotation and scale, as the
// entity's transform composes them: the walk over the tree carries each level down once
// instead of climbing back to the root for every renderer.
Frame2 childFrame(const Frame2& parent, const EntityData& d) {
    float cs = 1, sn = 0;
    if (d.lrot != 0) {
        float r = d.lrot * kDeg2Rad;
        cs = std::cos(r);
        sn = std::sin(r);
    }
    const Vec2 ax{cs * d.lscale.x, sn * d.lscale.x}, ay{-sn * d.lscale.y, cs * d.lscale.y};
    return {parent.apply(d.lpos.x, d.lpos.y), parent.ax * ax.x + parent.ay * ax.y,
            parent.ax * ay.x + parent.ay * ay.y};
}
const Frame2 kWorld{{0, 0}, {1, 0}, {0, 1}};

// World to screen pixels for one camera.
struct View {
    Vec2 centre;
    float ppu = 100; // screen pixels per world unit
    float w = 0, h = 0;
    Color tint{1, 1, 1, 1};
    SDL_FPoint toScreen(Vec2 p) const {
        return {(p.x - centre.x) * ppu + w * 0.5f, h * 0.5f - (p.y - centre.y) * ppu};
    }
};

SDL_Color toSdl(Color c) {
    auto b = [](float v) { return Uint8(std::lround(clampf(v, 0, 1) * 255.0f)); };
    return {b(c.r), b(c.g), b(c.b), b(c.a)};
}
Color mul(Color a, Color b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

enum class Kind { Sprite, Text, Mesh };
struct Item {
    DrawKey key;
    Kind kind;
    Component* comp = nullptr; // sprite renderer or text mesh
    size_t mesh = 0;           // index into the frame's mesh draws
    Frame2 frame;              // a sprite's or text's placement in the world
};
// Where an entity keeps its renderers among its components, as of its subtree's last change
// and its component count: the walk then reads only the renderers, not every component of
// every entity (a zombie's body holds a dozen that draw nothing). Component lists change
// only with a change of the subtree (adding, destroying) or of their length (freeing), so
// while both hold the positions do.
struct OwnRenderers {
    static constexpr uint8_t kMany = 0xff; // more than fit: look through the list
    EntityId id;
    uint64_t gen = 0;
    uint32_t comps = 0;
    uint8_t n = 0;
    uint8_t at[3] = {};
    uint8_t text = 0; // bit k: at[k] is a text mesh, else a sprite renderer
};

// An entity still to be walked, with its parent's placement and depth.
struct Pending {
    EntityId id;
    float z;
    Frame2 parent;
};

// Triangles collected while the texture stays the same, sent in one geometry call.
class Batch {
  public:
    void begin(SDL_Renderer* r, int* counter) {
        r_ = r;
        counter_ = counter;
        tex_ = nullptr;
        opaque_ = false;
        v_.clear();
        i_.clear();
    }
    // opaque: every pixel drawn is the texture's own at full alpha (a solid region at full
    // alpha), so blending would give the same picture; the rasteriser skips it.
    void use(SDL_Texture* t, bool opaque = false) {
        if (t != tex_ || opaque != opaque_) flush();
        tex_ = t;
        opaque_ = opaque && t;
    }
    int base() const { return int(v_.size()); }
    void vertex(SDL_FPoint p, SDL_Color c, float u, float v) { v_.push_back({p, c, {u, v}}); }
    void index(int i) { i_.push_back(i); }
    void quad(int b) {
        for (int k : {0, 1, 2, 2, 3, 0})
            i_.push_back(b + k);
    }
    void flush() {
        if (!i_.empty()) {
            // The blend mode goes with the call into SDL's queue.
            if (opaque_) SDL_SetTextureBlendMode(tex_, SDL_BLENDMODE_NONE);
            SDL_RenderGeometry(r_, tex_, v_.data(), int(v_.size()), i_.data(), int(i_.size()));
            if (opaque_) SDL_SetTextureBlendMode(tex_, SDL_BLENDMODE_BLEND);
            ++*counter_;
        }
        v_.clear();
        i_.clear();
    }

  private:
    SDL_Renderer* r_ = nullptr;
    SDL_Texture* tex_ = nullptr;
    bool opaque_ = false;
    int* counter_ = nullptr;
    std::vector<SDL_Vertex> v_;
    std::vector<int> i_;
};

struct State {
    bool open = false;
    std::string assetDir;
    SpriteAtlas atlas;
    // Per atlas page: the texture holding it and where it sits in that texture. Pages share
    // one texture when they fit, so a scene never breaks a batch to change page.
    struct Page {
        SDL_Texture* texture = nullptr;
        int offsetY = 0;
        float texW = 1, texH = 1;
    };
    std::vector<Page> pages;
    std::vector<SDL_Texture*> textures; // owned
    TextRenderer text;
    SceneRenderer::Stats stats;
    std::set<std::string> missing;
    // Atlas region of each sprite name by its number, found on first sight: the draw never
    // looks a name up (kUnseen: not looked up yet; null: missing from the atlas).
    std::vector<const SpriteRegion*> regions;
    Batch batch;
    Occluders occluders; // of the list being drawn
    size_t at = 0;       // the place in that list of the piece being drawn
    // Reused every frame.
    std::vector<Item> world, ui, sorted;
    std::vector<DrawKey> keys;
    std::vector<uint32_t> order;
    std::vector<MeshDraw> meshes;
    std::vector<Pending> stack;
    std::vector<OwnRenderers> own; // by entity slot
    long long frames = 0;
};
State& st() {
    static State s;
    return s;
}

bool offScreen(const SDL_FPoint* p, int n, const View& v) {
    float x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
    for (int i = 1; i < n; ++i) {
        x0 = std::min(x0, p[i].x);
        x1 = std::max(x1, p[i].x);
        y0 = std::min(y0, p[i].y);
        y1 = std::max(y1, p[i].y);
    }
    return x1 < 0 || y1 < 0 || x0 > v.w || y0 > v.h;
}

ScreenBox boxOf(const SDL_FPoint* p, int n) {
    ScreenBox b{p[0].x, p[0].y, p[0].x, p[0].y};
    for (int i = 1; i < n; ++i) {
        b.x0 = std::min(b.x0, p[i].x);
        b.x1 = std::max(b.x1, p[i].x);
        b.y0 = std::min(b.y0, p[i].y);
        b.y1 = std::max(b.y1, p[i].y);
    }
    return b;
}

TextAlign alignOf(const std::string& a) {
    if (a == "Left") return TextAlign::Left;
    if (a == "Right") return TextAlign::Right;
    return TextAlign::Center;
}

// The inverse of a placement's axes; false when they are degenerate (a zero scale).
bool toLocal(const Frame2& f, Vec2 world, Vec2& local) {
    float det = f.ax.x * f.ay.y - f.ay.x * f.ax.y;
    if (std::fabs(det) < 1e-12f) return false;
    Vec2 d = world - f.o;
    local = {(d.x * f.ay.y - f.ay.x * d.y) / det, (f.ax.x * d.y - d.x * f.ax.y) / det};
    return true;
}

const SpriteRegion kUnseenRegion{};
const SpriteRegion* const kUnseen = &kUnseenRegion;

const SpriteRegion* regionOf(SpriteName name) {
    State& s = st();
    if (name.id() >= s.regions.size()) s.regions.resize(SpriteName::count(), kUnseen);
    const SpriteRegion*& r = s.regions[name.id()];
    if (r == kUnseen) r = s.atlas.find(name.str());
    return r;
}

// A view can hold only so many tiles of a tiled sprite; more means a degenerate placement,
// and nothing of it is drawn.
constexpr long kMaxTiles = 40000;

// A sprite's rectangle in its local units and where its picture lies in the texture.
struct SpriteShape {
    const SpriteRegion* reg = nullptr;
    SDL_Texture* tex = nullptr;
    float tw = 0.4f, th = 0.4f; // one picture (a tile), local units
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
    float sw = 0, sh = 0, l = 0, r = 0, b = 0, t = 0; // the drawn size and its edges
    float mx = 1;                                     // -1: mirrored about the pivot
    SDL_FPoint whole[4];                              // the corners on screen
};

SpriteShape shapeOf(const SpriteRenderer& sr, const Frame2& f, const View& v) {
    State& s = st();
    SpriteShape k;
    k.reg = regionOf(sr.sprite);
    const State::Page* pg = k.reg ? &s.pages[size_t(k.reg->page)] : nullptr;
    k.tex = pg ? pg->texture : nullptr;
    float px = 0.5f, py = 0.5f;
    if (k.tex) {
        const SpriteRegion* reg = k.reg;
        k.tw = float(reg->w) / s.atlas.pixelsPerUnit();
        k.th = float(reg->h) / s.atlas.pixelsPerUnit();
        px = reg->pivotX;
        py = reg->pivotY;
        k.u0 = float(reg->x) / pg->texW;
        k.u1 = float(reg->x + reg->w) / pg->texW;
        k.v0 = float(reg->y + pg->offsetY) / pg->texH;
        k.v1 = float(reg->y + reg->h + pg->offsetY) / pg->texH;
    }
    k.sw = sr.size.x > 0 ? sr.size.x : k.tw;
    k.sh = sr.size.y > 0 ? sr.size.y : k.th;
    k.l = -px * k.sw;
    k.r = k.l + k.sw;
    k.b = -py * k.sh;
    k.t = k.b + k.sh;
    // A picture drawn whole is cut to the part of it that can show: the rasteriser pays for
    // every pixel a quad covers, transparent or not. Tiles repeat edge to edge and stay whole.
    if (k.tex && !k.reg->tiled && k.reg->vw > 0) {
        const SpriteRegion* reg = k.reg;
        const float fw = float(reg->w), fh = float(reg->h);
        const float l = k.l, t = k.t;
        k.l = l + k.sw * float(reg->vx) / fw;
        k.r = l + k.sw * float(reg->vx + reg->vw) / fw;
        k.t = t - k.sh * float(reg->vy) / fh;
        k.b = t - k.sh * float(reg->vy + reg->vh) / fh;
        k.u0 = float(reg->x + reg->vx) / pg->texW;
        k.u1 = float(reg->x + reg->vx + reg->vw) / pg->texW;
        k.v0 = float(reg->y + reg->vy + pg->offsetY) / pg->texH;
        k.v1 = float(reg->y + reg->vy + reg->vh + pg->offsetY) / pg->texH;
    }
    k.mx = sr.flipX ? -1.0f : 1.0f;
    k.whole[0] = v.toScreen(f.apply(k.mx * k.l, k.t));
    k.whole[1] = v.toScreen(f.apply(k.mx * k.r, k.t));
    k.whole[2] = v.toScreen(f.apply(k.mx * k.r, k.b));
    k.whole[3] = v.toScreen(f.apply(k.mx * k.l, k.b));
    return k;
}

SDL_Color colourOf(const SpriteRenderer& sr, bool textured, const View& v) {
    Color c = textured ? sr.color : Color{1, 0, 1, 1};
    if (sr.material == "Tint") c = mul(c, SceneRenderer::kTintMaterial);
    return toSdl(mul(c, v.tint));
}

void drawSprite(const SpriteRenderer& sr, const Frame2& f, const View& v) {
    State& s = st();
    const SpriteShape k = shapeOf(sr, f, v);
    const SpriteRegion* reg = k.reg;
    SDL_Texture* tex = k.tex;
    const float tw = k.tw, th = k.th, u0 = k.u0, v0 = k.v0, u1 = k.u1, v1 = k.v1;
    const float sw = k.sw, sh = k.sh, l = k.l, r = k.r, b = k.b, t = k.t, mx = k.mx;
    if (!tex) {
        // Missing from the atlas: a magenta square where the sprite should be.
        if (s.missing.insert(sr.sprite).second)
            log::warn("sprite \"{}\" is not in the atlas; drawn as a magenta square",
                      sr.sprite.str());
        ++s.stats.placeholders;
    }
    const SDL_Color col = colourOf(sr, tex != nullptr, v);
    // Nothing to see: fully transparent (a fade at rest), off screen or under something solid.
    if (col.a == 0 || offScreen(k.whole, 4, v) || s.occluders.hides(boxOf(k.whole, 4), s.at)) {
        ++s.stats.culled;
        return;
    }
    s.batch.use(tex, reg && reg->solid && col.a == 255);
    auto quad = [&](float x0, float y0, float x1, float y1, float ua, float va, float ub,
                    float vb) {
        const SDL_FPoint p[4] = {v.toScreen(f.apply(mx * x0, y1)), v.toScreen(f.apply(mx * x1, y1)),
                                 v.toScreen(f.apply(mx * x1, y0)),
                                 v.toScreen(f.apply(mx * x0, y0))};
        if (s.occluders.hides(boxOf(p, 4), s.at)) return;
        int base = s.batch.base();
        s.batch.vertex(p[0], col, ua, va);
        s.batch.vertex(p[1], col, ub, va);
        s.batch.vertex(p[2], col, ub, vb);
        s.batch.vertex(p[3], col, ua, vb);
        s.batch.quad(base);
    };
    bool tile = reg && reg->tiled && (sw > tw * 1.001f || sh > th * 1.001f);
    if (!tile) {
        // One quad: its corners are the shape's, already placed and found in view.
        const int base = s.batch.base();
        s.batch.vertex(k.whole[0], col, u0, v0);
        s.batch.vertex(k.whole[1], col, u1, v0);
        s.batch.vertex(k.whole[2], col, u1, v1);
        s.batch.vertex(k.whole[3], col, u0, v1);
        s.batch.quad(base);
        ++s.stats.sprites;
        return;
    }
    // A tiled sprite given a larger size repeats from its bottom-left corner; only the tiles in
    // view are made, the last row and column cut to the size.
    float vl = 1e30f, vr = -1e30f, vb = 1e30f, vt = -1e30f;
    const Vec2 corners[4] = {{0, 0}, {v.w, 0}, {v.w, v.h}, {0, v.h}};
    for (Vec2 sc : corners) {
        Vec2 world{v.centre.x + (sc.x - v.w * 0.5f) / v.ppu,
                   v.centre.y + (v.h * 0.5f - sc.y) / v.ppu};
        Vec2 lp;
        if (!toLocal(f, world, lp)) return;
        lp.x *= mx;
        vl = std::min(vl, lp.x);
        vr = std::max(vr, lp.x);
        vb = std::min(vb, lp.y);
        vt = std::max(vt, lp.y);
    }
    int i0 = std::max(0, int(std::floor((vl - l) / tw)));
    int i1 = std::min(int(std::ceil(sw / tw)) - 1, int(std::floor((vr - l) / tw)));
    int j0 = std::max(0, int(std::floor((vb - b) / th)));
    int j1 = std::min(int(std::ceil(sh / th)) - 1, int(std::floor((vt - b) / th)));
    if (i1 < i0 || j1 < j0 || (long(i1 - i0) + 1) * (long(j1 - j0) + 1) > kMaxTiles) return;
    for (int j = j0; j <= j1; ++j) {
        float y0 = b + float(j) * th, y1 = std::min(t, y0 + th);
        float vTop = v1 - (v1 - v0) * (y1 - y0) / th; // a cut tile keeps its lower part
        for (int i = i0; i <= i1; ++i) {
            float x0 = l + float(i) * tw, x1 = std::min(r, x0 + tw);
            quad(x0, y0, x1, y1, u0, vTop, u0 + (u1 - u0) * (x1 - x0) / tw, v1);
        }
    }
    ++s.stats.sprites;
}

void drawText(const TextMesh& tm, const Frame2& f, const View& v) {
    State& s = st();
    // The text is made at the size it shows on screen, so it stays sharp at any zoom.
    float em = float(tm.fontSize) * tm.characterSize; // local units
    float pxf = em * f.ay.magnitude() * v.ppu;
    int px = int(std::lround(pxf));
    if (px < 2) return;
    SDL_Color col = toSdl(mul(tm.color, v.tint));
    if (col.a == 0) return;
    const std::string& glyphs = tm.material == "Default" ? tm.font : tm.material;
    const TextImage* img = s.text.image(tm.text, glyphs, px, tm.bold, alignOf(tm.alignment));
    if (!img) return;
    float unit = em / float(px); // local units per picture pixel
    float w = float(img->width) * unit, h = float(img->height) * unit;
    const std::string& a = tm.anchor;
    float left = a.find("Left") != std::string::npos    ? 0
                 : a.find("Right") != std::string::npos ? -w
                                                        : -w * 0.5f;
    float top = a.find("Upper") != std::string::npos   ? 0
                : a.find("Lower") != std::string::npos ? h
                                                       : h * 0.5f;
    SDL_FPoint p[4] = {v.toScreen(f.apply(left, top)), v.toScreen(f.apply(left + w, top)),
                       v.toScreen(f.apply(left + w, top - h)), v.toScreen(f.apply(left, top - h))};
    if (offScreen(p, 4, v) || s.occluders.hides(boxOf(p, 4), s.at)) {
        ++s.stats.culled;
        return;
    }
    s.batch.use(img->texture);
    int base = s.batch.base();
    s.batch.vertex(p[0], col, 0, 0);
    s.batch.vertex(p[1], col, 1, 0);
    s.batch.vertex(p[2], col, 1, 1);
    s.batch.vertex(p[3], col, 0, 1);
    s.batch.quad(base);
    ++s.stats.texts;
}

void drawMesh(const MeshDraw& md, const View& v) {
    State& s = st();
    const Mesh& m = *md.mesh;
    if (m.vertices.empty()) return;
    SDL_Texture* tex = nullptr;
    // Page texture coordinates to the coordinates of the texture that holds the page.
    float su = 1, sv = 1, ov = 0;
    if (!md.sprite.empty()) {
        const SpriteRegion* reg = s.atlas.find(md.sprite);
        if (reg) {
            const State::Page& pg = s.pages[size_t(reg->page)];
            const AtlasPage& ap = s.atlas.pages()[size_t(reg->page)];
            tex = pg.texture;
            su = float(ap.width) / pg.texW;
            sv = float(ap.height) / pg.texH;
            ov = float(pg.offsetY) / pg.texH;
        }
        if (!tex && s.missing.insert(md.sprite).second)
            log::warn("mesh sprite \"{}\" is not in the atlas; drawn untextured", md.sprite);
    }
    Frame2 f = frameOf(md.owner);
    thread_local std::vector<SDL_FPoint> pts;
    pts.resize(m.vertices.size());
    for (size_t i = 0; i < m.vertices.size(); ++i)
        pts[i] = v.toScreen(f.apply(m.vertices[i].x, m.vertices[i].y));
    if (offScreen(pts.data(), int(pts.size()), v) ||
        s.occluders.hides(boxOf(pts.data(), int(pts.size())), s.at)) {
        ++s.stats.culled;
        return;
    }
    s.batch.use(tex);
    int base = s.batch.base();
    for (size_t i = 0; i < pts.size(); ++i) {
        Color c = m.colors.empty() ? Color{1, 1, 1, 1} : m.colors[i];
        s.batch.vertex(pts[i], toSdl(mul(c, v.tint)), m.uvs[i].x * su,
                       ov + (1.0f - m.uvs[i].y) * sv);
    }
    for (int i : m.indices)
        s.batch.index(base + i);
    ++s.stats.meshes;
}

// A sprite the walk need not list (see surelyOutside). Tiled sprites are left to the draw.
bool spriteOutside(const SpriteRenderer& sr, const Frame2& f, const WorldRect& v) {
    const SpriteRegion* reg = regionOf(sr.sprite);
    if (!reg || reg->tiled) return false;
    const float ppu = st().atlas.pixelsPerUnit();
    const float w = sr.size.x > 0 ? sr.size.x : float(reg->w) / ppu;
    const float h = sr.size.y > 0 ? sr.size.y : float(reg->h) / ppu;
    return surelyOutside(f.o, f.ax, f.ay, w, h, reg->pivotX, reg->pivotY, v);
}

// In draw order, back to front.
void sortByKey(std::vector<Item>& items) {
    State& s = st();
    s.keys.resize(items.size());
    for (size_t i = 0; i < items.size(); ++i)
        s.keys[i] = items[i].key;
    sortDrawOrder(s.keys, s.order);
    s.sorted.resize(items.size());
    for (size_t i = 0; i < items.size(); ++i)
        s.sorted[i] = items[s.order[i]];
    items.swap(s.sorted);
}

View viewOf(const Camera* cam, int w, int h, bool world) {
    View v;
    v.w = float(w);
    v.h = float(h);
    if (cam) {
        Vec3 p = cam->entity().position();
        v.centre = p.xy();
        float ortho = cam->orthographicSize > 1e-4f ? cam->orthographicSize : 1e-4f;
        v.ppu = float(h) / (2.0f * ortho);
        if (world) v.tint = cam->tint;
    }
    return v;
}

void clearWith(SDL_Renderer* r, Color c) {
    SDL_Color k = toSdl(c);
    SDL_SetRenderDrawColor(r, k.r, k.g, k.b, 255);
    SDL_RenderClear(r);
}

// The solid sprites of a list, by their places in it (see Occlusion.h).
void findOccluders(const std::vector<Item>& items, const View& v) {
    State& s = st();
    s.occluders.clear();
    for (size_t i = 0; i < items.size(); ++i) {
        const Item& it = items[i];
        if (it.kind != Kind::Sprite) continue;
        const auto& sr = *static_cast<const SpriteRenderer*>(it.comp);
        const SpriteRegion* reg = regionOf(sr.sprite);
        // Unrotated and unsheared: its screen box is what it covers.
        if (!reg || !reg->solid || it.frame.ax.y != 0 || it.frame.ay.x != 0) continue;
        const SpriteShape k = shapeOf(sr, it.frame, v);
        if (!k.tex || colourOf(sr, true, v).a != 255) continue;
        ScreenBox b = boxOf(k.whole, 4);
        b = {std::max(b.x0, 0.0f), std::max(b.y0, 0.0f), std::min(b.x1, v.w), std::min(b.y1, v.h)};
        if (reg->tiled) {
            // Too many tiles in view and it draws nothing (see drawSprite).
            const float tile =
                std::fabs(it.frame.ax.x * it.frame.ay.y) * k.tw * k.th * v.ppu * v.ppu;
            if (!(tile > 0) || (b.x1 - b.x0) * (b.y1 - b.y0) > tile * float(kMaxTiles) * 0.25f)
                continue;
        }
        s.occluders.add(b, i);
    }
    s.occluders.seal();
}

void drawList(const std::vector<Item>& items, const View& v) {
    findOccluders(items, v);
    for (size_t i = 0; i < items.size(); ++i) {
        const Item& it = items[i];
        st().at = i;
        switch (it.kind) {
        case Kind::Sprite:
            drawSprite(*static_cast<const SpriteRenderer*>(it.comp), it.frame, v);
            break;
        case Kind::Text:
            drawText(*static_cast<const TextMesh*>(it.comp), it.frame, v);
            break;
        case Kind::Mesh:
            drawMesh(st().meshes[it.mesh], v);
            break;
        }
    }
    st().batch.flush();
    st().occluders.clear();
}

SDL_Texture* makeTexture(SDL_Renderer* r, SDL_Surface* surf) {
    SDL_Texture* t = SDL_CreateTextureFromSurface(r, surf);
    if (!t) return nullptr;
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    st().textures.push_back(t);
    return t;
}

void loadPages(SDL_Renderer* r, const std::string& dir) {
    State& s = st();
    const auto& pages = s.atlas.pages();
    s.pages.assign(pages.size(), {});
    std::vector<SDL_Surface*> surfs(pages.size(), nullptr);
    int w = 0, h = 0;
    for (size_t i = 0; i < pages.size(); ++i) {
        std::string path = dir + "/" + pages[i].file;
        SDL_Surface* raw = IMG_Load(path.c_str());
        if (!raw) {
            log::warn("atlas page {} not loaded: {}", path, IMG_GetError());
            continue;
        }
        surfs[i] = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(raw);
        if (!surfs[i]) continue;
        w = std::max(w, surfs[i]->w);
        h += surfs[i]->h;
    }
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(r, &info);
    bool stack = pages.size() > 1 && w > 0 &&
                 (info.max_texture_width == 0 || w <= info.max_texture_width) &&
                 (info.max_texture_height == 0 || h <= info.max_texture_height);
    SDL_Surface* all =
        stack ? SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32) : nullptr;
    if (all) {
        SDL_FillRect(all, nullptr, 0);
        int y = 0;
        for (size_t i = 0; i < surfs.size(); ++i) {
            if (!surfs[i]) continue;
            SDL_SetSurfaceBlendMode(surfs[i], SDL_BLENDMODE_NONE);
            SDL_Rect dst{0, y, surfs[i]->w, surfs[i]->h};
            SDL_BlitSurface(surfs[i], nullptr, all, &dst);
            s.pages[i].offsetY = y;
            y += surfs[i]->h;
        }
        SDL_Texture* t = makeTexture(r, all);
        for (size_t i = 0; i < surfs.size(); ++i)
            if (surfs[i]) s.pages[i] = {t, s.pages[i].offsetY, float(w), float(h)};
        SDL_FreeSurface(all);
        if (!t) log::warn("atlas texture not made: {}", SDL_GetError());
    } else {
        for (size_t i = 0; i < surfs.size(); ++i) {
            if (!surfs[i]) continue;
            SDL_Texture* t = makeTexture(r, surfs[i]);
            if (!t) log::warn("atlas page {} not made: {}", pages[i].file, SDL_GetError());
            s.pages[i] = {t, 0, float(surfs[i]->w), float(surfs[i]->h)};
        }
    }
    s.atlas.markSolid([&](const SpriteRegion& reg) {
        const SDL_Surface* p = surfs[size_t(reg.page)];
        return p && solidRegion(static_cast<const uint8_t*>(p->pixels), p->pitch, p->w, p->h, reg.x,
                                reg.y, reg.w, reg.h);
    });
    s.atlas.markVisible([&](const SpriteRegion& reg) {
        const SDL_Surface* p = surfs[size_t(reg.page)];
        if (!p || reg.x < 0 || reg.y < 0 || reg.x + reg.w > p->w || reg.y + reg.h > p->h)
            return PixelBox{};
        return visibleBox(static_cast<const uint8_t*>(p->pixels), p->pitch, reg.x, reg.y, reg.w,
                          reg.h);
    });
    for (SDL_Surface* x : surfs)
        if (x) SDL_FreeSurface(x);
}

} // namespace

bool SceneRenderer::open(const std::string& assetDir, const FontFile& font, std::string& error) {
    State& s = st();
    if (s.open) return true;
    SDL_Renderer* r = sdl::renderer();
    if (!r) {
        error = "no window to draw in";
        return false;
    }
    if (!s.text.open(r, font.path, font.index, assetDir, error)) return false;
    s.assetDir = assetDir;
    std::string why;
    if (!s.atlas.load(assetDir, why))
        log::warn("sprite atlas not loaded ({}); every sprite draws as a magenta square", why);
    loadPages(r, assetDir);
    s.missing.clear();
    s.regions.clear();
    s.open = true;
    return true;
}

void SceneRenderer::close() {
    State& s = st();
    for (SDL_Texture* t : s.textures)
        SDL_DestroyTexture(t);
    s.textures.clear();
    s.pages.clear();
    s.text.close();
    s.open = false;
}

bool SceneRenderer::isOpen() {
    return st().open;
}

const SpriteAtlas& SceneRenderer::atlas() {
    return st().atlas;
}

const SceneRenderer::Stats& SceneRenderer::lastFrame() {
    return st().stats;
}

void SceneRenderer::draw() {
    State& s = st();
    SDL_Renderer* r = sdl::renderer();
    if (!s.open || !r) return;
    s.stats = {};
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(r, &w, &h);

    // Gather what is visible, split by the camera that draws it.
    s.world.clear();
    s.ui.clear();
    s.meshes.clear();
    Scene& scene = Scene::current();
    Camera* mainCam = Camera::main();
    if (mainCam && !mainCam->isActiveAndEnabled()) mainCam = nullptr;
    // What the main camera shows, with a pixel to spare for rounding.
    WorldRect shown{-1e30f, -1e30f, 1e30f, 1e30f};
    if (mainCam) {
        const View v = viewOf(mainCam, w, h, true);
        const float hw = (v.w * 0.5f + 1) / v.ppu, hh = (v.h * 0.5f + 1) / v.ppu;
        shown = {v.centre.x - hw, v.centre.y - hh, v.centre.x + hw, v.centre.y + hh};
    }
    unsigned seq = 0;
    // Walk the entity tree (authoring order), skipping inactive subtrees: entity component
    // lists only ever hold live components.
    std::vector<Pending>& stack = s.stack;
    stack.clear();
    for (auto k = scene.roots().rbegin(); k != scene.roots().rend(); ++k)
        stack.push_back({*k, 0, kWorld});
    while (!stack.empty()) {
        const Pending at = stack.back();
        stack.pop_back();
        const EntityData* d = scene.data(at.id);
        if (!d || d->destroyed || !d->activeSelf) continue;
        const Frame2 frame = childFrame(at.parent, *d);
        const float z = at.z + d->lpos.z;
        if (at.id.index >= s.own.size()) s.own.resize(size_t(at.id.index) + 1024);
        OwnRenderers& own = s.own[at.id.index];
        if (own.id != at.id || own.gen != d->subtreeGen || own.comps != d->comps.size()) {
            own = {at.id, d->subtreeGen, uint32_t(d->comps.size()), 0, {}, 0};
            for (size_t k = 0; k < d->comps.size() && own.n != OwnRenderers::kMany; ++k) {
                const Component& c = *d->comps[k];
                const std::type_info& t = typeid(c);
                if (t != typeid(SpriteRenderer) && t != typeid(TextMesh)) continue;
                if (own.n == std::size(own.at) || k > 0xfe) {
                    own.n = OwnRenderers::kMany;
                    break;
                }
                if (t == typeid(TextMesh)) own.text |= uint8_t(1u << own.n);
                own.at[own.n++] = uint8_t(k);
            }
        }
        const bool many = own.n == OwnRenderers::kMany;
        const size_t count = many ? d->comps.size() : own.n;
        for (size_t k = 0; k < count; ++k) {
            Component* c = d->comps[many ? k : own.at[k]];
            const std::string* layer;
            int order;
            Kind kind;
            const std::type_info& t = many                ? typeid(*c)
                                      : own.text >> k & 1 ? typeid(TextMesh)
                                                          : typeid(SpriteRenderer);
            if (t == typeid(SpriteRenderer)) {
                auto* sr = static_cast<SpriteRenderer*>(c);
                if (sr->sprite.empty()) continue;
                layer = &sr->sortingLayer;
                order = sr->sortingOrder;
                kind = Kind::Sprite;
            } else if (t == typeid(TextMesh)) {
                auto* tm = static_cast<TextMesh*>(c);
                if (tm->text.empty() || tm->color.a <= 0) continue;
                layer = &tm->sortingLayer;
                order = tm->sortingOrder;
                kind = Kind::Text;
            } else {
                continue;
            }
            if (!c->alive() || !c->enabled()) continue;
            const bool ui = SortingLayers::isInterface(*layer);
            if (!ui && kind == Kind::Sprite &&
                spriteOutside(*static_cast<SpriteRenderer*>(c), frame, shown)) {
                ++s.stats.culled;
                ++seq;
                continue;
            }
            Item it{{SortingLayers::order(*layer), order, z, ++seq}, kind, c, 0, frame};
            (ui ? s.ui : s.world).push_back(it);
        }
        for (auto k = d->children.rbegin(); k != d->children.rend(); ++k)
            stack.push_back({*k, z, frame});
    }
    MeshDraws::collect(s.meshes);
    for (size_t i = 0; i < s.meshes.size(); ++i) {
        const MeshDraw& md = s.meshes[i];
        if (!md.mesh || !md.mesh->valid() || !md.owner.activeInHierarchy()) continue;
        Item it{
            {SortingLayers::order(md.sortingLayer), md.sortingOrder, md.owner.position().z, ++seq},
            Kind::Mesh,
            nullptr,
            i,
            {}};
        (SortingLayers::isInterface(md.sortingLayer) ? s.ui : s.world).push_back(it);
    }
    sortByKey(s.world);
    sortByKey(s.ui);

    Camera* uiCam = nullptr;
    if (Entity e = scene.find("UICamera")) uiCam = e.get<Camera>();
    if (uiCam && !uiCam->isActiveAndEnabled()) uiCam = nullptr;

    s.batch.begin(r, &s.stats.batches);
    if (mainCam) {
        // The day-night tint darkens the background with the world.
        if (mainCam->clear) clearWith(r, mul(mainCam->background, mainCam->tint));
        drawList(s.world, viewOf(mainCam, w, h, true));
    } else {
        clearWith(r, {0, 0, 0, 1});
    }
    // Without an interface camera the interface is drawn through the main camera.
    const Camera* uiView = uiCam ? uiCam : mainCam;
    if (uiView) {
        if (uiCam && uiCam->clear) clearWith(r, uiCam->background);
        drawList(s.ui, viewOf(uiView, w, h, false));
    }
    s.text.endFrame();
    s.stats.textPictures = s.text.madeCount();
    if (++s.frames % 600 == 0)
        log::debug("drawing: {} sprites, {} texts, {} meshes, {} culled, {} batches",
                   s.stats.sprites, s.stats.texts, s.stats.meshes, s.stats.culled, s.stats.batches);
}

} // namespace sg
