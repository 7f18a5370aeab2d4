#pragma once
// A clickable text or icon of the menus and of the game screen: its type decides what a click
// does. It also carries the level start that every run and restart goes through.
#include "flow/Enums.h"
#include "platform/Component.h"
#include "platform/Reflect.h"
#include "platform/Routine.h"
#include "platform/base/Math.h"

#include <cstdint>
#include <functional>

namespace sg {

class AudioSource;
class GameControl;
class TextMesh;

class Button final : public Component {
  public:
    static constexpr Color kNormal{1, 1, 1, 1};
    static constexpr Color kHover{0.93f, 0.43f, 0.1f, 1};
    static constexpr Color kDisabled{0.5f, 0.5f, 0.5f, 1};

    ButtonType _btnType = ButtonType::Other;
    Entity CorrelationObject;
    bool isForbidden = false;
    Ref<GameControl> gameControl;
    Entity pol;
    // The entity holding the group; Weapon calls its "Weapon" operation by name.
    Entity survivorGroup;
    // The action of an Other button, attached by whoever owns the button.
    std::function<void()> onClick;

    static void describe(TypeBuilder<Button>& t);
    void onStart() override;
    void onPointerEnter() override;
    void onPointerExit() override;
    void onPointerDown() override;
    void onDisabled() override;

    static void StartLevel(int32_t level, bool noStory, bool initial);
    Routine WaitStart(float waitTime, int32_t level);

  private:
    Ref<TextMesh> text;
    Ref<AudioSource> _audio;
    void colour(Color c);
    void forbidIfNothingToContinue();
    void press();
};

} // namespace sg
