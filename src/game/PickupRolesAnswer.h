#pragma once
// The roles' side of what items on the ground ask (props/PickupRoles.h, asked in
// props/Pickup.cpp): the survivors' sensor list, professions, weapons, hit points and the
// group's supplies. registerGameTypes (game/GameTypes.cpp) puts it in Pickup::Roles.

namespace sg {

class PickupRoles;

// The one answer for the running game; lives for the process.
PickupRoles& pickupRolesAnswer();

} // namespace sg
