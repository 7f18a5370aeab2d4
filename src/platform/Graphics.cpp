/*
 * Remembers the cursor's visibility and the clamped quality level, and passes cursor changes to
 * the connected callback.
 */
#include "platform/Graphics.h"

#include <algorithm>
#include <utility>

namespace sg {

void Graphics::setCursorVisible(bool visible) {
    cursor_ = visible;
    if (show_) show_(visible);
}

void Graphics::SetQualityLevel(int level, bool) {
    quality_ = std::clamp(level, 0, 5);
}

void Graphics::setCursorBackend(std::function<void(bool)> show) {
    show_ = std::move(show);
    // A newly connected backend starts from the remembered state.
    if (show_) show_(cursor_);
}

void Graphics::reset() {
    cursor_ = false;
    quality_ = 5;
    show_ = nullptr;
}

} // namespace sg
