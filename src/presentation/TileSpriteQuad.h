#pragma once
// Scenery drawn as a mesh: one quad with a sprite's atlas coordinates and a vertex colour. The
// authoring tool builds it (EditorInit) and the mesh is stored with the scene on the entity's
// mesh filter; in the game the component does nothing and the entity's mesh renderer draws the
// stored mesh. The sprite's rectangle in its atlas can also go into three extra coordinate
// channels, for a shader that tiles the sprite (InitShaderUV).
#include "platform/MeshRenderer.h"
#include "platform/Reflect.h"
#include "platform/SpriteName.h"
#include "platform/base/Math.h"
#include "presentation/BaseBehaviour.h"

#include <array>
#include <memory>
#include <vector>

namespace sg {

// The four corners of one quad. Corner order, for vertices and texture coordinates alike:
// 0 bottom-left, 1 top-right, 2 bottom-right, 3 top-left.
class mQuad {
  public:
    static constexpr float kPixelsPerUnit = 100;

    std::array<Vec3, 4> localVerts{};
    Vec2 _textureSize; // pixels, times the scale factor
    Vec2 _pivot;       // pixels from the rectangle's centre to the origin, times the scale factor

    // Appends the quad's corners, coordinates (addUvs, corner order) and colours to the lists,
    // and its two triangles (0, 1, 2) and (1, 0, 3) to meshTri.
    void InitQuad(bool roll, std::vector<Vec3>& meshVerts, std::vector<Vec2>& meshUvs,
                  std::vector<int32_t>& meshTri, const std::vector<Vec2>& addUvs,
                  std::vector<Color>& meshColors, Color verColor, Vec2 textureSize, float size,
                  Vec2 pivot);
    // The corners around the origin, the pivot on it; roll turns them by +90 degrees about it.
    void initPos(bool roll);
};

class TileSpriteQuad final : public BaseBehaviour {
  public:
    SpriteName currentSprite;
    Color vertColor = Color::white();
    float spriteScaleFactor = 1;
    bool roll = false; // turned by 90 degrees: the sprite's name holds a comma
    // The mesh being built; the entity's mesh filter shares it and stores it with the scene.
    std::shared_ptr<MeshData> mesh;
    std::vector<Vec2> intUvs; // the mesh's coordinates as last built or flipped
    std::vector<Vec2> uvs;    // the sprite's atlas coordinates, corner order
    Vec2 texSize;             // the sprite's rectangle in texture pixels
    Vec2 texPivot;            // half the rectangle minus the sprite's pivot, in pixels
    MeshFilter* meshFilter = nullptr;

    std::vector<Vec3> curVerts;
    std::vector<Vec2> curUvs;
    std::vector<Color> curColors;
    std::vector<int32_t> curTri;
    std::vector<Vec3> curDirs;
    std::vector<Vec3> tempVers;
    std::vector<Vec2> tempUvs; // also the unflipped coordinates the flips start from
    std::vector<Color> tempColors;
    std::vector<int32_t> tempTri;
    std::vector<Vec3> tempDirs;

    static void describe(TypeBuilder<TileSpriteQuad>& t);

    // The authoring tool's build: a fresh mesh, then Init.
    void EditorInit();
    void Init();
    void InitQuad();
    void ChangeVertColor(Color col);
    void InitShaderUV();
    void FlipX(bool _flip);
    void FlipY(bool _flip);
    void FlipXY();
    void ResetTempUvs();

  protected:
    // The base reads at registration which of its hooks are overridden here.
    friend class BaseBehaviour;
    // The mesh was built by the authoring tool: nothing to do when the game starts.
    void mStart() override {}

  private:
    // The mesh to write: the one being built, else the one the filter holds (loaded).
    MeshData* target();
};

} // namespace sg
