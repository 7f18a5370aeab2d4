/*
 * Watches for game over each frame, then triggers the camera effect and schedules the panel;
 * isShow makes this happen once per component.
 */
#include "flow/GameOverUI.h"

#include "flow/GameControl.h"
#include "platform/Animator.h"
#include "platform/Scene.h"

namespace sg {

void GameOverUI::describe(TypeBuilder<GameOverUI>& t) {
    t.field("ui", &GameOverUI::ui).op("ShowOver", &GameOverUI::ShowOver);
}

void GameOverUI::onFrame() {
    if (!GameControl::IsGameOver || isShow) return;
    isShow = true;
    if (Entity cam = Scene::current().find("UICamera", true); cam.valid())
        if (Animator* a = cam.get<Animator>()) a->setTrigger("Play");
    // The name matches the op registered in describe.
    invoke("ShowOver", 1);
}

void GameOverUI::ShowOver() {
    if (ui.valid()) ui.setActive(true);
}

} // namespace sg
