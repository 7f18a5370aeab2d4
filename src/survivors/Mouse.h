#pragma once
// The cursor: it sits under the pointer, shows the look of the process-wide cursor mode and,
// in game mode, leaves click markers on the ground while the primary button is held.
#include "flow/CursorMode.h"
#include "flow/Enums.h"
#include "platform/Component.h"
#include "platform/Reflect.h"

namespace sg {

class Animator;

// _MouseType comes from CursorMode, where the run controller can set it.
class Mouse final : public Component, public CursorMode {
  public:
    bool HiddenDefaultCursor = true;
    // The click marker. Without a template the inactive child "ClickMarker" lends its
    // sprite to plain markers.
    TemplateRef Prompt;
    float PromptFrequency = 0.2f;
    float PromptRetainTime = 0.5f;

    static void describe(TypeBuilder<Mouse>& t);
    void onStart() override;
    void onFrame() override;

  private:
    Entity mouseFunction, mouseGame, mouseStop;
    Entity markerLook;
    Ref<Animator> animGameMouse;
    float interval = 0;

    Entity findLook(const char* name) const;
    void showLook();
    void makeMarker();
};

} // namespace sg
