#pragma once
// Meshes drawn with the scene: triangles from vertex, texture-coordinate, colour and index
// arrays, textured with the atlas page that holds a named sprite. Game code that builds
// meshes (tiled scenery quads) hands them to the drawing through a provider each frame.
#include "platform/Entity.h"
#include "platform/base/Math.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace sg {

struct Mesh {
    std::vector<Vec2> vertices; // in the owner's local space, world units
    std::vector<Vec2> uvs;      // page texture coordinates, origin bottom-left, y up
    std::vector<Color> colors;  // one per vertex; empty draws every vertex white
    std::vector<int> indices;   // triangles, three per triangle
    // Whether the arrays fit together: as many uvs (and colours, if any) as vertices, whole
    // triangles, every index inside the vertex list.
    bool valid() const;
};

struct MeshDraw {
    std::shared_ptr<const Mesh> mesh;
    Entity owner;       // transform; drawn only while it is active in the hierarchy
    std::string sprite; // its atlas page textures the mesh; empty draws untextured
    std::string sortingLayer = "Default";
    int sortingOrder = 0;
};

class MeshDraws {
  public:
    using Provider = std::function<void(std::vector<MeshDraw>& out)>;
    // Providers are asked every frame, in the order they were added; returns an id to remove.
    static int addProvider(Provider p);
    static void removeProvider(int id);
    static void collect(std::vector<MeshDraw>& out);
};

} // namespace sg
