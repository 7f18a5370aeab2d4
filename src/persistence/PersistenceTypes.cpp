/*
 * Adds SL_Control to the type registry, taking its presence as the sign of an earlier call.
 */
#include "persistence/PersistenceTypes.h"

#include "persistence/SL_Control.h"
#include "platform/Reflect.h"

namespace sg {

void registerPersistenceTypes() {
    auto& r = TypeRegistry::instance();
    if (r.find("SL_Control")) return;
    r.add<SL_Control>("SL_Control");
}

} // namespace sg
