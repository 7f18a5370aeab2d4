#pragma once
// Shows the chosen resolution as "W*H" and keeps the choice inside the offered list. It opens
// on the window as it is, also when the list does not offer its size.
#include "platform/Component.h"
#include "platform/DisplayModes.h"
#include "platform/Reflect.h"

#include <cstdint>

namespace sg {

class TextMesh;

class ResolutionText final : public Component {
  public:
    // The list index last shown; kAsItIs while the window's own size, not in the list, is shown.
    int32_t index = 0;
    static constexpr int32_t kAsItIs = -1;
    static void describe(TypeBuilder<ResolutionText>& t);
    void onStart() override;
    void onFrame() override;

  private:
    Ref<TextMesh> text;
    DisplayMode now; // the window as the panel opened
    void show(const DisplayMode& m);
};

} // namespace sg
