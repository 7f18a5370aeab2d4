#pragma once
// Makes a text the shadow of its parent's: the same wording, font, material, size and style
// every frame, and, if asked, the parent's transparency.
#include "platform/Component.h"
#include "platform/Reflect.h"

namespace sg {

class TextMesh;

class TextShadow final : public Component {
  public:
    bool TransparentSynchronization = false;
    static void describe(TypeBuilder<TextShadow>& t);
    void onStart() override;
    void onFrame() override;

  private:
    Ref<TextMesh> text;
    Ref<TextMesh> textParent;
};

} // namespace sg
