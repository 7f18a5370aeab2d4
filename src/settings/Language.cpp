/*
 * Fills a TextMesh from one of two authored wordings. onStart keeps the mesh's own font size and
 * fills once; onFrame then compares the shown language with tempType, the one last filled in, and
 * refills only when they differ.
 */
#include "settings/Language.h"

#include "platform/Rendering.h"
#include "settings/FontControl.h"

namespace sg {

void Language::describe(TypeBuilder<Language>& t) {
    t.field("EN", &Language::EN)
        .field("CN", &Language::CN)
        .field("DontChangeFont", &Language::DontChangeFont);
}

// Wording A\B gives "A\nB\n"; an empty wording still gives one empty segment and its line break.
// Segments are appended to the caller's list, which is not cleared here.
std::string Language::layout(const std::string& wording, std::vector<std::string>* segments) {
    std::string out;
    size_t from = 0;
    for (;;) {
        const size_t at = wording.find('\\', from);
        const std::string seg = wording.substr(from, at == std::string::npos ? at : at - from);
        if (segments) segments->push_back(seg);
        out += seg + "\n";
        if (at == std::string::npos) break;
        from = at + 1;
    }
    return out;
}

void Language::onStart() {
    text = get<TextMesh>();
    TextMesh* t = text.get();
    if (!t) return;
    fontSize = t->fontSize;
    fill();
}

void Language::onFrame() {
    // The language applied in the options panel reaches the texts already shown.
    if (text && shownLanguage() != tempType) fill();
}

LanguageType Language::shownLanguage() {
    return FontControl::english() ? LanguageType::EN : LanguageType::CN;
}

void Language::fill() {
    TextMesh* t = text.get();
    if (!t) return;
    t->text.clear();
    // Recorded here so that onFrame stops asking for a refill.
    tempType = shownLanguage();
    const bool english = tempType == LanguageType::EN;
    if (!DontChangeFont) {
        // English keeps the Chinese layout's size, in its own font and not bold.
        t->font = FontControl::font();
        t->material = FontControl::material(t->font);
        t->bold = !english;
        // Scaled from the size kept at start, not the mesh's current one, so repeated fills do not
        // compound: 20 gives 30 each time, never 45. Fractions are cut off, so 15 gives 22.
        t->fontSize = int(float(fontSize) * 1.5f);
    }
    line.clear();
    t->text = layout(english ? EN : CN, &line);
}

} // namespace sg
