#pragma once
// An interface text laid out from its authored wording: the Chinese one by default (one line per
// backslash-separated segment, in the Chinese font, bold and half again as large), or the English
// one in the English font once the player has chosen English. A text already shown takes the
// other language as soon as it is applied.
#include "flow/Enums.h"
#include "platform/Component.h"
#include "platform/Reflect.h"

#include <cstdint>
#include <string>
#include <vector>

namespace sg {

class TextMesh;

class Language final : public Component {
  public:
    std::string EN;
    std::string CN;
    bool DontChangeFont = false;
    LanguageType tempType = LanguageType::CN;
    int32_t fontSize = 0;
    std::vector<std::string> line;

    static void describe(TypeBuilder<Language>& t);
    void onStart() override;
    void onFrame() override;
    // The language the interface shows: English once applied, Chinese otherwise.
    static LanguageType shownLanguage();
    // The text a wording shows: each backslash-separated segment followed by a line break.
    static std::string layout(const std::string& wording, std::vector<std::string>* segments);

  private:
    Ref<TextMesh> text;
    void fill();
};

} // namespace sg
