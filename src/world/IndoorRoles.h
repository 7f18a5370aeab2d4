#pragma once
// What the rooms ask of the roles that walk through them (asked in world/IndoorCreator.cpp,
// IndoorPortal.cpp, Room.cpp, SL_Group.cpp and MapMarkers.cpp). Rooms sit below the survivors,
// zombies and combat folders, so the folder that knows every side answers
// (game/IndoorRolesAnswer.cpp), set in IndoorCreator::Roles by registerGameTypes
// (game/GameTypes.cpp). A room that asks before it is set stops the process (flow/Answer.h).
#include "persistence/SaveRecords.h"
#include "platform/Entity.h"
#include "platform/Reflect.h"

#include "platform/base/Math.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace sg {

class IndoorRoles {
  public:
    virtual ~IndoorRoles() = default;
    // The survivor's hit points (Health.Value); 0 for a role without health.
    virtual int32_t healthValue(Entity survivor) const = 0;
    // Takes the survivor's click-to-move and navigation agent away for a transfer; their
    // settings are kept for addMover.
    virtual void removeMover(Entity survivor) = 0;
    // Gives the survivor a new click-to-move and navigation agent with the settings its own
    // had before removeMover (the template's, for one that never had them taken).
    virtual void addMover(Entity survivor) = 0;
    virtual void clearZombieTargets() = 0;
    // A room's own arrival: the survivor's click-to-move target becomes the point and its
    // navigation agent is switched off (click-to-move switches it back on shortly).
    virtual void arrive(Entity survivor, Vec3 at) = 0;
    // Every living zombie where it is drawn, and whether it is a boss (the minimap's dots).
    virtual void forEachZombie(const std::function<void(Vec2 at, bool boss)>& f) const = 0;
    // The survivors a transfer has moved so far (the camera target follows them alone).
    virtual std::vector<Entity>& indoorGroup() = 0;

    // The zombie packs and wild survivors among the container's children, into the record.
    virtual void captureRoles(Entity container, Save_RoomAttribute& record) const = 0;
    // Puts the record's packs and wild survivors into the (emptied) container: packs copied
    // from `pack`, survivors from the wild-survivor spawner's templates.
    virtual void restoreRoles(Entity container, const Save_RoomAttribute& record,
                              const TemplateRef& pack) = 0;
};

// IndoorCreator::Roles, or the process stops naming it.
IndoorRoles& indoorRoles();

} // namespace sg
