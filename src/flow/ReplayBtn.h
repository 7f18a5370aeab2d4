#pragma once
// The main menu's way to watch the last run again: a press ends the game and plays the newest
// replay kept in the data folder, in the window; with none it is greyed out.
#include "platform/Component.h"
#include "platform/Reflect.h"

namespace sg {

class ReplayBtn final : public Component {
  public:
    static void describe(TypeBuilder<ReplayBtn>& t);
    void onStart() override;
    void onEnabled() override;

  private:
    void greyIfNone();
};

} // namespace sg
