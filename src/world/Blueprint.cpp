/*
 * Describes the two settings by which BuildArea and BuildLibrary fill a plot.
 */
#include "world/Blueprint.h"

#include "flow/EnumNames.h"

namespace sg {

void Blueprint::describe(TypeBuilder<Blueprint>& t) {
    t.field("Size", &Blueprint::Size, kNonNegative).field("NotEnter", &Blueprint::NotEnter);
}

} // namespace sg
