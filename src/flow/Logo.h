#pragma once
// The splash's display set-up: the system cursor goes (the game draws its own) and the best
// quality preset applies at once.
#include "platform/Component.h"
#include "platform/Reflect.h"

namespace sg {

class Logo final : public Component {
  public:
    static void describe(TypeBuilder<Logo>& t);
    void onStart() override;
};

} // namespace sg
