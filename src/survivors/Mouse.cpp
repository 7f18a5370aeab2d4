#include "survivors/Mouse.h"

namespace sg {

void Mouse::describe(TypeBuilder<Mouse>&) {}

} // namespace sg
