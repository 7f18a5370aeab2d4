/*
 * Keeps wild survivors appearing around the camera. A repeating Check counts the free wild ones
 * and the group's members, and adds at most one survivor each time while both counts are under
 * their limits. The creator also publishes the distance at which SurvivorAI removes wild survivors
 * that the camera has left behind.
 */
#include "survivors/WildSurvivorCreator.h"

#include "flow/GameControl.h"
#include "flow/GroupFigures.h"
#include "persistence/LevelSave.h"
#include "platform/Content.h"
#include "platform/Random.h"
#include "platform/Scene.h"
#include "presentation/Camera2DFollow.h"
#include "survivors/ProfessionAppearance.h"
#include "survivors/RoleCreator.h"
#include "survivors/SurvivorAI.h"

#include <algorithm>
#include <cmath>

namespace sg {

void WildSurvivorCreator::describe(TypeBuilder<WildSurvivorCreator>& t) {
    t.field("Survivor", &WildSurvivorCreator::Survivor)
        .rule("Survivor",
              templateOf(&WildSurvivorCreator::Survivor, "SurvivorAI|ProfessionAppearance"))
        .field("BigSurvivor", &WildSurvivorCreator::BigSurvivor)
        .rule("BigSurvivor",
              templateOf(&WildSurvivorCreator::BigSurvivor, "SurvivorAI|ProfessionAppearance"))
        // Members and wild survivors together: no more than a group can hold.
        .field("SurvivorCount_Max", &WildSurvivorCreator::SurvivorCount_Max,
               between(0, double(kMaxGroupMembers)))
        .field("WildSurvivorCount_Show", &WildSurvivorCreator::WildSurvivorCount_Show, kMakeCount)
        .field("_CreatDistance", &WildSurvivorCreator::_CreatDistance, kNonNegative)
        .field("_DestroyDistance", &WildSurvivorCreator::_DestroyDistance, kNonNegative)
        .field("ResultTime", &WildSurvivorCreator::ResultTime, kNonNegative)
        .field("A_AllCount", &WildSurvivorCreator::A_AllCount, kMakeCount)
        .field("_Profession", &WildSurvivorCreator::_Profession)
        .op("Check", &WildSurvivorCreator::Check);
}

void WildSurvivorCreator::resetRunState() {
    DestroyDistance = 0;
    RecruitCount = 0;
}

void WildSurvivorCreator::onCreated() {
    // Should be greater than _CreatDistance when it is not 0; otherwise a new survivor already
    // stands beyond it and is removed by its own SlowUpdate.
    DestroyDistance = _DestroyDistance;
}

void WildSurvivorCreator::onStart() {
    // A period of 0 would check every frame; the checks are meant to be spaced.
    invokeRepeating("Check", 0, std::max(ResultTime, 0.01f));
}

std::vector<Entity> WildSurvivorCreator::freeWildSurvivors() {
    std::vector<Entity> out = Scene::current().findAllWithTag("WildSurvivor");
    // Those marked NotRelease do not use up a place among the wild ones, just as SurvivorAI never
    // removes them for distance.
    std::erase_if(out, [](Entity e) {
        const SurvivorAI* ai = e.get<SurvivorAI>();
        return ai && ai->NotRelease;
    });
    return out;
}

Vec3 WildSurvivorCreator::ringPoint() const {
    float a = float(Random::degrees()) * kDeg2Rad;
    float r = float(_CreatDistance);
    // (0, r) turned by a: (-r sin a, r cos a).
    Vec2 c = Camera2DFollow::CameraPostion;
    // With _CreatDistance 12, an angle of 0 gives the point 12 above the camera and 90 degrees the
    // point 12 to its left.
    return {c.x - r * std::sin(a), c.y + r * std::cos(a), 0};
}

void WildSurvivorCreator::Check() {
    if (GameControl::IsIndoor) return;
    wildArray = freeWildSurvivors();
    WildSurvivorCount = int32_t(wildArray.size());
    A_AllCount = WildSurvivorCount + GroupFigures::SurvivorCount;
    // With SurvivorCount_Max 20, 15 members and 5 wild survivors stop creation even if
    // WildSurvivorCount_Show allows more.
    if (WildSurvivorCount >= WildSurvivorCount_Show || A_AllCount >= SurvivorCount_Max) return;
    if (_Profession.empty()) {
        wildSurvivor = Scene::current().instantiate(Survivor, ringPoint());
        return;
    }
    // The draw is over list entries, so a profession entered twice has two places in it.
    Profession p = _Profession[size_t(Random::range(0, int(_Profession.size())))];
    wildSurvivor =
        Scene::current().instantiate(RoleCreator::isBig(p) ? BigSurvivor : Survivor, ringPoint());
    if (auto* pa = wildSurvivor.get<ProfessionAppearance>()) pa->_Profession = p;
}

} // namespace sg
