#pragma once
// The run controller: the run-wide flags every component reads, the game menu on Escape, and
// the pause flag derived from the time scale.
#include "persistence/SaveRecords.h"
#include "platform/Component.h"
#include "platform/Reflect.h"

#include <cstdint>

namespace sg {

class GameControl final : public Component {
  public:
    // Run state: lives for the process, survives scene loads.
    static inline bool IsIndoor = false;
    static inline bool IsPeaceful = false;
    static inline bool IsPause = false;
    static inline bool IsGameOver = false;
    static inline int32_t Level = 0;
    static inline int32_t Level_initial = 0;
    static constexpr int32_t MaxLevel = 5;

    bool _IsPeaceful = false;
    Entity GameMenu;
    Entity UI_Book;
    Save_GameControl save_gameControl;

    static void describe(TypeBuilder<GameControl>& t);
    void onCreated() override;
    void onFrame() override;
    void GamePause();
    static void resetRunState(); // a fresh process, for tests

  private:
    void toggleMenu();
};

class TimeGame final : public Component {
  public:
    float TargetTime = 300;
    static inline Ref<TimeGame> instance;
    float time = 0;

    static void describe(TypeBuilder<TimeGame>& t);
    void onCreated() override;
    void onStart() override;
    void onPhysicsStep() override;
};

} // namespace sg
