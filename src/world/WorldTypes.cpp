/*
 * Adds the world components to the type registry under their names, and clears the static state
 * that outlives a scene.
 */
#include "world/WorldTypes.h"

#include "persistence/RoomRecords.h"
#include "platform/Reflect.h"
#include "world/Blueprint.h"
#include "world/BuildArea.h"
#include "world/BuildLibrary.h"
#include "world/BuildPrefab.h"
#include "world/Door.h"
#include "world/FirstHints.h"
#include "world/Indoor.h"
#include "world/IndoorCreator.h"
#include "world/IndoorPortal.h"
#include "world/Map.h"
#include "world/MapMarkers.h"
#include "world/Room.h"
#include "world/SL_Group.h"

namespace sg {

void registerWorldTypes() {
    auto& r = TypeRegistry::instance();
    // Blueprint is the first type added below, so finding it means an earlier call has already
    // gone through the list.
    if (r.find("Blueprint")) return;
    r.add<Blueprint>("Blueprint");
    r.add<BuildPrefab>("BuildPrefab");
    r.add<BuildArea>("BuildArea");
    r.add<BuildLibrary>("BuildLibrary");
    r.add<Map>("Map");
    r.add<MapBuildings>("MapBuildings");
    r.add<MapPin>("MapPin");
    r.add<MapMarkers>("MapMarkers");
    r.add<FirstHints>("FirstHints");
    r.add<Room>("Room");
    r.add<Door>("Door");
    r.add<Indoor>("Indoor");
    r.add<IndoorCreator>("IndoorCreator");
    r.add<IndoorPortal>("IndoorPortal");
    r.add<SL_Group>("SL_Group");
}

// Needed when another run starts in the same process: the placed-building count and the pointer
// flag would otherwise carry over from the last one.
void resetWorldRunState() {
    BuildPrefab::placedCount = 0;
    IndoorCreator::resetRunState();
    RoomRecords::resetRunState();
    Map::PointerOver = false;
}

} // namespace sg
