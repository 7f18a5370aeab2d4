#pragma once
// Ranges of values that enter the game more than one way: as a component's field (content and
// --set) and as the save member that carries it into the next level. Both declare the same
// constant, so a value one accepts the other accepts too.
#include "platform/Checked.h"

namespace sg {

// A survivor's level: it starts at 1 and grows to 3.
inline constexpr Range kSurvivorLevel = between(1, 3);
// Hit points, attack and the percentages they grow by per level.
inline constexpr Range kHitPoints = kNonNegative;
inline constexpr Range kAttack = kNonNegative;
inline constexpr Range kGrowth = kNonNegative;
// A weapon variant: an index into its template's list, or -1 for none.
inline constexpr Range kWeaponIndex = kIndexOrNone;
// A body part's picture: an index into its list.
inline constexpr Range kPictureIndex = kNonNegative;

} // namespace sg
