#pragma once
// Meshes as scene data: a mesh filter holds the mesh (stored with the scene, so a mesh built by
// the authoring tools loads as it was built) and a mesh renderer draws its entity's mesh with a
// texture and a sorting place. The renderers hand their meshes to the window's drawing.
#include "platform/Component.h"
#include "platform/Reflect.h"
#include "platform/SpriteName.h"
#include "platform/base/Math.h"
#include "platform/sdl/Mesh.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace sg {

// The stored form of a mesh. Beyond what the drawing takes it keeps depth, tangents and three
// extra coordinate channels (uv2 to uv4) for a shader that tiles a sprite across a mesh; no
// shader reads them today, they travel with the mesh for the day one does.
struct MeshData {
    std::vector<Vec3> vertices; // local space, world units
    std::vector<Vec2> uvs;      // page texture coordinates, origin bottom-left, y up
    std::vector<Color> colors;  // one per vertex; empty draws white
    std::vector<int32_t> indices;
    std::vector<Vec3> tangents;
    std::vector<Vec2> uv2, uv3, uv4;
    // Bumped by whoever writes the arrays, so the drawing copy is made again.
    uint32_t revision = 0;
    void changed() { ++revision; }
    // The drawing's form: x and y of the vertices, the coordinates, colours and triangles.
    Mesh toMesh() const;
    // As Mesh::valid, and every extra channel empty or one entry a vertex.
    bool fits() const;
    static void describe(StructFields<MeshData>& f);
};

// A missing mesh is written as null and read from null.
template <> struct Codec<std::shared_ptr<MeshData>> {
    static const char* name() { return "mesh"; }
    static void read(std::shared_ptr<MeshData>& v, const nlohmann::json& j, LoadContext& c) {
        if (j.is_null()) {
            v.reset();
            return;
        }
        auto m = std::make_shared<MeshData>();
        Codec<MeshData>::read(*m, j, c);
        if (!m->fits()) c.fail("the mesh's arrays do not fit together");
        v = std::move(m);
    }
    static nlohmann::json write(const std::shared_ptr<MeshData>& v) {
        return v ? Codec<MeshData>::write(*v) : nlohmann::json(nullptr);
    }
};

class MeshFilter final : public Component {
  public:
    // Shared with whoever builds it (a tiled quad writes into the mesh its filter draws).
    std::shared_ptr<MeshData> sharedMesh;
    static void describe(TypeBuilder<MeshFilter>& t);
    // The mesh as the drawing takes it; null without a mesh. Made again only after the mesh
    // changed (MeshData::changed) or was replaced.
    std::shared_ptr<const Mesh> drawnMesh() const;

  private:
    mutable std::shared_ptr<const Mesh> drawn_;
    mutable const MeshData* drawnFrom_ = nullptr;
    mutable uint32_t drawnRevision_ = 0;
};

class MeshRenderer final : public Component {
  public:
    // Renderers naming one material share its texture (setSharedTexture).
    std::string material = "Default";
    SpriteName texture; // the atlas page holding this sprite textures the mesh; empty: none
    std::string sortingLayer = "Default";
    int sortingOrder = 0;
    static void describe(TypeBuilder<MeshRenderer>& t);
    void onCreated() override;
    void onDestroyed() override;

    // Sets the texture of this renderer's material: every live renderer naming it takes it.
    void setSharedTexture(const SpriteName& sprite);

    static void registerTypes();
    // What the enabled renderers on active entities with a mesh draw, in the order they were
    // made.
    static void collectDraws(std::vector<MeshDraw>& out);
    // Hands collectDraws to the window's drawing; returns the provider's id. Inline, so only
    // the code that draws links the drawing's provider list.
    static int connectDrawing() { return MeshDraws::addProvider(&MeshRenderer::collectDraws); }
};

} // namespace sg
