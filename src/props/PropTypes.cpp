/*
 * Adds the props components to the shared type registry and clears Pickup's static totals.
 */
#include "props/PropTypes.h"

#include "platform/Reflect.h"
#include "props/GainProp.h"
#include "props/GetProps.h"
#include "props/Pickup.h"
#include "props/Props.h"

namespace sg {

void registerPropTypes() {
    auto& r = TypeRegistry::instance();
    // GainProp goes in first, so finding it means the list was already added.
    if (r.find("GainProp")) return;
    r.add<GainProp>("GainProp");
    r.add<Pickup>("Pickup");
    r.add<GetProps>("GetProps");
    r.add<Props>("Props");
    r.add<PropsLibrary>("PropsLibrary");
}

void resetPropRunState() {
    Pickup::resetRunState();
}

} // namespace sg
