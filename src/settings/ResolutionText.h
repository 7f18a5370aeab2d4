#pragma once
// Shows the chosen resolution as "W*H" and keeps the choice inside the offered list.
#include "platform/Component.h"
#include "platform/Reflect.h"

#include <cstdint>

namespace sg {

class TextMesh;

class ResolutionText final : public Component {
  public:
    int32_t index = 0;
    static void describe(TypeBuilder<ResolutionText>& t);
    void onStart() override;
    void onFrame() override;

  private:
    Ref<TextMesh> text;
};

} // namespace sg
