#pragma once
// A line of the help book's controls page written from the keys and pad buttons bound now, not
// the defaults: it fills the text's Language wordings (English and Chinese) and has the text laid
// out again when they change.
#include "platform/Component.h"
#include "platform/Reflect.h"

#include <string>
#include <utility>

namespace sg {

class BindingsText final : public Component {
  public:
    std::string Line = "Walk"; // Walk, Weapon, Pause, Menus or Doors
    bool Pad = false;          // the gamepad's column; else the keyboard's

    static void describe(TypeBuilder<BindingsText>& t);
    void onFrame() override;
    // The line's English and Chinese wordings for the bindings now.
    static std::pair<std::string, std::string> wording(const std::string& line, bool pad);
};

} // namespace sg
