#include "combat/Range_GetZombies.h"

#include "flow/Const.h"
#include "platform/Physics2D.h"

#include <algorithm>

namespace sg {

void Range_GetZombies::describe(TypeBuilder<Range_GetZombies>& t) {
    t.field("Count", &Range_GetZombies::Count);
}

void Range_GetZombies::resetRunState() {
    TargetList.clear();
}

void Range_GetZombies::remove(Entity e) {
    auto it = std::find(TargetList.begin(), TargetList.end(), e);
    if (it != TargetList.end()) TargetList.erase(it);
}

void Range_GetZombies::onCreated() {
    // A new scene starts with an empty list.
    TargetList = {};
}

void Range_GetZombies::onPhysicsStep() {
    // A role destroyed inside the volume never sends a leave notice that names it.
    std::erase_if(TargetList, [](Entity e) { return !e.valid(); });
}

void Range_GetZombies::onTriggerEnter(const TriggerInfo& info) {
    if (info.other.compareTag(_Const::ZOMBIE)) TargetList.push_back(info.other);
}

void Range_GetZombies::onTriggerExit(const TriggerInfo& info) {
    if (info.other.compareTag(_Const::ZOMBIE)) remove(info.other);
}

} // namespace sg
