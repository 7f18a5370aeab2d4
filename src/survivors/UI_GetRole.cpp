/*
 * Plays the recruit banner for whatever profession is left in the static _Profession, which
 * SurvivorAI::join sets. It holds one value, not a queue, so of two survivors joining before the
 * next onFrame only the later is seen.
 */
#include "survivors/UI_GetRole.h"

#include "platform/Animator.h"
#include "platform/Rendering.h"

#include <fmt/format.h>

namespace sg {

void UI_GetRole::describe(TypeBuilder<UI_GetRole>& t) {
    t.field("RoleImg", &UI_GetRole::RoleImg).field("ProfessionImg", &UI_GetRole::ProfessionImg);
}

// The indices follow the order of ProfessionImg, and onCreated insists on four pictures, so each
// index returned from 0 to 3 has one.
int32_t UI_GetRole::pictureIndex(Profession p) {
    switch (p) {
    case Profession::CKS:
        return 0;
    case Profession::Knight:
        return 1;
    case Profession::HammerMan:
        return 2;
    case Profession::MachineGunner:
        return 3;
    default:
        return -1;
    }
}

void UI_GetRole::onCreated() {
    if (ProfessionImg.size() != 4)
        throw ContentError(fmt::format(
            "content error: UI_GetRole \"{}\" needs four ProfessionImg pictures", entity().name()));
}

void UI_GetRole::onStart() {
    // References by path are filled in after creation, so the picture's holder is checked here.
    if (!RoleImg.get<SpriteRenderer>())
        throw ContentError(
            fmt::format("content error: UI_GetRole \"{}\" needs a RoleImg with a sprite renderer",
                        entity().name()));
    imgIndex = -1;
    anim = get<Animator>();
}

void UI_GetRole::onFrame() {
    int32_t p = int32_t(_Profession);
    if (p < 1 || p > 15) return;
    imgIndex = pictureIndex(_Profession);
    if (imgIndex >= 0) {
        if (auto* sr = RoleImg.get<SpriteRenderer>()) sr->sprite = ProfessionImg[size_t(imgIndex)];
        if (Animator* a = anim.get()) a->setTrigger("Play");
        imgIndex = -1;
    }
    // Cleared for professions without a picture as well, so each recruit is handled once.
    _Profession = Profession::Normal;
}

} // namespace sg
