#pragma once
// A map's Detour mesh, for benchmarks that run Detour's own crowd on the very same polygons.
// Game code never includes this.
#include "platform/navigation/NavMap.h"

class dtNavMesh;

namespace sg {

struct NavMapDetour {
    static const dtNavMesh* mesh(const NavMap& map);
};

} // namespace sg
