#include "props/PropTypes.h"

#include "platform/Reflect.h"
#include "props/GainProp.h"
#include "props/Pickup.h"

namespace sg {

void registerPropTypes() {
    auto& r = TypeRegistry::instance();
    if (r.find("GainProp")) return;
    r.add<GainProp>("GainProp");
    r.add<Pickup>("Pickup");
}

} // namespace sg
