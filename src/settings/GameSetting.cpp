#include "settings/GameSetting.h"

#include "persistence/SaveStore.h"
#include "settings/FontControl.h"

#include <algorithm>

namespace sg {

void GameSetting::describe(TypeBuilder<GameSetting>&) {}

std::vector<DisplayMode> GameSetting::offered(const std::vector<DisplayMode>& device) {
    std::vector<DisplayMode> out;
    for (const DisplayMode& m : device) {
        if (m.width <= 799) continue;
        if (!out.empty() && out.back().width == m.width && out.back().height == m.height) continue;
        out.push_back(m);
    }
    return out;
}

void GameSetting::onCreated() {
    SaveStore::Initialise();
    resolutionArray = DisplayModes::supported();
    ResolutionList = offered(resolutionArray);
    // Each scene with settings starts from the file: edits not applied are dropped.
    Info = std::make_shared<GameSettingInfo>(SaveStore::Load<GameSettingInfo>(SaveFile));
    InfoChange = Info;
    FontControl::_LanguageType = Info->_LanguageType;
}

void GameSetting::Apply() {
    Info = InfoChange;
    SaveStore::Save(Info.get(), SaveFile);
    FontControl::_LanguageType = Info->_LanguageType;
    setScreen(*Info, true);
}

void GameSetting::setScreen(const GameSettingInfo& info, bool keepSize) {
    const int32_t i = info.ResolutionIndex;
    const bool chosen = i >= 0 && size_t(i) < ResolutionList.size();
    // Not chosen (or none offered): the window keeps its size, and only the mode may change.
    if (!chosen && !keepSize) return;
    const DisplayMode now = DisplayModes::current();
    const DisplayMode want = chosen ? ResolutionList[size_t(i)] : now;
    const bool full = !info.IsWindow;
    // What the player did not change stays as it is: nothing to ask of the screen.
    if (want.width == now.width && want.height == now.height && full == DisplayModes::fullScreen())
        return;
    DisplayModes::apply(want, full);
}

void GameSetting::ApplyAtStart(const GameSettingInfo& stored) {
    ResolutionList = offered(DisplayModes::supported());
    setScreen(stored, false);
}

void GameSetting::resetRunState() {
    Info = std::make_shared<GameSettingInfo>();
    InfoChange = Info;
    ResolutionList.clear();
}

} // namespace sg
