#include "survivors/SurvivorAttributes.h"

namespace sg {

void SurvivorAttributes::describe(TypeBuilder<SurvivorAttributes>& t) {
    t.field("Level", &SurvivorAttributes::Level).field("Exp", &SurvivorAttributes::Exp);
}

} // namespace sg
