#pragma once
// Keeps one of its entity's children, drawn with equal chance, and hides or removes the rest.
#include "platform/Component.h"
#include "platform/Reflect.h"

#include <cstdint>

namespace sg {

class RandomChilden final : public Component {
  public:
    bool JustHidden = false;
    int32_t index = 0;

    static void describe(TypeBuilder<RandomChilden>& t);
    void onCreated() override;
};

} // namespace sg
