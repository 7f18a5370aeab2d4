/*
 * Asks fontconfig for its best sans-serif match for simplified Chinese and hands back the file
 * path and face index, or an empty result when any step fails.
 */
#include "platform/sdl/Fonts.h"

#include <fontconfig/fontconfig.h>

#include <filesystem>

namespace sg {

FontFile Fonts::chinese() {
    FontFile out;
    // Loads a private configuration instead of the process-wide one, so this function must destroy
    // it itself.
    FcConfig* cfg = FcInitLoadConfigAndFonts();
    if (!cfg) return out;
    FcPattern* pat = FcNameParse(reinterpret_cast<const FcChar8*>("sans-serif:lang=zh-cn"));
    if (pat) {
        FcConfigSubstitute(cfg, pat, FcMatchPattern);
        FcDefaultSubstitute(pat);
        FcResult res = FcResultNoMatch;
        FcPattern* match = FcFontMatch(cfg, pat, &res);
        if (match) {
            FcChar8* file = nullptr;
            FcLangSet* langs = nullptr;
            int index = 0;
            // FcLangEqual demands an exact match; a face covering only another territory's Chinese
            // is refused.
            bool covers =
                FcPatternGetLangSet(match, FC_LANG, 0, &langs) == FcResultMatch &&
                FcLangSetHasLang(langs, reinterpret_cast<const FcChar8*>("zh-cn")) == FcLangEqual;
            if (covers && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch &&
                std::filesystem::exists(reinterpret_cast<const char*>(file))) {
                // The string belongs to the match pattern, so it is copied before that pattern is
                // destroyed.
                out.path = reinterpret_cast<const char*>(file);
                if (FcPatternGetInteger(match, FC_INDEX, 0, &index) == FcResultMatch)
                    out.index = index;
            }
            FcPatternDestroy(match);
        }
        FcPatternDestroy(pat);
    }
    FcConfigDestroy(cfg);
    return out;
}

} // namespace sg
