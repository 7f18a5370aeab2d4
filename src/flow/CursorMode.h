#pragma once
// The process-wide cursor mode. The run controller switches it for menus and the end of a run;
// Mouse derives from it and shows it, so Mouse::_MouseType is this same field.
#include "flow/Enums.h"

namespace sg {

struct CursorMode {
    static inline MouseType _MouseType = MouseType::Game;
};

} // namespace sg
