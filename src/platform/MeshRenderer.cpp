/*
 * Turns the scene's mesh components into a flat list of draws. Renderers enter a static list when
 * created and leave it when destroyed; collectDraws walks that list and asks the mesh filter on
 * the same entity for its drawing copy. The filter keeps that copy until the stored mesh is
 * replaced or its revision moves on, so code that writes the arrays in place has to call
 * changed(). Renderers naming one material can be given a texture together.
 */
#include "platform/MeshRenderer.h"

#include "platform/Entity.h"
#include "platform/Rendering.h"

#include <algorithm>

namespace sg {

namespace {
constexpr Range kSortingOrders = between(-32768, 32767); // 16 bits in the draw key

// Live renderers in the order they were made: the draw order among equal sorting keys.
std::vector<Ref<MeshRenderer>>& liveRenderers() {
    static std::vector<Ref<MeshRenderer>> v;
    return v;
}
} // namespace

void MeshData::describe(StructFields<MeshData>& f) {
    f.field("vertices", &MeshData::vertices)
        .field("uvs", &MeshData::uvs)
        .field("colors", &MeshData::colors)
        .field("indices", &MeshData::indices)
        .field("tangents", &MeshData::tangents)
        .field("uv2", &MeshData::uv2)
        .field("uv3", &MeshData::uv3)
        .field("uv4", &MeshData::uv4);
}

// Copies without checking anything, so drawnMesh asks fits() first.
Mesh MeshData::toMesh() const {
    Mesh m;
    m.vertices.reserve(vertices.size());
    for (const Vec3& v : vertices)
        m.vertices.push_back(v.xy());
    m.uvs = uvs;
    m.colors = colors;
    m.indices.assign(indices.begin(), indices.end());
    return m;
}

// Four vertices with four uvs, no colors and the indices 0 1 2 0 2 3 fit; three colors, five
// indices or an index of 4 would each fail. A mesh with every array empty fits too.
bool MeshData::fits() const {
    const size_t n = vertices.size();
    if (uvs.size() != n) return false;
    for (size_t k : {colors.size(), tangents.size(), uv2.size(), uv3.size(), uv4.size()})
        if (k != 0 && k != n) return false;
    if (indices.size() % 3 != 0) return false;
    return std::all_of(indices.begin(), indices.end(),
                       [n](int32_t i) { return i >= 0 && size_t(i) < n; });
}

void MeshFilter::describe(TypeBuilder<MeshFilter>& t) {
    t.field("mesh", &MeshFilter::sharedMesh);
}

std::shared_ptr<const Mesh> MeshFilter::drawnMesh() const {
    if (!sharedMesh) {
        drawn_.reset();
        drawnFrom_ = nullptr;
        return nullptr;
    }
    // The address is compared as well as the revision, since a replacement mesh may carry the same
    // number. A new copy is made rather than the old one changed, because draws already handed out
    // may still hold it.
    if (!drawn_ || drawnFrom_ != sharedMesh.get() || drawnRevision_ != sharedMesh->revision) {
        // A mesh whose arrays do not fit (halfway through a rebuild) draws nothing.
        drawn_ = sharedMesh->fits() ? std::make_shared<const Mesh>(sharedMesh->toMesh())
                                    : std::make_shared<const Mesh>();
        drawnFrom_ = sharedMesh.get();
        drawnRevision_ = sharedMesh->revision;
    }
    return drawn_;
}

void MeshRenderer::describe(TypeBuilder<MeshRenderer>& t) {
    t.field("material", &MeshRenderer::material)
        .field("texture", &MeshRenderer::texture, AssetName{"sprite"})
        .field("sortingLayer", &MeshRenderer::sortingLayer, Names{sortingLayerNames})
        .field("sortingOrder", &MeshRenderer::sortingOrder, kSortingOrders);
}

void MeshRenderer::onCreated() {
    liveRenderers().emplace_back(this);
}

void MeshRenderer::onDestroyed() {
    auto& v = liveRenderers();
    v.erase(std::remove_if(v.begin(), v.end(),
                           [this](const Ref<MeshRenderer>& r) { return r.id() == id() || !r; }),
            v.end());
}

// Matches by material name at the moment of the call: a renderer that takes the name later keeps
// its own texture until the next call.
void MeshRenderer::setSharedTexture(const SpriteName& sprite) {
    texture = sprite;
    for (const Ref<MeshRenderer>& r : liveRenderers())
        if (MeshRenderer* other = r.get(); other && other->material == material)
            other->texture = sprite;
}

void MeshRenderer::registerTypes() {
    auto& r = TypeRegistry::instance();
    if (r.find("MeshRenderer")) return;
    r.add<MeshFilter>("MeshFilter");
    r.add<MeshRenderer>("MeshRenderer");
}

void MeshRenderer::collectDraws(std::vector<MeshDraw>& out) {
    auto& v = liveRenderers();
    // Renderers gone without their destroyed moment (a reset engine) drop out here.
    v.erase(std::remove_if(v.begin(), v.end(), [](const Ref<MeshRenderer>& r) { return !r; }),
            v.end());
    for (const Ref<MeshRenderer>& r : v) {
        MeshRenderer* mr = r.get();
        if (!mr->isActiveAndEnabled()) continue;
        const MeshFilter* mf = mr->get<MeshFilter>();
        if (!mf) continue;
        std::shared_ptr<const Mesh> mesh = mf->drawnMesh();
        // This also skips arrays that do not fit, which drawnMesh answers with a mesh without
        // vertices.
        if (!mesh || mesh->vertices.empty()) continue;
        out.push_back(
            {std::move(mesh), mr->entity(), mr->texture.str(), mr->sortingLayer, mr->sortingOrder});
    }
}

} // namespace sg
