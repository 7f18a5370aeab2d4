/*
 * Start shows the current display mode and finds its index in the list; each frame then clamps the
 * shared index and rewrites the text on a change.
 */
#include "settings/ResolutionText.h"

#include "platform/Rendering.h"
#include "settings/GameSetting.h"

#include <fmt/format.h>

namespace sg {

void ResolutionText::describe(TypeBuilder<ResolutionText>&) {}

void ResolutionText::onStart() {
    text = get<TextMesh>();
    const DisplayMode now = DisplayModes::current();
    if (TextMesh* t = text.get()) t->text = fmt::format("{0}*{1}", now.width, now.height);
    const auto& list = GameSetting::ResolutionList;
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i] == now) GameSetting::InfoChange->ResolutionIndex = int32_t(i);
}

void ResolutionText::onFrame() {
    const auto& list = GameSetting::ResolutionList;
    // A reference, so the clamp below corrects the shared record itself: with five modes, an index
    // of 5 returns to 4.
    int32_t& i = GameSetting::InfoChange->ResolutionIndex;
    if (i < 0) i = 0;
    // With an empty list this gives -1.
    if (i > int32_t(list.size()) - 1) i = int32_t(list.size()) - 1;
    // No resolution offered: nothing to show but the current one.
    if (i < 0 || i == index) return;
    index = i;
    if (TextMesh* t = text.get())
        t->text = fmt::format("{0}*{1}", list[size_t(i)].width, list[size_t(i)].height);
}

} // namespace sg
