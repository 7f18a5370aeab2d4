/*
 * Adds this folder's component types to the shared registry under their string names, and
 * separately clears the static state that outlives a scene.
 */
#include "flow/FlowTypes.h"

#include "flow/Button.h"
#include "flow/Const.h"
#include "flow/Exit.h"
#include "flow/ExitArrow.h"
#include "flow/GameControl.h"
#include "flow/GameOverUI.h"
#include "flow/HordeStart.h"
#include "flow/LevelWords.h"
#include "flow/Logo.h"
#include "flow/PanelDim.h"
#include "flow/ReplayBtn.h"
#include "flow/Statistics.h"
#include "flow/Steamworks_Kx.h"
#include "flow/Story.h"
#include "flow/UI_Book.h"
#include "platform/Application.h"
#include "platform/Reflect.h"

namespace sg {

void registerFlowTypes() {
    auto& r = TypeRegistry::instance();
    // The first name added stands for the whole list, so "_Const" has to stay in it for this test
    // to stop a second pass.
    if (r.find("_Const")) return;
    r.add<_Const>("_Const");
    r.add<_Enum>("_Enum");
    r.add<GameControl>("GameControl");
    r.add<ReplayBtn>("ReplayBtn");
    r.add<TimeGame>("TimeGame");
    r.add<Steamworks_Kx>("Steamworks_Kx");
    r.add<Exit>("Exit");
    r.add<Button>("Button");
    r.add<UI_Book>("UI_Book");
    r.add<GameOverUI>("GameOverUI");
    r.add<HordeStart>("HordeStart");
    r.add<Statistics>("Statistics");
    r.add<Pointer>("Pointer");
    r.add<ExitArrow>("ExitArrow");
    r.add<PanelDim>("PanelDim");
    r.add<Logo>("Logo");
    r.add<Story>("Story");
    r.add<LevelChangeImg>("LevelChangeImg");
    r.add<LevelWords>("LevelWords");
}

void resetFlowRunState() {
    GameControl::resetRunState();
    // With the reference gone, the next TimeGame created becomes the kept one instead of
    // destroying its entity as a duplicate.
    TimeGame::instance = nullptr;
    Steamworks_Kx::clearReported();
    Application::reset();
}

} // namespace sg
