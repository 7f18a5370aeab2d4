/*
 * Checks that a mesh's arrays can be indexed without leaving them, and keeps the process-wide list
 * of providers that fill the frame's draw list.
 */
#include "platform/sdl/Mesh.h"

#include <utility>

namespace sg {

bool Mesh::valid() const {
    if (uvs.size() != vertices.size()) return false;
    if (!colors.empty() && colors.size() != vertices.size()) return false;
    if (indices.size() % 3 != 0) return false;
    // An empty mesh passes, since there is no index to fail.
    for (int i : indices)
        if (i < 0 || size_t(i) >= vertices.size()) return false;
    return true;
}

namespace {
std::vector<std::pair<int, MeshDraws::Provider>>& providers() {
    // Built on first use, so registration works even during static initialisation.
    static std::vector<std::pair<int, MeshDraws::Provider>> p;
    return p;
}
} // namespace

int MeshDraws::addProvider(Provider p) {
    // Ids start at 1 and are not reused after removal.
    static int next = 1;
    providers().emplace_back(next, std::move(p));
    return next++;
}
void MeshDraws::removeProvider(int id) {
    auto& v = providers();
    for (auto it = v.begin(); it != v.end(); ++it)
        if (it->first == id) {
            v.erase(it);
            return;
        }
}
void MeshDraws::collect(std::vector<MeshDraw>& out) {
    // A provider must not add or remove providers here: that would invalidate this loop.
    for (auto& [id, p] : providers())
        if (p) p(out);
}

} // namespace sg
