#pragma once
// Lists the group survivors inside this sensor's trigger volume (Range_GetRoles.h).
#include "combat/Range_GetRoles.h"
#include "flow/Const.h"

namespace sg {

class Range_GetSurvivors final : public Range_GetRoles<Range_GetSurvivors> {
  public:
    static constexpr const char* kTag = _Const::SURVIVOR;
};

} // namespace sg
