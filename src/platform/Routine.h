#pragma once
// Waiting routines: C++20 coroutines that wait seconds of game time (or a frame) and go on.
// A routine belongs to the component that started it and ends with it.
//
//   Routine Door::Enter() { co_await WaitSeconds{1.0f}; ... }
//   startRoutine(Enter());
#include <coroutine>
#include <exception>
#include <utility>

namespace sg {

class Routine {
  public:
    struct promise_type {
        double wakeTime = 0;     // game time at which to go on
        long long wakeFrame = 0; // or the frame number from which to go on
        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (h_) h_.destroy();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    ~Routine() {
        if (h_) h_.destroy();
    }
    Handle release() { return std::exchange(h_, {}); }

  private:
    Handle h_{};
};

double gameTimeNow();    // the scheduler's clock
long long frameNumber(); // frames since start

// Waits this many seconds of game time (frozen while the time scale is 0).
struct WaitSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept {
        h.promise().wakeTime = gameTimeNow() + seconds;
        h.promise().wakeFrame = frameNumber() + 1;
    }
    void await_resume() const noexcept {}
};

// Waits until the next frame.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept {
        h.promise().wakeTime = gameTimeNow();
        h.promise().wakeFrame = frameNumber() + 1;
    }
    void await_resume() const noexcept {}
};

} // namespace sg
