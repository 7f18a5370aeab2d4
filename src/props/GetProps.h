#pragma once
// The floating "+N" effect of a collected supply: shows the item's picture beside the worth.
#include "platform/Component.h"
#include "platform/Reflect.h"

#include <string>

namespace sg {

class GetProps final : public Component {
  public:
    std::string _Sprite; // the picture to show, given by the item that made the effect

    static void describe(TypeBuilder<GetProps>& t);
    void onStart() override;
};

} // namespace sg
