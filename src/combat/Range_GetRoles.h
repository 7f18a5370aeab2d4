#pragma once
// The sensor both role lists are kept by: it lists the entities of one tag inside its trigger
// volume. Every sensor of a kind feeds that kind's one process-wide list, so only roles inside
// some sensor's volume are candidates; a role with several volumes is listed once per volume
// inside. `Kind` names the tag (kTag) and may clear what it keeps beside its list (listCleared).
#include "platform/Component.h"
#include "platform/Physics2D.h"
#include "platform/Reflect.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace sg {

template <class Kind> class Range_GetRoles : public Component {
  public:
    int32_t Count = 0; // not used
    static inline std::vector<Entity> TargetList;
    // Sensors of this kind alive in the scene.
    static inline int liveSensors = 0;

    static void describe(TypeBuilder<Kind>& t) {
        t.field("Count", &Range_GetRoles::Count, kNonNegative);
    }

    // Takes one entry of the entity off the list (death, removal by scenery).
    static void remove(Entity e) {
        auto it = std::find(TargetList.begin(), TargetList.end(), e);
        if (it != TargetList.end()) TargetList.erase(it);
    }
    static void resetRunState() {
        TargetList.clear();
        liveSensors = 0;
        cleared();
    }

    void onCreated() override {
        // A new scene starts with an empty list: the first sensor of the scene empties it. Later
        // sensors (a room's, beside the town's) keep what the others have listed.
        if (liveSensors++ == 0) {
            TargetList = {};
            cleared();
        }
    }
    void onDestroyed() override { --liveSensors; }
    void onPhysicsStep() override {
        // A role destroyed inside the volume never sends a leave notice that names it.
        std::erase_if(TargetList, [](Entity e) { return !e.valid(); });
    }
    void onTriggerEnter(const TriggerInfo& info) override {
        if (info.other.compareTag(Kind::kTag)) TargetList.push_back(info.other);
    }
    void onTriggerExit(const TriggerInfo& info) override {
        if (info.other.compareTag(Kind::kTag)) remove(info.other);
    }

  private:
    static void cleared() {
        if constexpr (requires { Kind::listCleared(); }) Kind::listCleared();
    }
};

} // namespace sg
