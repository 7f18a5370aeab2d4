#pragma once
// Hit points of a role (group survivor, wild survivor or zombie). Attackers subtract from Value
// and healers add to it directly; the component reacts once in its next frame: effects, sounds,
// the clamp to the maximum and, at 0, the death of the role by its kind.
#include "flow/Enums.h"
#include "platform/Component.h"
#include "platform/Reflect.h"

#include <cstdint>
#include <memory>

namespace sg {

class RoleAnimController;
class SurvivorAI;
class SurvivorAttributes;
struct RandomImgAttribute;

class Health final : public Component {
  public:
    int32_t MaxHealth = 0;
    int32_t Value = 0; // 0 in a template: start at full health
    bool DontDestroy = false;
    bool CloseToCreat = false;

  private:
    // What every frame reads sits right after the values above, ahead of the template
    // references below, which are cold: thousands of zombies ask every frame.
    bool isDead = false;
    bool isZombie = false;
    bool slowUpdating = false; // whether SlowUpdate is on its 10 Hz call
    Gender gender = Gender::Unknown;
    int32_t valueTemp = 0;
    float startUpdateTime = 0;
    float destoryTime = 0;

  public:
    int32_t Exp = 0;
    TemplateRef EvilDead;
    Entity ZombieGroup; // the pack whose zombie bit this survivor last
    TemplateRef DropMelee;
    TemplateRef DropRemote;
    TemplateRef CureEffect;
    TemplateRef BloodEffect;
    TemplateRef HitEffect;
    TemplateRef HitAudioMale, HitAudioFemale;
    TemplateRef Corpse;
    TemplateRef DeadEffect;
    TemplateRef DeadAudioMale, DeadAudioFemale;
    TemplateRef ExpHint;

    static void describe(TypeBuilder<Health>& t);
    void onStart() override;
    void onFrame() override;
    void onTriggerEnter(const TriggerInfo& info) override;

    void SlowUpdate();
    void DropWeapon(int32_t Index, const TemplateRef& Weapon);
    void DestroyZombie();
    void EvilDeadEvent();

    bool dead() const { return isDead; }
    bool zombie() const { return isZombie; }
    // Survivors that rose as zombies since the process started (reports, tests).
    static inline int32_t RisenCount = 0;
    static void resetRunState();

  private:
    Entity evilDeadZombie;
    Entity weapon;
    Ref<RoleAnimController> anim;
    std::shared_ptr<RandomImgAttribute> randomImgAttribute;
    Ref<SurvivorAI> survivorAI;
    Entity effect;
    Entity expHint;
    Ref<SurvivorAttributes> survivorAttribute;
    Entity _corpse;
    bool isSurvivorTag() const;
    void startSlowUpdate();
    void death();
    void countKill();
    Entity spawnMirrored(const TemplateRef& t);
};

} // namespace sg
