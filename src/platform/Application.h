#pragma once
// The game asking to end the program (the menu's Exit button). The window and the headless
// runner both stop after the frame in which it was asked.
#include <string>

namespace sg {

class Application {
  public:
    static void quit() { quit_ = true; }
    static bool quitRequested() { return quit_; }
    static void reset() {
        quit_ = false;
        replay_.clear();
    }
    // The menu's replay of the last run: the program ends, then plays that file.
    static void replayThen(std::string file) {
        replay_ = std::move(file);
        quit_ = true;
    }
    static const std::string& replayRequested() { return replay_; }

  private:
    static inline bool quit_ = false;
    static inline std::string replay_;
};

} // namespace sg
