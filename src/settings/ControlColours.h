#pragma once
// Colours of an option control under the pointer and away from it.
#include "platform/base/Math.h"

namespace sg {

inline constexpr Color kControlHover{0.93f, 0.43f, 0.1f, 1};
inline constexpr Color kControlNormal{1, 1, 1, 1};

} // namespace sg
