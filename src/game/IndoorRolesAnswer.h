#pragma once
// The roles' side of what the rooms ask (world/IndoorRoles.h): hit points, the movers of the
// group survivors, the sensors' zombie list, and the packs and wild survivors of a room.

namespace sg {

class IndoorRoles;

// The one answer for the running game; lives for the process.
IndoorRoles& indoorRolesAnswer();
void resetIndoorRolesAnswer();

} // namespace sg
