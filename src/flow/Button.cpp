/*
 * Handles pointer events for a menu or game button and carries out the action its type selects.
 * Hover and exit only recolour the text and play a sound; a press first toggles CorrelationObject
 * and then runs the switch in press. A forbidden button ignores all of these. Actions that begin a
 * level end in StartLevel or LevelStart, and those that leave a run load the main scene.
 */
#include "flow/Button.h"

#include "flow/CursorMode.h"
#include "flow/GameControl.h"
#include "flow/LevelStart.h"
#include "persistence/SaveRecords.h"
#include "persistence/SaveStore.h"
#include "platform/Advertising.h"
#include "platform/Animator.h"
#include "platform/Application.h"
#include "platform/Audio.h"
#include "platform/Rendering.h"
#include "platform/Scene.h"
#include "platform/Time.h"
#include "presentation/AudioControl.h"
#include "settings/GameSetting.h"

namespace sg {

// These texts are the keys the fields are described under, so renaming a member does not call for
// renaming its key.
void Button::describe(TypeBuilder<Button>& t) {
    t.field("_btnType", &Button::_btnType)
        .field("CorrelationObject", &Button::CorrelationObject)
        .field("gameControl", &Button::gameControl)
        .field("pol", &Button::pol)
        .field("survivorGroup", &Button::survivorGroup);
}

void Button::colour(Color c) {
    if (TextMesh* t = text.get()) t->color = c;
}

// Applies to Continue buttons only, and only while the level is 0. Nothing in this class clears
// isForbidden again, so a button greyed here stays so until something outside resets the flag.
void Button::forbidIfNothingToContinue() {
    if (_btnType != ButtonType::Continue || GameControl::Level != 0) return;
    isForbidden = true;
    colour(kDisabled);
}

void Button::onStart() {
    text = get<TextMesh>();
    _audio = get<AudioSource>();
    // Runs before the check below, which depends on the saved level.
    SaveStore::Initialise();
    // Every component of the scene exists by now, so the menu's controller has read the saved
    // level: with none there is nothing to continue.
    forbidIfNothingToContinue();
}

void Button::onPointerEnter() {
    if (isForbidden) return;
    colour(kHover);
    if (AudioSource* a = _audio.get()) a->play();
}

void Button::onPointerExit() {
    if (!isForbidden) colour(kNormal);
}

// A button hidden under the pointer may get no exit event, so the hover colour is cleared here.
// Its linked object closes with it, except for Help, whose panel may outlive the button.
void Button::onDisabled() {
    colour(kNormal);
    if (CorrelationObject.valid() && _btnType != ButtonType::Help)
        CorrelationObject.setActive(false);
    // The reset above also whitened a greyed Continue button; this greys it again.
    forbidIfNothingToContinue();
}

void Button::onPointerDown() {
    if (isForbidden) return;
    // The toggle comes before the action, so an action that sets the same object has the last
    // word. For Help this toggle is the whole effect apart from the advertising request.
    if (CorrelationObject.valid()) CorrelationObject.setActive(!CorrelationObject.activeSelf());
    press();
}

void Button::press() {
    Scene& s = Scene::current();
    switch (_btnType) {
    case ButtonType::Start: {
        Advertising::request("ShowStartGame");
        // The menu music fades out while the story loads.
        if (Entity bgm = s.find("BGM", true)) {
            if (Animator* a = bgm.get<Animator>()) a->setTrigger("Play");
            if (AudioControl* ac = bgm.get<AudioControl>()) ac->VolDownSpeed = 0.1f;
        }
        // Waits one second and then starts level 0 with its story.
        startRoutine(WaitStart(1, 0));
        break;
    }
    case ButtonType::Continue:
        Advertising::request("ShowYS");
        LevelStart::Continue();
        break;
    case ButtonType::Return:
        Advertising::request("ShowYS");
        // Undoes the menu state in three parts: cursor mode, time scale, and the menu itself,
        // taken to be two levels above the button. With a shallower hierarchy the first two still
        // happen and nothing is hidden.
        CursorMode::_MouseType = MouseType::Game;
        Time::setTimeScale(1);
        if (Entity p = entity().parent(); p.valid())
            if (Entity menu = p.parent(); menu.valid()) menu.setActive(false);
        break;
    case ButtonType::Option:
        Advertising::request("ShowPause");
        break;
    case ButtonType::ExitToMenu:
        Advertising::request("ShowYS");
        // The time scale is set on Time, not on the scene, so it is put back to 1 before the menu
        // loads.
        Time::setTimeScale(1);
        s.loadScene("MainScene");
        break;
    case ButtonType::Exit:
        Application::quit();
        break;
    case ButtonType::OptionApply:
        Advertising::request("ShowYS");
        GameSetting::Apply();
        // Closes the panel even if the toggle in onPointerDown has just opened it.
        if (CorrelationObject.valid()) CorrelationObject.setActive(false);
        break;
    case ButtonType::Help:
        Advertising::request("ShowYS");
        break;
    case ButtonType::ContinueToStart:
        Advertising::request("ShowStartGame");
        if (GameControl::Level < 1) {
            StartLevel(0, true, true);
        } else {
            // The saved run is replaced by a new record holding level 1 before that level starts:
            // a player whose level was 5 begins again at 1, without the story.
            Save_GameControl gc;
            gc.Level = 1;
            SaveStore::Save(&gc, "GameControl");
            StartLevel(1, true, true);
        }
        break;
    case ButtonType::GameEnd:
        Advertising::request("ShowDie");
        // The run is forgotten.
        SaveStore::Save(nullptr, "GameControl");
        // Both records must be cleared together, or the next run could meet the old group without
        // its level.
        SaveStore::Save(nullptr, "SurvivorGroup");
        s.loadScene("MainScene");
        break;
    case ButtonType::Pause:
        Advertising::request("ShowPause");
        if (GameControl* g = gameControl.get()) g->GamePause();
        break;
    case ButtonType::AddIcon:
        break;
    case ButtonType::Pol:
        if (pol.valid()) pol.setActive(true);
        break;
    // Stops at the first component whose call returns true, so the operation runs once even if
    // several components offer it.
    case ButtonType::Weapon:
        // The group sits above this folder: its operation is called by name.
        if (survivorGroup.valid())
            for (Component* c : survivorGroup.components())
                if (c->call("Weapon")) break;
        break;
    case ButtonType::Other:
        // An Other button with no action attached does nothing here.
        if (onClick) onClick();
        break;
    }
}

void Button::StartLevel(int32_t level, bool noStory, bool initial) {
    LevelStart::StartLevel(level, noStory, initial);
}

// Runs as a routine so the wait does not block the frame; the level then starts with the story
// shown and as an initial start.
Routine Button::WaitStart(float waitTime, int32_t level) {
    co_await WaitSeconds{waitTime};
    StartLevel(level, false, true);
}

} // namespace sg
