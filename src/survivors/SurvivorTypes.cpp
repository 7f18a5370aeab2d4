/*
 * Enters the survivors folder's component types in the shared type registry under fixed names, and
 * resets the static state those types keep between scenes. Registration is guarded against
 * repeats, while the reset may be called as often as needed.
 */
#include "survivors/SurvivorTypes.h"

#include "platform/Reflect.h"
#include "survivors/AttackEffect.h"
#include "survivors/CameraTarget.h"
#include "survivors/ClickToMove.h"
#include "survivors/MeleeImgList.h"
#include "survivors/Mouse.h"
#include "survivors/ProfessionAppearance.h"
#include "survivors/ProfessionLibrary.h"
#include "survivors/RandomImage.h"
#include "survivors/RoleCreator.h"
#include "survivors/Skill.h"
#include "survivors/Skill_Production.h"
#include "survivors/SurvivorAI.h"
#include "survivors/SurvivorAttributes.h"
#include "survivors/SurvivorGroup.h"
#include "survivors/SurvivorLevelUI.h"
#include "survivors/UI_GetRole.h"
#include "survivors/WildSurvivorCreator.h"

namespace sg {

void registerSurvivorTypes() {
    auto& r = TypeRegistry::instance();
    // One name stands for the whole list: once SurvivorGroup is found, the remaining types are
    // taken as registered too.
    if (r.find("SurvivorGroup")) return;
    r.add<SurvivorGroup>("SurvivorGroup");
    r.add<FoodReduce>("FoodReduce");
    r.add<UI_Population>("UI_Population");
    r.add<Animal>("Animal");
    r.add<SurvivorAttributes>("SurvivorAttributes");
    r.add<Mouse>("Mouse");
    r.add<SurvivorAI>("SurvivorAI");
    r.add<SurvivorLevelUI>("SurvivorLevelUI");
    r.add<AttackEffect>("AttackEffect");
    r.add<ProfessionAppearance>("ProfessionAppearance");
    r.add<ProfessionLibrary>("ProfessionLibrary");
    r.add<RandomImage>("RandomImage");
    r.add<MeleeImgList>("MeleeImgList");
    r.add<Skill>("Skill");
    r.add<Skill_Production>("Skill_Production");
    r.add<ClickToMove>("ClickToMove");
    r.add<CameraTarget>("CameraTarget");
    r.add<WildSurvivorCreator>("WildSurvivorCreator");
    r.add<RoleCreator>("RoleCreator");
    r.add<UI_GetRole>("UI_GetRole");
}

// Static members keep their values when a scene is replaced, and nothing gathers them
// automatically. A type in this folder that gains such state needs its own line here, or the old
// value carries over into the next run.
void resetSurvivorRunState() {
    SurvivorGroup::resetRunState();
    Mouse::_MouseType = MouseType::Game;
    CameraTarget::survivorGroup_indoor.clear();
    Skill_Production::resetRunState();
    WildSurvivorCreator::resetRunState();
    UI_GetRole::resetRunState();
}

} // namespace sg
