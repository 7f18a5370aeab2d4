#pragma once
// The recruit banner of the game screen: when a survivor of one of the four special
// professions joins, its picture is shown and the banner plays once. Other recruits pass
// without a banner.
#include "flow/Enums.h"
#include "platform/Component.h"
#include "platform/Reflect.h"

#include <cstdint>
#include <string>
#include <vector>

namespace sg {

class Animator;

class UI_GetRole final : public Component {
  public:
    // The profession of a survivor that has just joined; Normal while nothing is pending.
    static inline Profession _Profession = Profession::Normal;

    Entity RoleImg;
    // In this order: CKS, Knight, HammerMan, MachineGunner.
    std::vector<std::string> ProfessionImg;

    static void describe(TypeBuilder<UI_GetRole>& t);
    void onCreated() override;
    void onStart() override;
    void onFrame() override;

    // The banner picture for a profession, -1 for none.
    static int32_t pictureIndex(Profession p);
    static void resetRunState() { _Profession = Profession::Normal; }

  private:
    int32_t imgIndex = -1;
    Ref<Animator> anim;
};

} // namespace sg
