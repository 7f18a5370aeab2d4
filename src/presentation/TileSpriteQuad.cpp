/*
 * Builds a one-quad mesh from a sprite's atlas rectangle. Init looks the sprite up and derives its
 * coordinates, size and pivot; InitQuad lets mQuad append the corners to the cur lists, then
 * copies those to the temp lists and on to the mesh. The flips only rearrange intUvs, starting
 * from tempUvs, and do not touch the mesh. InitShaderUV has to be called after a flip to carry it
 * into the extra channels.
 */
#include "presentation/TileSpriteQuad.h"

#include "platform/SpriteLookup.h"
#include "platform/base/Log.h"

namespace sg {

void mQuad::InitQuad(bool roll, std::vector<Vec3>& meshVerts, std::vector<Vec2>& meshUvs,
                     std::vector<int32_t>& meshTri, const std::vector<Vec2>& addUvs,
                     std::vector<Color>& meshColors, Color verColor, Vec2 textureSize, float size,
                     Vec2 pivot) {
    // Both must be set before initPos, which reads them.
    _textureSize = textureSize * size;
    _pivot = pivot * size;
    initPos(roll);
    for (int i = 0; i < 4; ++i) {
        meshVerts.push_back(localVerts[size_t(i)]);
        meshUvs.push_back(size_t(i) < addUvs.size() ? addUvs[size_t(i)] : Vec2{});
        meshColors.push_back(verColor);
    }
    // Counted back from the end of the list, so the quad may follow others: with 4 vertices the
    // indices are 0, 1, 2, 1, 0, 3, and with 8 they are 4, 5, 6, 5, 4, 7.
    const int32_t n = int32_t(meshVerts.size());
    for (int32_t k : {n - 4, n - 3, n - 2, n - 3, n - 4, n - 1})
        meshTri.push_back(k);
}

void mQuad::initPos(bool roll) {
    static constexpr float kSigns[4][2] = {{-1, -1}, {1, 1}, {1, -1}, {-1, 1}};
    const float sx = _textureSize.x, sy = _textureSize.y;
    for (int i = 0; i < 4; ++i) {
        // A sprite 200 pixels wide spans -1 to 1 when its pivot is centred. With the pivot on its
        // left edge _pivot.x is 100 at scale 1, and the span becomes 0 to 2.
        Vec3 c{sx * kSigns[i][0] * 0.5f / kPixelsPerUnit + _pivot.x / kPixelsPerUnit,
               sy * kSigns[i][1] * 0.5f / kPixelsPerUnit + _pivot.y / kPixelsPerUnit, 0};
        // +90 degrees about the depth axis: (x, y) becomes (-y, x).
        if (roll) c = {-c.y, c.x, c.z};
        localVerts[size_t(i)] = c;
    }
}

void TileSpriteQuad::describe(TypeBuilder<TileSpriteQuad>& t) {
    describeBase(t);
    t.field("currentSprite", &TileSpriteQuad::currentSprite, AssetName{"sprite"})
        .field("vertColor", &TileSpriteQuad::vertColor, kUnit)
        .field("spriteScaleFactor", &TileSpriteQuad::spriteScaleFactor, kNonNegative)
        .field("roll", &TileSpriteQuad::roll)
        .field("intUvs", &TileSpriteQuad::intUvs)
        .field("uvs", &TileSpriteQuad::uvs)
        .field("texSize", &TileSpriteQuad::texSize)
        .field("texPivot", &TileSpriteQuad::texPivot)
        .field("tempUvs", &TileSpriteQuad::tempUvs);
}

void TileSpriteQuad::EditorInit() {
    // An entity in the scene gets a mesh of its own, never one shared with what it came from.
    if (!mesh || entity().activeInHierarchy()) mesh = std::make_shared<MeshData>();
    Init();
}

void TileSpriteQuad::Init() {
    // mQuad appends, so without clearing a second Init would stack another quad on the first.
    curVerts.clear();
    curUvs.clear();
    curColors.clear();
    curTri.clear();
    curDirs.clear();
    SpriteInfo s;
    if (currentSprite.empty() || !SpriteLookup::find(currentSprite.str(), s)) {
        log::error(" missing sprite");
        return;
    }
    if (auto* mr = get<MeshRenderer>()) mr->setSharedTexture(currentSprite);
    meshFilter = get<MeshFilter>();
    if (!meshFilter) return;
    if (!mesh) mesh = std::make_shared<MeshData>();
    // The filter shares this object, so what InitQuad writes below reaches it without another
    // assignment.
    meshFilter->sharedMesh = mesh;

    // The atlas counts rows from the top; texture coordinates count from the bottom.
    const SpriteRegion& r = s.region;
    const float W = float(s.page.width), H = float(s.page.height);
    // On a page 1024 high, a region at row 100 and 50 high gets y = 1024 - 150 = 874, its bottom
    // edge counted from below.
    const float x = float(r.x), y = H - float(r.y + r.h), w = float(r.w), h = float(r.h);
    uvs = {{x / W, y / H}, {(x + w) / W, (y + h) / H}, {(x + w) / W, y / H}, {x / W, (y + h) / H}};
    texSize = {w, h};
    texPivot = Vec2{w / 2, h / 2} - Vec2{r.pivotX * w, r.pivotY * h};
    roll = currentSprite.str().find(',') != std::string::npos;
    InitQuad();
}

void TileSpriteQuad::InitQuad() {
    mQuad q;
    q.InitQuad(roll, curVerts, curUvs, curTri, uvs, curColors, vertColor, texSize,
               spriteScaleFactor, texPivot);
    tempVers = curVerts;
    tempUvs = curUvs;
    tempColors = curColors;
    tempTri = curTri;
    tempDirs = curDirs;
    if (!mesh) mesh = std::make_shared<MeshData>();
    mesh->vertices = tempVers;
    mesh->uvs = tempUvs;
    mesh->indices = tempTri;
    mesh->colors = tempColors;
    mesh->tangents = tempDirs;
    mesh->changed();
    // A rebuild drops any earlier flip.
    intUvs = tempUvs;
}

MeshData* TileSpriteQuad::target() {
    if (mesh) return mesh.get();
    if (auto* mf = get<MeshFilter>()) return mf->sharedMesh.get();
    return nullptr;
}

// The colour is remembered even when there is no mesh yet, so a later InitQuad uses it.
void TileSpriteQuad::ChangeVertColor(Color col) {
    vertColor = col;
    MeshData* m = target();
    if (!m) return;
    m->colors.assign(m->vertices.size(), col);
    m->changed();
}

// Every vertex gets the same values, so they stay constant across the quad: uv2 is the starting
// corner, uv4 the opposite one and uv3 the span between them. After a flip the span is negative
// along the flipped axis; FlipX, for one, gives (-width, height).
void TileSpriteQuad::InitShaderUV() {
    MeshData* m = target();
    if (!m || intUvs.size() < 2) return;
    const size_t n = m->vertices.size();
    m->uv2.assign(n, intUvs[0]);
    m->uv3.assign(n, intUvs[1] - intUvs[0]);
    m->uv4.assign(n, intUvs[1]);
    m->changed();
}

void TileSpriteQuad::FlipY(bool _flip) {
    if (tempUvs.size() < 4) return;
    const auto& t = tempUvs;
    intUvs = _flip ? std::vector<Vec2>{t[3], t[2], t[1], t[0]} : tempUvs;
}

void TileSpriteQuad::FlipX(bool _flip) {
    if (tempUvs.size() < 4) return;
    const auto& t = tempUvs;
    intUvs = _flip ? std::vector<Vec2>{t[2], t[3], t[0], t[1]} : tempUvs;
}

// Calling FlipX after FlipY would start again from tempUvs and lose the vertical flip, so the
// horizontal swap is done in place. The result is {t1, t0, t3, t2}.
void TileSpriteQuad::FlipXY() {
    if (tempUvs.size() < 4) return;
    FlipY(true);
    std::swap(intUvs[0], intUvs[2]);
    std::swap(intUvs[1], intUvs[3]);
}

// Makes the current coordinates the new base: later flips start from them, and passing false to a
// flip returns here, not to the coordinates as built.
void TileSpriteQuad::ResetTempUvs() {
    tempUvs = intUvs;
}

} // namespace sg
