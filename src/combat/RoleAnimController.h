#pragma once
// The one place where code drives a role's animator: walking from movement, attacking, being hit
// and dying. Parameter names are the names of the SyrviorMotion values.
#include "platform/Component.h"
#include "platform/Reflect.h"
#include "platform/base/Math.h"

#include <cstdint>

namespace sg {

class Animator;
class SurvivorAttributes;

class RoleAnimController final : public Component {
  public:
    static void describe(TypeBuilder<RoleAnimController>& t);
    void onStart() override;
    void SlowUpdate();
    void Attack(bool play);
    void BeHit();
    void Death();

  private:
    Ref<Animator> anim;
    Vec3 postionTemp{};
    Ref<SurvivorAttributes> _survivorAttributes;
    bool isBoss = false;
    // Asked ten times a second (a ranged zombie's attack every frame): the parameters' places
    // again only with another controller.
    enum Param { kWalkParam, kWalk2Param, kAttackParam, kAttack2Param, kParams };
    const void* idsFor_ = nullptr;
    int ids_[kParams] = {-1, -1, -1, -1};
    bool isZombie();
    void set(Animator& a, Param p, bool v);
};

} // namespace sg
