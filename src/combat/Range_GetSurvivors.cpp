#include "combat/Range_GetSurvivors.h"

#include "flow/Const.h"
#include "platform/Physics2D.h"

#include <algorithm>

namespace sg {

void Range_GetSurvivors::describe(TypeBuilder<Range_GetSurvivors>& t) {
    t.field("Count", &Range_GetSurvivors::Count, kNonNegative);
}

void Range_GetSurvivors::resetRunState() {
    TargetList.clear();
    liveSensors = 0;
}

void Range_GetSurvivors::remove(Entity e) {
    auto it = std::find(TargetList.begin(), TargetList.end(), e);
    if (it != TargetList.end()) TargetList.erase(it);
}

void Range_GetSurvivors::onCreated() {
    // A new scene starts with an empty list: the first sensor of the scene empties it. Later
    // sensors (a room's, beside the town's) keep what the others have listed.
    if (liveSensors++ == 0) {
        TargetList = {};
    }
}

void Range_GetSurvivors::onDestroyed() {
    --liveSensors;
}

void Range_GetSurvivors::onPhysicsStep() {
    // A role destroyed inside the volume never sends a leave notice that names it.
    std::erase_if(TargetList, [](Entity e) { return !e.valid(); });
}

void Range_GetSurvivors::onTriggerEnter(const TriggerInfo& info) {
    if (info.other.compareTag(_Const::SURVIVOR)) TargetList.push_back(info.other);
}

void Range_GetSurvivors::onTriggerExit(const TriggerInfo& info) {
    if (info.other.compareTag(_Const::SURVIVOR)) remove(info.other);
}

} // namespace sg
