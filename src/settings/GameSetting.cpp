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
    const int32_t i = Info->ResolutionIndex;
    // No resolution chosen, or none offered: the screen stays as it is.
    if (i >= 0 && size_t(i) < ResolutionList.size())
        DisplayModes::apply(ResolutionList[size_t(i)], !Info->IsWindow);
}

void GameSetting::resetRunState() {
    Info = std::make_shared<GameSettingInfo>();
    InfoChange = Info;
    ResolutionList.clear();
}

} // namespace sg
