#pragma once
// The game's two fonts and the current language. Texts read the fonts when they start, so the
// control is created before them.
#include "flow/Enums.h"
#include "platform/Component.h"
#include "platform/Reflect.h"

#include <string>

namespace sg {

class FontControl final : public Component {
  public:
    static inline LanguageType _LanguageType = LanguageType::Null;
    static inline std::string Font_EN = "default";
    static inline std::string Font_CN = "default";
    std::string _Font_EN = "default";
    std::string _Font_CN = "default";

    // English only once the player chose it; every other setting shows Chinese.
    static bool english() { return _LanguageType == LanguageType::EN; }
    // The font of the language shown.
    static const std::string& font() { return english() ? Font_EN : Font_CN; }
    // A font's material: its glyphs, named as the font.
    static const std::string& material(const std::string& font) { return font; }

    static void describe(TypeBuilder<FontControl>& t);
    void onCreated() override;
    static void resetRunState();
};

} // namespace sg
