#pragma once
// Finding the font the game's Chinese texts need.
#include <string>

namespace sg {

struct FontFile {
    std::string path; // empty when none was found
    int index = 0;    // face inside a collection (.ttc)
    bool found() const { return !path.empty(); }
};

class Fonts {
  public:
    // The system font that fontconfig offers for simplified Chinese ("sans-serif:lang=zh-cn"),
    // only if it really covers the language: fontconfig falls back to any sans-serif face.
    static FontFile chinese();
    // The package that gives the font on Debian, for the message when it is missing.
    static const char* packageHint() { return "fonts-wqy-microhei"; }
};

} // namespace sg
