#include "flow/GameTypes.h"

#include "combat/Health.h"
#include "combat/NavAgent.h"
#include "combat/NavObstacle.h"
#include "combat/Obstacle.h"
#include "combat/RangeTest.h"
#include "combat/Range_GetSurvivors.h"
#include "combat/Range_GetZombies.h"
#include "flow/Const.h"
#include "flow/GameControl.h"
#include "flow/Steamworks_Kx.h"
#include "platform/Engine.h"
#include "presentation/Camera2DFollow.h"
#include "presentation/DateFromGame.h"
#include "survivors/CameraTarget.h"
#include "survivors/ClickToMove.h"
#include "survivors/Mouse.h"
#include "survivors/SurvivorAttributes.h"
#include "survivors/SurvivorGroup.h"
#include "world/Blueprint.h"
#include "world/BuildArea.h"
#include "world/BuildLibrary.h"
#include "world/BuildPrefab.h"

namespace sg {

void registerGameTypes() {
    Engine::registerTypes();
    auto& r = TypeRegistry::instance();
    if (r.find("GameControl")) return;
    r.add<_Const>("_Const");
    r.add<_Enum>("_Enum");
    r.add<GameControl>("GameControl");
    r.add<TimeGame>("TimeGame");
    r.add<Steamworks_Kx>("Steamworks_Kx");
    r.add<SurvivorGroup>("SurvivorGroup");
    r.add<FoodReduce>("FoodReduce");
    r.add<UI_Population>("UI_Population");
    r.add<Animal>("Animal");
    r.add<Health>("Health");
    r.add<SurvivorAttributes>("SurvivorAttributes");
    r.add<Mouse>("Mouse");
    r.add<DateFromGame>("DateFromGame");
    r.add<NightChange>("NightChange");
    r.add<Range_GetSurvivors>("Range_GetSurvivors");
    r.add<Range_GetZombies>("Range_GetZombies");
    r.add<Obstacle>("Obstacle");
    r.add<NavObstacle>("NavObstacle");
    r.add<RangeTest>("RangeTest");
    r.add<Blueprint>("Blueprint");
    r.add<BuildPrefab>("BuildPrefab");
    r.add<BuildArea>("BuildArea");
    r.add<BuildLibrary>("BuildLibrary");
    r.add<NavAgent>("NavAgent");
    r.add<ClickToMove>("ClickToMove");
    r.add<CameraTarget>("CameraTarget");
    r.add<Camera2DFollow>("Camera2DFollow");
}

void resetRunState() {
    GameControl::resetRunState();
    TimeGame::instance = nullptr;
    SurvivorGroup::resetRunState();
    DateFromGame::resetRunState();
    Mouse::_MouseType = MouseType::Game;
    CameraTarget::survivorGroup_indoor.clear();
    Camera2DFollow::resetRunState();
    Steamworks_Kx::clearReported();
    Range_GetSurvivors::resetRunState();
    Range_GetZombies::resetRunState();
    BuildPrefab::placedCount = 0;
}

} // namespace sg
