#pragma once
// The level exit on "NextLevelAndSave": the first group survivor to reach it ends the level.
// The level rises, the group is saved, the screen fades and the story scene follows.
// Pointer: the arrow on the game screen that turns towards the exit.
#include "persistence/SaveRecords.h"
#include "platform/Component.h"
#include "platform/Reflect.h"
#include "platform/Routine.h"

namespace sg {

class Exit final : public Component {
  public:
    bool isExit = false;
    Save_GameControl save_gameControl;
    Save_SurvivorGroupInfo survivorGroupInfor;
    Entity survivorGroup;

    static void describe(TypeBuilder<Exit>& t);
    void onStart() override;
    void onTriggerEnter(const TriggerInfo& info) override;
    // The level save: the level already raised, and the group as it leaves.
    void SaveGame();
    Routine OpenStoryScene();
};

class Pointer final : public Component {
  public:
    Entity target;
    float x = 0, y = 0;

    static void describe(TypeBuilder<Pointer>& t);
    void onStart() override;
    void onFrame() override;
    // The rotation after closing `fraction` of the smaller angle from `from` to `to` (degrees).
    static float turnTowards(float from, float to, float fraction);
};

} // namespace sg
