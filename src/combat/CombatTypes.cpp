/*
 * Adds the folder's component types to the shared registry under the names by which they are
 * looked up, and resets the counters and lists these types keep in static members. Such state
 * outlives a scene, so a second run in the same process would otherwise start with the figures of
 * the first.
 */
#include "combat/CombatTypes.h"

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
#include "platform/Reflect.h"

namespace sg {

void registerCombatTypes() {
    auto& r = TypeRegistry::instance();
    // Health stands for the whole set: it is added first, and finding it means the rest was added
    // too.
    if (r.find("Health")) return;
    r.add<Health>("Health");
    r.add<RoleAnimController>("RoleAnimController");
    r.add<AutoShot>("AutoShot");
    r.add<BulletEmitter>("BulletEmitter");
    r.add<ATK>("ATK");
    r.add<Shell>("Shell");
    r.add<HealthBar>("HealthBar");
    r.add<ReduceHint>("ReduceHint");
    r.add<Range_GetSurvivors>("Range_GetSurvivors");
    r.add<Range_GetZombies>("Range_GetZombies");
    r.add<Obstacle>("Obstacle");
    r.add<NavObstacle>("NavObstacle");
    r.add<RangeTest>("RangeTest");
    r.add<NavAgent>("NavAgent");
}

void resetCombatRunState() {
    Health::resetRunState();
    BulletEmitter::resetRunState();
    Range_GetSurvivors::resetRunState();
    Range_GetZombies::resetRunState();
    // This counter has no reset function of its own, so it is set here directly.
    NavObstacle::born_inside_removed = 0;
}

} // namespace sg
