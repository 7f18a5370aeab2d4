#pragma once
// A key or pad button of the options panel's controls: it shows what its action is bound to,
// and a press waits for the next key or pad button, which the action then takes (a key pressed
// binds the key, a pad button the pad's, whichever of the two was pressed). Escape, the pad's
// Back or a click cancel the wait. Only one waits at a time.
#include "platform/Component.h"
#include "platform/Entity.h"
#include "platform/Reflect.h"

#include <string>

namespace sg {

class AudioSource;
class SpriteRenderer;
class TextMesh;

class BindingBtn final : public Component {
  public:
    std::string Action = "Up"; // a command a player may bind: Up, Down, Left, Right, ...
    bool Pad = false;          // shows the pad button; else the key

    static void describe(TypeBuilder<BindingBtn>& t);
    void onStart() override;
    void onFrame() override;
    void onDisabled() override;
    void onPointerEnter() override;
    void onPointerExit() override;
    void onPointerDown() override;
    static void cancelWait();
    static void resetRunState() { waiting_ = {}; }
    // What the button shows for its action now, in the shown language.
    std::string label() const;

  private:
    Ref<SpriteRenderer> sr;
    Ref<AudioSource> _audio;
    Ref<TextMesh> text;
    bool hovered = false;
    bool justBegan = false;
    static inline Entity waiting_;
    void colour();
};

} // namespace sg
