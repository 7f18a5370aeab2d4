#pragma once
// A zombie pack: its children are its zombies. It rolls its size and elite share once, creates
// the members around itself (an emitter releases them ten a second with a push), and picks a
// new patrol point near the camera every few seconds.
#include "platform/Component.h"
#include "platform/Reflect.h"
#include "platform/base/Math.h"

#include <cstdint>
#include <vector>

namespace sg {

class ZombieGroup final : public Component {
  public:
    bool IsEmitter = false;
    Vec2 EmitterPower{0, 0};
    bool DontDestroy = false;
    bool DontPatrol = false;
    bool DontCount = false;
    Vec2 ZombieMaxCount{0, 0};
    Vec2 EliteRatio{0, 0};
    Vec2 ChangeRouteTime{0, 0};
    Vec2 MovePoint{0, 0};
    int32_t ZombieCount = 0;
    float A_EmitterFlip = 1; // +1 pushes to the left, -1 to the right
    bool A_IsIndoorZombie = false;
    bool CloseToCreat = false;
    float CloseCreatRange = 0;
    TemplateRef ZobieModel_Nomal;
    std::vector<TemplateRef> ZombieModel_Elite;

    static void describe(TypeBuilder<ZombieGroup>& t);
    void onFrame() override;
    void DelayStart();
    void CreatZombie();

    bool isStarted() const { return isStart; }
    int32_t eliteCountRolled() const { return eliteCount; }
    int32_t released() const { return emitterCount; }
    // Pack size from ZombieMaxCount and elite count from EliteRatio, drawn and truncated.
    static int32_t rollSize(Vec2 maxCount);
    static int32_t rollElites(Vec2 ratio, int32_t size);

  private:
    float nextTime = 0;
    int32_t eliteCount = 0;
    int32_t eliteIndex = 0;
    Entity zombie;
    Vec2 _movePoint{0, 0};
    bool isStart = false;
    int32_t count = 0;
    int32_t emitterCount = 0;
    float emitterTime = 0;
    void prepareMember(Entity z);
};

} // namespace sg
