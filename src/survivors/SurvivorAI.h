#pragma once
// The behaviour of one survivor: picks the nearest zombie in reach, faces it, and shoots it or
// runs to it and strikes it. Also carries the wild state of a survivor waiting to be collected.
#include "platform/Component.h"
#include "platform/Reflect.h"

#include <cfloat>
#include <cstdint>
#include <memory>
#include <string>

namespace sg {

struct RandomImgAttribute;
class RoleAnimController;
class AutoFlip;
class ClickToMove;
class NavAgent;
class Health;
class SurvivorAttributes;
class Rigidbody2D;

class SurvivorAI final : public Component {
  public:
    std::shared_ptr<RandomImgAttribute> _RandomImgAttribute;
    Entity Target;
    int32_t FlipNum = 1;
    std::string WildMaterial = "Tint";
    bool IsWild = false;
    bool IsRemote = false;
    int32_t ATK = 10;
    int32_t RemoteWeaponLevel = 0;
    int32_t MeleeIndex = -1;
    int32_t RemoteIndex = -1;
    float AttackRange = 0.8f;
    float A_ShotRange = 0;
    bool NotRelease = false;
    bool X_CreatOver = false;

    static void describe(TypeBuilder<SurvivorAI>& t);
    void onCreated() override;
    void onStart() override;
    void onFrame() override;
    void SlowUpdate();
    void AttackEvent();

    // Melee damage: ATK plus the growth part, formed as the game has always formed it.
    static int32_t meleeDamage(int32_t atk, int32_t level, int32_t atkGrowPre);
    // The radius within which the target search picks zombies in melee mode.
    static constexpr float MeleeSearchRadius = 3.0f;
    bool accepted() const { return accept; }
    Entity remoteSlot() const { return remote; }

  private:
    Ref<RoleAnimController> anim;
    Ref<AutoFlip> autoFlip;
    Ref<ClickToMove> move;
    Ref<NavAgent> pna;
    Ref<Rigidbody2D> body;
    float distanceB = FLT_MAX;
    Entity melee, remote;
    Ref<Health> health;
    std::string material_defalut = "Default";
    bool accept = true;
    Ref<SurvivorAttributes> survivorAttributes;

    void findMovers();
    void setFlipNum();
    void setMoveTarget(float x, float y);
    void setMaterials(bool wild);
    void join();
};

} // namespace sg
