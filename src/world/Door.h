#pragma once
// Marks a door of a room and the side of the room it stands on. Nothing reads it in play.
#include "flow/Enums.h"
#include "platform/Component.h"
#include "platform/Reflect.h"

namespace sg {

class Door final : public Component {
  public:
    KxEnum_Direction Direction = KxEnum_Direction::Up;
    static void describe(TypeBuilder<Door>& t);
};

} // namespace sg
