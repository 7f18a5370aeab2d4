#pragma once
// The achievement hook and the achievement identifiers. There is no achievement service on
// this platform: reports are counted (for reports and tests) and otherwise dropped.
#include "flow/Enums.h"
#include "platform/Component.h"
#include "platform/Reflect.h"

#include <string>
#include <vector>

namespace sg {

class Steamworks_Kx final : public Component {
  public:
    static void describe(TypeBuilder<Steamworks_Kx>& t);
    static void GetAchievement(Achievements a);
    static std::string AchievementID(Achievements a);
    static const std::vector<Achievements>& reported();
    static void clearReported();

    void onStart() override;
    void Scene();
};

} // namespace sg
