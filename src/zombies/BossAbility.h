#pragma once
// A boss's ability: its animation calls ZombieEmission, which throws an emitter pack out to
// the side the boss faces.
#include "platform/Component.h"
#include "platform/Reflect.h"

namespace sg {

class BossAbility final : public Component {
  public:
    TemplateRef ZombieEmitterGroup;
    // The boss throws out no pack while the live zombie count is at or above this (0: always
    // throws). Its packs are counted, but nothing else would stop them.
    int32_t EmitWhileBelow = 0;
    static void describe(TypeBuilder<BossAbility>& t);
    void ZombieEmission();

  private:
    Entity zombieGroup;
};

} // namespace sg
