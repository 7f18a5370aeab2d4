#include "flow/ReplayBtn.h"

#include "flow/Button.h"
#include "persistence/Replays.h"
#include "platform/Application.h"
#include "platform/Rendering.h"

namespace sg {

void ReplayBtn::describe(TypeBuilder<ReplayBtn>&) {}

void ReplayBtn::greyIfNone() {
    Button* b = get<Button>();
    if (!b || latestReplay()) return;
    b->isForbidden = true;
    if (TextMesh* t = get<TextMesh>()) t->color = Button::kDisabled;
}

void ReplayBtn::onStart() {
    if (Button* b = get<Button>()) b->onClick = [] { Application::replayLastRun(); };
    greyIfNone();
}

// The button's own colour comes back when its panel is shown again.
void ReplayBtn::onEnabled() {
    greyIfNone();
}

} // namespace sg
