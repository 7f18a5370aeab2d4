/*
 * Ends a level when a survivor touches the exit: the level number goes up, the progress is saved,
 * and a routine loads the "Story" scene a second later. Pointer, the other component here, turns
 * its entity a little each frame towards the entity named "NextLevelAndSave".
 */
#include "flow/Exit.h"

#include "flow/Const.h"
#include "flow/GameControl.h"
#include "persistence/LevelSave.h"
#include "persistence/SaveStore.h"
#include "platform/Animator.h"
#include "platform/Physics2D.h"
#include "platform/Scene.h"
#include "platform/Time.h"

#include <algorithm>
#include <cmath>

namespace sg {

namespace {
const Tag kSurvivorTag("Survivor");
} // namespace

void Exit::describe(TypeBuilder<Exit>& t) {
    t.field("isExit", &Exit::isExit);
}

void Exit::onStart() {
    SaveStore::Initialise();
}

void Exit::onTriggerEnter(const TriggerInfo& info) {
    // Once per scene: a second survivor arriving in the same step finds the flag set.
    if (isExit || !info.other.hasTag(kSurvivorTag)) return;
    isExit = true;
    // Raised before SaveGame(), which copies it: leaving level 3 saves 4.
    GameControl::Level += 1;
    SaveGame();
    if (Entity t = Scene::current().find("Transitions", true))
        if (auto* a = t.get<Animator>()) a->setTrigger("Play");
    startRoutine(OpenStoryScene());
}

void Exit::SaveGame() {
    save_gameControl = Save_GameControl{};
    save_gameControl.Level = GameControl::Level;
    survivorGroup = Scene::current().find("SurvivorGroup", true);
    survivorGroupInfor = levelSaveRoles().capture();
    // Set after capture(), whose result replaces the whole record.
    if (Entity cam = Scene::current().findWithTag("MainCamera"))
        if (auto* a = cam.get<Animator>()) survivorGroupInfor.DayTime = a->normalizedTime();
    // One unit: a level without its group would start with the scene's own.
    SaveStore::SaveTogether({{"SurvivorGroup", SaveStore::Text(&survivorGroupInfor)},
                             {"GameControl", SaveStore::Text(&save_gameControl)}});
}

Routine Exit::OpenStoryScene() {
    co_await WaitSeconds{1.0f};
    Scene::current().loadSceneAsync("Story");
}

void Pointer::describe(TypeBuilder<Pointer>& t) {
    t.field("target", &Pointer::target);
}

void Pointer::onStart() {
    target = Scene::current().find("NextLevelAndSave", true);
}

float Pointer::turnTowards(float from, float to, float fraction) {
    // From 350 to 10 the difference is -340, which becomes 20, so the turn goes forward through
    // 360 and not back.
    float d = std::remainder(to - from, 360.0f); // the smaller way round, in [-180, 180]
    return from + d * std::clamp(fraction, 0.0f, 1.0f);
}

void Pointer::onFrame() {
    if (!target) return;
    Entity e = entity();
    Vec3 p = e.position(), q = target.position();
    x = q.x - p.x;
    y = q.y - p.y;
    float wanted = std::atan2(y, x) * 57.29578f;
    // At 60 frames a second the fraction is 0.2, a fifth of the remaining angle; frames of a
    // twelfth of a second or longer finish the turn without overshooting, because the fraction is
    // clamped to 1.
    e.setRotation(turnTowards(e.rotation(), wanted, Time::deltaTime() * 12));
}

} // namespace sg
