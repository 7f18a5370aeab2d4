/*
 * Uses GameControl::Level to decide which story page stays active and which scene comes next. Each
 * Story checks its Type on creation and deactivates its entity when the level does not fit; a page
 * that stays takes the input and loads the scene. LevelChangeImg picks its picture from the same
 * level.
 */
#include "flow/Story.h"

#include "flow/CursorMode.h"
#include "flow/EnumNames.h"
#include "flow/GameControl.h"
#include "platform/Input.h"
#include "platform/Rendering.h"
#include "platform/Scene.h"

namespace sg {

void Story::describe(TypeBuilder<Story>& t) {
    t.field("Type", &Story::Type)
        .field("CanExit", &Story::CanExit)
        .op("EnterLevel", &Story::EnterLevel);
}

void Story::onCreated() {
    const int32_t lv = GameControl::Level;
    bool shows = false;
    switch (Type) {
    case StoryType::Begin:
        shows = lv == 0;
        CanExit = true;
        break;
    case StoryType::Interlude:
        // Between 0 and MaxLevel (5) this leaves levels 1 to 4.
        shows = lv != 0 && lv != GameControl::MaxLevel;
        // Overrides any authored value; while it is false, onFrame ignores both click and Escape.
        CanExit = false;
        break;
    case StoryType::End:
        shows = lv == GameControl::MaxLevel;
        CanExit = true;
        break;
    }
    if (!shows) entity().setActive(false);
}

void Story::onStart() {
    // The page shows the interface's pointer, whatever the level before it left.
    CursorMode::_MouseType = MouseType::Function;
}

void Story::onFrame() {
    // A click goes on wherever Escape does.
    if (CanExit && (Input::escapeDown() || Input::buttonDown(Input::Primary))) EnterLevel();
}

std::string Story::nextScene(int32_t level) {
    // Level already names the level to enter: 2 gives "Level_2".
    return level == GameControl::MaxLevel ? std::string("Statistics")
                                          : "Level_" + std::to_string(level);
}

void Story::EnterLevel() {
    Scene::current().loadScene(nextScene(GameControl::Level));
}

void LevelChangeImg::describe(TypeBuilder<LevelChangeImg>& t) {
    t.field("ImgList", &LevelChangeImg::ImgList);
}

void LevelChangeImg::onStart() {
    const int32_t i = GameControl::Level - 1;
    // Level 1 takes element 0; level 0, or a level beyond the list, keeps the authored sprite.
    if (i < 0 || size_t(i) >= ImgList.size()) return;
    if (auto* sr = get<SpriteRenderer>()) sr->sprite = ImgList[size_t(i)];
}

} // namespace sg
