#pragma once
// What game code may ask of the picture as a whole: the system cursor's visibility (the game
// draws its own) and the quality preset. The window layer connects the cursor; the renderer
// has one way of drawing, so the preset is remembered for reports and what asks for it.
#include <functional>

namespace sg {

class Graphics {
  public:
    static void setCursorVisible(bool visible);
    static bool cursorVisible() { return cursor_; }
    // The preset, 0 (fastest) to 5 (best); applyExpensiveChanges as the caller asked.
    static void SetQualityLevel(int level, bool applyExpensiveChanges);
    static int qualityLevel() { return quality_; }

    static void setCursorBackend(std::function<void(bool)> show);
    static void reset(); // a fresh process, for tests

  private:
    static inline bool cursor_ = false; // the game draws its own from the start
    static inline int quality_ = 5;
    static inline std::function<void(bool)> show_;
};

} // namespace sg
