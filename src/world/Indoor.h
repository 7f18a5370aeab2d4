#pragma once
// Marks what belongs to the inside of a building. Nothing reads it in play.
#include "platform/Component.h"
#include "platform/Reflect.h"

namespace sg {

class Indoor final : public Component {
  public:
    static void describe(TypeBuilder<Indoor>& t);
};

} // namespace sg
