#pragma once
// The way to the level exit on screen: an interface arrow that takes the exit pointer's turn
// and stands at the edge of the view in that direction, under the rest of the interface and
// out of the night's tint. Hidden indoors and while the exit itself is in view.
#include "platform/Component.h"
#include "platform/Reflect.h"

namespace sg {

class ExitArrow final : public Component {
  public:
    Entity Source;          // the entity turned by the exit Pointer; "ExitPointer" when not set
    float Margin = 0.45f;   // interface units between the arrow and the view's side
    float TopMargin = 1.0f; // clear of the counters along the top
    float BottomMargin = 0.45f;

    static void describe(TypeBuilder<ExitArrow>& t);
    void onStart() override;
    void onLateFrame() override;
    bool showing() const { return showing_; }

  private:
    bool showing_ = false;
    void show(bool on);
};

} // namespace sg
