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
    // The newest replay now, before this run's own is written as it ends.
    if (Button* b = get<Button>())
        b->onClick = [] {
            if (auto last = latestReplay()) Application::replayThen(last->string());
        };
    greyIfNone();
}

// The button's own colour comes back when its panel is shown again.
void ReplayBtn::onEnabled() {
    greyIfNone();
}

} // namespace sg
