/*
 * A press ends a pending wait, restores the default bindings and copies them into the edited
 * settings.
 */
#include "settings/BindingsReset.h"

#include "platform/Input.h"
#include "settings/BindingBtn.h"
#include "settings/GameSetting.h"

namespace sg {

void BindingsReset::describe(TypeBuilder<BindingsReset>&) {}

void BindingsReset::onPointerDown() {
    BindingBtn::cancelWait();
    Input::defaultBindings();
    GameSetting::ChoiceChanged();
}

} // namespace sg
