/*
 * Sets the run's static flags for each scene and opens and closes the game menu; a separate timer
 * requests an advertisement at intervals. GameControl::onCreated resets the flags, then onFrame
 * handles Escape and derives IsPause. Toggling the menu never writes IsPause: it changes the time
 * scale, and onFrame reads the flag from that.
 */
#include "flow/GameControl.h"

#include "flow/CursorMode.h"
#include "flow/GroupFigures.h"
#include "persistence/SaveStore.h"
#include "platform/Advertising.h"
#include "platform/Input.h"
#include "platform/Scene.h"
#include "platform/Time.h"
#include "settings/OptionsPanel.h"

#include <fmt/format.h>

namespace sg {

void GameControl::describe(TypeBuilder<GameControl>& t) {
    t.field("_IsPeaceful", &GameControl::_IsPeaceful)
        .field("GameMenu", &GameControl::GameMenu)
        .field("UI_Book", &GameControl::UI_Book)
        .op("GamePause", &GameControl::GamePause);
}

void GameControl::resetRunState() {
    IsIndoor = IsPeaceful = IsPause = IsGameOver = false;
    Level = Level_initial = 0;
}

void GameControl::onCreated() {
    // These flags are static, so without the reset a game over from the previous scene would still
    // hold in this one.
    IsIndoor = false;
    IsPause = false;
    IsGameOver = false;
    IsPeaceful = _IsPeaceful;
    SaveStore::Initialise();
    // Only a peaceful scene takes Level from the save; the others keep what was set before the
    // load, for example by LevelStart::Prepare.
    if (IsPeaceful) {
        GroupFigures::AverageY = 0;
        save_gameControl = SaveStore::Load<Save_GameControl>("GameControl");
        Level = save_gameControl.Level;
    }
    CursorMode::_MouseType = MouseType::Game;
}

void GameControl::onFrame() {
    // Leaving here means that Escape opens no menu in a peaceful scene or after game over, and
    // IsPause keeps its last value.
    if (IsPeaceful || IsGameOver) {
        CursorMode::_MouseType = MouseType::Function;
        return;
    }
    // CloseOverMenu goes first: when it returns true, the same key press does not also toggle the
    // game menu.
    if (Input::escapeDown() && !OptionsPanel::CloseOverMenu()) toggleMenu();
    // Read after the toggle, so a menu opened by Escape counts as a pause in the same frame.
    IsPause = Time::timeScale() == 0.0f;
}

void GameControl::GamePause() {
    if (IsGameOver) return;
    toggleMenu();
}

void GameControl::toggleMenu() {
    if (!GameMenu.data()) return; // a scene without a game menu has nothing to toggle
    if (!GameMenu.activeSelf()) {
        if (UI_Book.data()) UI_Book.setActive(false);
        CursorMode::_MouseType = MouseType::Function;
        Time::setTimeScale(0);
        GameMenu.setActive(true);
    } else {
        CursorMode::_MouseType = MouseType::Game;
        Time::setTimeScale(1);
        GameMenu.setActive(false);
    }
}

void TimeGame::describe(TypeBuilder<TimeGame>& t) {
    t.field("TargetTime", &TimeGame::TargetTime, kNonNegative);
}

void TimeGame::onCreated() {
    // The first one outlives every scene, and so would everything on its entity: a run
    // controller kept that way outlives its own menu while the next scene's is destroyed.
    for (Component* c : entity().components())
        if (c != this)
            throw ContentError(
                fmt::format("content error: entity \"{}\": component \"TimeGame\": must be alone "
                            "on its entity, which outlives the scene (found \"{}\")",
                            entity().name(), c->type().name));
    // A later scene may bring its own TimeGame; the first stays and the newcomer takes its entity
    // away.
    if (instance && instance.get() != this) {
        entity().destroy();
        return;
    }
    instance = this;
    entity().setDontDestroyOnLoad(true);
}

void TimeGame::onStart() {
    time = Time::time();
}

void TimeGame::onPhysicsStep() {
    if (Time::time() - time < TargetTime) return;
    // The mark moves to the present time, not by TargetTime, so a late step brings one request and
    // no burst. With a mark of 40 and a target of 300, the next request comes at the first step
    // from 340 on.
    time = Time::time();
    Advertising::request("Time");
}

} // namespace sg
