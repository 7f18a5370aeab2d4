#pragma once
// A sprite's own draw order, captured when it is created.
#include "platform/Component.h"
#include "platform/Reflect.h"

#include <cstdint>

namespace sg {

class Original final : public Component {
  public:
    int32_t SortingOrder = 0;
    static void describe(TypeBuilder<Original>& t);
    void onCreated() override;
};

} // namespace sg
