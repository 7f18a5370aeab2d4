/*
 * Copies the component's two font names into the statics that font() reads, and resets those and
 * the language to defaults.
 */
#include "settings/FontControl.h"

namespace sg {

void FontControl::describe(TypeBuilder<FontControl>& t) {
    t.field("_Font_EN", &FontControl::_Font_EN).field("_Font_CN", &FontControl::_Font_CN);
}

void FontControl::onCreated() {
    Font_EN = _Font_EN;
    Font_CN = _Font_CN;
}

void FontControl::resetRunState() {
    _LanguageType = LanguageType::Null;
    Font_EN = Font_CN = "default";
}

} // namespace sg
