/*
 * Polls the shared settings each frame and rewrites the text mesh when the language differs from
 * the one it last saw, remembered in type.
 */
#include "settings/LanguageText.h"

#include "platform/Rendering.h"
#include "settings/GameSetting.h"

namespace sg {

void LanguageText::describe(TypeBuilder<LanguageText>&) {}

void LanguageText::onFrame() {
    const LanguageType now = GameSetting::InfoChange->_LanguageType;
    if (now == type) return;
    type = now;
    if (!text) text = get<TextMesh>();
    TextMesh* t = text.get();
    if (!t) return;
    if (now == LanguageType::CN) t->text = "简体中文";
    if (now == LanguageType::EN) t->text = "English";
}

} // namespace sg
