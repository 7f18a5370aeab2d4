/*
 * Applies two global display settings once, when the component starts.
 */
#include "flow/Logo.h"

#include "platform/Graphics.h"

namespace sg {

void Logo::describe(TypeBuilder<Logo>&) {}

void Logo::onStart() {
    Graphics::setCursorVisible(false);
    Graphics::SetQualityLevel(5, true);
}

} // namespace sg
