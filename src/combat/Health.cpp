#include "combat/Health.h"

namespace sg {

void Health::describe(TypeBuilder<Health>& t) {
    t.field("Value", &Health::Value).field("MaxHealth", &Health::MaxHealth);
}

} // namespace sg
