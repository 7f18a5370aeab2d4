/*
 * Registers Direction so that level content can set a door's side.
 */
#include "world/Door.h"

#include "flow/EnumNames.h"

namespace sg {

void Door::describe(TypeBuilder<Door>& t) {
    t.field("Direction", &Door::Direction);
}

} // namespace sg
