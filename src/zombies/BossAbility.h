#pragma once
// A boss's ability: its animation calls ZombieEmission, which throws an emitter pack out to
// the side the boss faces.
#include "platform/Component.h"
#include "platform/Reflect.h"

namespace sg {

class BossAbility final : public Component {
  public:
    TemplateRef ZombieEmitterGroup;
    static void describe(TypeBuilder<BossAbility>& t);
    void ZombieEmission();

  private:
    Entity zombieGroup;
};

} // namespace sg
