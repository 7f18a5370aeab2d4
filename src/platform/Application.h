#pragma once
// The game asking to end the program (the menu's Exit button). The window and the headless
// runner both stop after the frame in which it was asked.
namespace sg {

class Application {
  public:
    static void quit() { quit_ = true; }
    static bool quitRequested() { return quit_; }
    static void reset() {
        quit_ = false;
        replay_ = false;
    }
    // The menu's replay of the last run: the program ends, then plays it.
    static void replayLastRun() {
        replay_ = true;
        quit_ = true;
    }
    static bool replayRequested() { return replay_; }

  private:
    static inline bool quit_ = false;
    static inline bool replay_ = false;
};

} // namespace sg
