#pragma once
// An empty plot of the street plan, a direct child of a building area. Its position is where a
// building will stand once the areas and the library have chosen one.
#include "flow/Enums.h"
#include "platform/Component.h"
#include "platform/Reflect.h"

namespace sg {

class Blueprint final : public Component {
  public:
    BuildSize Size = BuildSize::_2x3;
    bool NotEnter = false; // only ever holds a building that cannot be entered
    static void describe(TypeBuilder<Blueprint>& t);
};

} // namespace sg
