// Each folder registers its own types; the game's list calls them all.
#include "combat/CombatTypes.h"
#include "flow/CursorMode.h"
#include "flow/FlowTypes.h"
#include "flow/GroupFigures.h"
#include "game/GameTypes.h"
#include "platform/Reflect.h"
#include "presentation/PresentationTypes.h"
#include "props/PropTypes.h"
#include "survivors/Mouse.h"
#include "survivors/SurvivorGroup.h"
#include "survivors/SurvivorTypes.h"
#include "world/WorldTypes.h"
#include "zombies/ZombieTypes.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace sg::test {

// Entities hold their types' TypeInfo, so a folder registered twice must keep the ones it made.
TEST(TypeList, AFolderRegisteredAgainKeepsEveryTypeItMade) {
    registerGameTypes();
    std::map<std::string, const TypeInfo*> before;
    for (const auto& [name, info] : TypeRegistry::instance().all())
        before[name] = info.get();
    const struct {
        const char* folder;
        void (*registerTypes)();
    } folders[] = {
        {"flow", registerFlowTypes},          {"presentation", registerPresentationTypes},
        {"props", registerPropTypes},         {"world", registerWorldTypes},
        {"survivors", registerSurvivorTypes}, {"zombies", registerZombieTypes},
        {"combat", registerCombatTypes}};
    for (const auto& f : folders) {
        f.registerTypes();
        for (const auto& [name, info] : TypeRegistry::instance().all())
            EXPECT_EQ(info.get(), before[name]) << f.folder << " registered " << name << " again";
    }
}

// The lower folders read these under their own names; a copy on the component would split them.
TEST(TypeList, TheGroupAndTheCursorShareTheFieldsTheLowerFoldersRead) {
    EXPECT_EQ(&SurvivorGroup::AverageY, &GroupFigures::AverageY);
    EXPECT_EQ(&SurvivorGroup::SurvivorCount, &GroupFigures::SurvivorCount);
    EXPECT_EQ(&Mouse::_MouseType, &CursorMode::_MouseType);
}

} // namespace sg::test
