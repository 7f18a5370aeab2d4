#include "settings/ResolutionText.h"

#include "platform/Rendering.h"
#include "settings/GameSetting.h"

#include <fmt/format.h>

namespace sg {

namespace {
bool sameSize(const DisplayMode& a, const DisplayMode& b) {
    return a.width == b.width && a.height == b.height;
}
bool smaller(const DisplayMode& a, const DisplayMode& b) {
    return a.width != b.width ? a.width < b.width : a.height < b.height;
}
} // namespace

void ResolutionText::describe(TypeBuilder<ResolutionText>&) {}

void ResolutionText::show(const DisplayMode& m) {
    if (TextMesh* t = text.get()) t->text = fmt::format("{0}*{1}", m.width, m.height);
}

void ResolutionText::onStart() {
    text = get<TextMesh>();
    now = DisplayModes::current();
    show(now);
    // The window as it is: its entry in the list, or, for a size the list does not offer (a
    // window of any size), "not chosen", which the apply button reads as "keep it".
    const auto& list = GameSetting::ResolutionList;
    int32_t at = kAsItIs;
    for (size_t i = 0; i < list.size(); ++i)
        if (sameSize(list[i], now)) at = int32_t(i);
    GameSetting::InfoChange->ResolutionIndex = at;
    index = at;
}

void ResolutionText::onFrame() {
    const auto& list = GameSetting::ResolutionList;
    int32_t& i = GameSetting::InfoChange->ResolutionIndex;
    if (index == kAsItIs) {
        if (i == kAsItIs) return;
        // The first step away from a size the list does not offer goes to its neighbour.
        int32_t above = 0;
        while (size_t(above) < list.size() && smaller(list[size_t(above)], now))
            ++above;
        i = i > kAsItIs ? above : above - 1;
    }
    if (i < 0) i = 0;
    if (i > int32_t(list.size()) - 1) i = int32_t(list.size()) - 1;
    // No resolution offered: nothing to show but the current one.
    if (i < 0 || i == index) return;
    index = i;
    show(list[size_t(i)]);
}

} // namespace sg
