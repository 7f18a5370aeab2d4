/*
 * Waits for GameControl::IsGameOver, then triggers the camera effect, schedules the panel and
 * fills in its summary line. isShow latches on the first such frame: it keeps the effect and the
 * delayed call from repeating, and it lets onLateFrame begin looking for the text.
 */
#include "flow/GameOverUI.h"

#include "flow/GameControl.h"
#include "flow/GroupFigures.h"
#include "platform/Animator.h"
#include "platform/Rendering.h"
#include "platform/Scene.h"
#include "presentation/DateFromGame.h"

#include <utility>

namespace sg {

void GameOverUI::describe(TypeBuilder<GameOverUI>& t) {
    t.field("ui", &GameOverUI::ui)
        .field("Summary", &GameOverUI::Summary)
        .op("ShowOver", &GameOverUI::ShowOver);
}

void GameOverUI::onFrame() {
    if (!GameControl::IsGameOver || isShow) return;
    isShow = true;
    if (Entity cam = Scene::current().find("UICamera", true); cam.valid())
        if (Animator* a = cam.get<Animator>()) a->setTrigger("Play");
    invoke("ShowOver", 1);
}

std::string GameOverUI::summary(std::string wording, int32_t days, int32_t kills, int32_t town) {
    const std::pair<const char*, int32_t> fill[] = {{"{0}", days}, {"{1}", kills}, {"{2}", town}};
    // The 3 is the length of a mark. Searching again from the start comes to an end because the
    // digits put in never form a mark; 4, 27 and 2 turn "{0}/{1}/{2}" into "4/27/2".
    for (const auto& [mark, n] : fill)
        for (size_t at = wording.find(mark); at != std::string::npos; at = wording.find(mark))
            wording.replace(at, 3, std::to_string(n));
    return wording;
}

// The wording arrives when the panel's texts start; the numbers go in once it is there.
void GameOverUI::onLateFrame() {
    if (!isShow || !Summary.valid() || !Summary.activeInHierarchy()) return;
    TextMesh* t = Summary.get<TextMesh>();
    // A remaining {0} is the sign that the numbers are not in yet, so a wording without it is left
    // as it is, even if it holds {1} or {2}.
    if (!t || t->text.find("{0}") == std::string::npos) return;
    t->text = summary(t->text, DateFromGame::Day,
                      GroupFigures::KillZombieCount + GroupFigures::KillBossCount,
                      GameControl::Level + 1);
}

void GameOverUI::ShowOver() {
    if (ui.valid()) ui.setActive(true);
}

} // namespace sg
