#pragma once
// The roles' side of what the rooms ask (world/IndoorRoles.h, asked in world/IndoorCreator.cpp
// and the room components beside it): hit points, the movers of the group survivors, the
// sensors' zombie list, and the packs and wild survivors of a room. registerGameTypes
// (game/GameTypes.cpp) puts it in IndoorCreator::Roles.

namespace sg {

class IndoorRoles;

// The one answer for the running game; lives for the process.
IndoorRoles& indoorRolesAnswer();
void resetIndoorRolesAnswer();

} // namespace sg
