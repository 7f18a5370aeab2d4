/*
 * Enters the settings components in the type registry, each under its class name, and passes a
 * run-state reset on to the settings classes that have one.
 */
#include "settings/SettingsTypes.h"

#include "platform/Reflect.h"
#include "settings/BindingBtn.h"
#include "settings/BindingsReset.h"
#include "settings/BindingsText.h"
#include "settings/ControlsSection.h"
#include "settings/FontControl.h"
#include "settings/GameSetting.h"
#include "settings/KxSlider.h"
#include "settings/Language.h"
#include "settings/LanguageBtn.h"
#include "settings/LanguageText.h"
#include "settings/OptionsPanel.h"
#include "settings/ResolutionBtn.h"
#include "settings/ResolutionText.h"
#include "settings/TextShadow.h"
#include "settings/WindowBtn.h"

namespace sg {

void registerSettingsTypes() {
    auto& r = TypeRegistry::instance();
    // GameSetting is added first and stands for the whole list: once it is found, a repeated call
    // adds nothing. A new type therefore belongs below this check, with the others.
    if (r.find("GameSetting")) return;
    r.add<GameSetting>("GameSetting");
    r.add<FontControl>("FontControl");
    r.add<KxSlider>("KxSlider");
    r.add<ResolutionBtn>("ResolutionBtn");
    r.add<ResolutionText>("ResolutionText");
    r.add<WindowBtn>("WindowBtn");
    r.add<LanguageBtn>("LanguageBtn");
    r.add<Language>("Language");
    r.add<LanguageText>("LanguageText");
    r.add<TextShadow>("TextShadow");
    r.add<OptionsPanel>("OptionsPanel");
    r.add<BindingBtn>("BindingBtn");
    r.add<BindingsReset>("BindingsReset");
    r.add<BindingsText>("BindingsText");
    r.add<ControlsSection>("ControlsSection");
}

// Only these classes are reset here; a settings class that gains static state of its own for a run
// needs its reset called from this place too.
void resetSettingsRunState() {
    GameSetting::resetRunState();
    FontControl::resetRunState();
    BindingBtn::resetRunState();
}

} // namespace sg
