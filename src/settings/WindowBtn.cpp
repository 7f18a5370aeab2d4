#include "settings/WindowBtn.h"

#include "platform/Audio.h"
#include "platform/DisplayModes.h"
#include "platform/Rendering.h"
#include "settings/GameSetting.h"

namespace sg {

void WindowBtn::describe(TypeBuilder<WindowBtn>&) {}

void WindowBtn::onStart() {
    sr = get<SpriteRenderer>();
    // The window as it is (F11 may have changed it since the setting was stored): applying
    // keeps it unless the player ticks the box.
    showScreen(DisplayModes::fullScreen());
    if (Entity p = entity().parent()) _audio = p.get<AudioSource>();
}

void WindowBtn::onFrame() {
    // F11 or Alt+Enter while the panel is open: the box follows the screen.
    if (const bool full = DisplayModes::fullScreen(); full != shownFull_) showScreen(full);
}

void WindowBtn::showScreen(bool fullScreen) {
    shownFull_ = fullScreen;
    GameSetting::InfoChange->IsWindow = !fullScreen;
    if (SpriteRenderer* s = sr.get()) s->setEnabled(GameSetting::InfoChange->IsWindow);
}

void WindowBtn::onPointerDown() {
    SpriteRenderer* s = sr.get();
    if (!s) return;
    s->setEnabled(!s->enabled());
    GameSetting::InfoChange->IsWindow = s->enabled();
    if (AudioSource* a = _audio.get()) a->play();
}

} // namespace sg
