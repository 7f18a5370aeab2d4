#pragma once
// Solid scenery that swallows strays: any zombie or wild survivor that touches it is removed
// from the game at once, which clears roles that spawn or are pushed into scenery. Group
// survivors are left alone.
#include "platform/Component.h"
#include "platform/Reflect.h"

#include <functional>

namespace sg {

class Obstacle final : public Component {
  public:
    void onTriggerEnter(const TriggerInfo& info) override;
    void onCollisionEnter(const TriggerInfo& info) override;

    // The removal of a zombie by scenery: one live zombie fewer, off the zombie list, gone;
    // no experience, corpse or kill, whatever the zombie's own wishes.
    static void removeZombie(Entity zombie);
    // Told of each removal, after the live zombie count has fallen.
    static inline std::function<void(Entity)> ZombieRemoved;
};

} // namespace sg
