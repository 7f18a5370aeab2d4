#include "world/Indoor.h"

namespace sg {

void Indoor::describe(TypeBuilder<Indoor>&) {}

} // namespace sg
