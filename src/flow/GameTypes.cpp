/*
 * Builds the type list for the whole game and resets the static state that its components share.
 * The registration ties each component class to the text name by which the registry finds it, and
 * the reset puts process-wide values back so that another run can start in the same process. The
 * two functions are independent of each other, but both need a new line when a component is added:
 * one for its type, the other if it keeps static run state.
 */
#include "flow/GameTypes.h"

#include "combat/ATK.h"
#include "combat/AutoShot.h"
#include "combat/BulletEmitter.h"
#include "combat/Health.h"
#include "combat/HealthBar.h"
#include "combat/NavAgent.h"
#include "combat/NavObstacle.h"
#include "combat/Obstacle.h"
#include "combat/RangeTest.h"
#include "combat/Range_GetSurvivors.h"
#include "combat/Range_GetZombies.h"
#include "combat/ReduceHint.h"
#include "combat/RoleAnimController.h"
#include "combat/Shell.h"
#include "flow/Const.h"
#include "flow/GameControl.h"
#include "flow/Steamworks_Kx.h"
#include "platform/Engine.h"
#include "presentation/AudioControl.h"
#include "presentation/AutoFlip.h"
#include "presentation/AutoLayering.h"
#include "presentation/Camera2DFollow.h"
#include "presentation/DateFromGame.h"
#include "presentation/FlipConstraint.h"
#include "presentation/Original.h"
#include "presentation/RendererSorting.h"
#include "props/GainProp.h"
#include "props/Pickup.h"
#include "survivors/AttackEffect.h"
#include "survivors/CameraTarget.h"
#include "survivors/ClickToMove.h"
#include "survivors/MeleeImgList.h"
#include "survivors/Mouse.h"
#include "survivors/ProfessionAppearance.h"
#include "survivors/ProfessionLibrary.h"
#include "survivors/RandomImage.h"
#include "survivors/Skill.h"
#include "survivors/SurvivorAI.h"
#include "survivors/SurvivorAttributes.h"
#include "survivors/SurvivorGroup.h"
#include "survivors/SurvivorLevelUI.h"
#include "world/Blueprint.h"
#include "world/BuildArea.h"
#include "world/BuildLibrary.h"
#include "world/BuildPrefab.h"
#include "zombies/BossAbility.h"
#include "zombies/RandomMove.h"
#include "zombies/Z_ProfessionAppearance.h"
#include "zombies/ZombieAI.h"
#include "zombies/ZombieCreator.h"
#include "zombies/ZombieGroup.h"
#include "zombies/Zombie_Corpse.h"

namespace sg {

void registerGameTypes() {
    // Stands before the guard, so the engine's own registration is called every time, while the
    // game's list below is entered once.
    Engine::registerTypes();
    auto& r = TypeRegistry::instance();
    // One name stands for the whole list. registerFlowTypes also adds "GameControl", so after it
    // has run on this registry the function returns here, with the engine types registered and
    // nothing below added.
    if (r.find("GameControl")) return;
    // The string is the key used by find and is separate from the C++ class name, so renaming a
    // class leaves the key as it was until the string is edited.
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
    r.add<ZombieAI>("ZombieAI");
    r.add<RandomMove>("RandomMove");
    r.add<ZombieGroup>("ZombieGroup");
    r.add<ZombieCreator>("ZombieCreator");
    r.add<BossAbility>("BossAbility");
    r.add<Z_ProfessionAppearance>("Z_ProfessionAppearance");
    r.add<Zombie_Corpse>("Zombie_Corpse");
    // Survivors fighting: health, weapons, animation, bars, looks, facing, sound, items.
    r.add<RoleAnimController>("RoleAnimController");
    r.add<AutoShot>("AutoShot");
    r.add<BulletEmitter>("BulletEmitter");
    r.add<ATK>("ATK");
    r.add<Shell>("Shell");
    r.add<HealthBar>("HealthBar");
    r.add<ReduceHint>("ReduceHint");
    r.add<SurvivorAI>("SurvivorAI");
    r.add<SurvivorLevelUI>("SurvivorLevelUI");
    r.add<AttackEffect>("AttackEffect");
    r.add<ProfessionAppearance>("ProfessionAppearance");
    r.add<ProfessionLibrary>("ProfessionLibrary");
    r.add<RandomImage>("RandomImage");
    r.add<MeleeImgList>("MeleeImgList");
    r.add<Skill>("Skill");
    r.add<AutoFlip>("AutoFlip");
    r.add<FlipConstraint>("FlipConstraint");
    r.add<AutoLayering>("AutoLayering");
    r.add<Original>("Original");
    r.add<RendererSorting>("RendererSorting");
    r.add<AudioControl>("AudioControl");
    r.add<GainProp>("GainProp");
    r.add<Pickup>("Pickup");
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

// Static members survive scene loads, so a new scene alone does not clear them. Classes with
// several such values reset themselves through their own function; single values are written
// directly here.
void resetRunState() {
    GameControl::resetRunState();
    // Drops only the reference and does not destroy the entity. Were it left set to a live timer,
    // the next TimeGame created would take itself for a duplicate and destroy its own entity.
    TimeGame::instance = nullptr;
    SurvivorGroup::resetRunState();
    DateFromGame::resetRunState();
    // The same mode that GameControl::onCreated gives CursorMode when a scene's controller is
    // created.
    Mouse::_MouseType = MouseType::Game;
    CameraTarget::survivorGroup_indoor.clear();
    Camera2DFollow::resetRunState();
    // GetAchievement only ever appends, so without this the reports of an earlier run would be
    // counted with the next one's.
    Steamworks_Kx::clearReported();
    ZombieCreator::resetRunState();
    ZombieAI::resetRunState();
    Health::resetRunState();
    BulletEmitter::resetRunState();
    AudioControl::VoicesCreated = 0;
    Range_GetSurvivors::resetRunState();
    Range_GetZombies::resetRunState();
    BuildPrefab::placedCount = 0;
}

} // namespace sg
