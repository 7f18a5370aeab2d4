#pragma once
// The outdoor spawner of a level: drops packs on a circle around the camera while the live
// count is under its cap, in active and quiet phases, and brings a boss with each new week.
#include "platform/Component.h"
#include "platform/Reflect.h"
#include "platform/Routine.h"
#include "platform/base/Math.h"

#include <cstdint>
#include <vector>

namespace sg {

class ZombieCreator final : public Component {
  public:
    // Run state: lives for the process; each level's spawner resets it when created.
    static inline int32_t ZombieCount = 0;
    static inline int32_t DestroyDistance = 0;
    static inline int32_t MoveRange = 0;

    TemplateRef ZombieGroup;
    int32_t ZombieCount_Show = 0;
    int32_t _CreatDistance = 0;
    int32_t _DestroyDistance = 0;
    int32_t _MoveRange = 0;
    float ResultTime = 0;
    Vec2 CreatTime{0, 0};
    Vec2 CreatWaitingTime{0, 0};
    bool A_ActivateCreat = true;
    std::vector<TemplateRef> BossList;
    // No new boss while this many are alive (0: no ceiling). A group that neither kills nor
    // leaves its bosses would otherwise gather one more every week, each with its packs.
    int32_t BossCount_Max = 0;

    static void describe(TypeBuilder<ZombieCreator>& t);
    void onCreated() override;
    void onStart() override;
    void onFrame() override;
    void CreatActivate();
    void CreatStop();
    void BossConfirm();
    void CreatBoss();

    static void resetRunState();

  private:
    float nextTime = 0;
    Entity zombie;
    Entity boss;
    int32_t week = 0;
    Entity creatorRoom;
    Routine bossRoutine();
    static int32_t bossesAlive();
    Vec3 ringPoint() const;
};

} // namespace sg
