#include "world/WorldTypes.h"

#include "platform/Reflect.h"
#include "world/Blueprint.h"
#include "world/BuildArea.h"
#include "world/BuildLibrary.h"
#include "world/BuildPrefab.h"
#include "world/Map.h"

namespace sg {

void registerWorldTypes() {
    auto& r = TypeRegistry::instance();
    if (r.find("Blueprint")) return;
    r.add<Blueprint>("Blueprint");
    r.add<BuildPrefab>("BuildPrefab");
    r.add<BuildArea>("BuildArea");
    r.add<BuildLibrary>("BuildLibrary");
    r.add<Map>("Map");
    r.add<MapBuildings>("MapBuildings");
    r.add<MapPin>("MapPin");
}

void resetWorldRunState() {
    BuildPrefab::placedCount = 0;
}

} // namespace sg
