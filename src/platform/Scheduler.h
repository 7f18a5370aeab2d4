#pragma once
// Delayed and repeating calls of a component's operations by name, and waiting routines, on
// game time. Entries run in order of due time, then of scheduling.
#include "platform/Handle.h"
#include "platform/Routine.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace sg {

class Component;

class Scheduler {
  public:
    static Scheduler& instance();

    void invoke(ComponentId c, const std::string& op, float delay, float period, bool repeat);
    void cancel(ComponentId c, const std::string& op); // op empty: every call of c
    bool isInvoking(ComponentId c, const std::string& op) const;
    void startRoutine(ComponentId c, Routine::Handle h);
    void stopRoutines(ComponentId c);
    void componentGone(ComponentId c); // drops its calls and routines

    // Runs what is due at the current game time (frame step 4).
    void run();
    void clear();
    size_t pendingCalls() const { return live_; }

  private:
    // A call waits in a slot; keys (due, sequence) point at slots. Keys due within the wheel's
    // reach sit in the bucket of their tick, later ones in a heap; each run gathers the keys
    // that came due and runs them in (due, sequence) order. A cancelled call frees its slot at
    // once and its key is dropped when it is next looked at.
    struct Call {
        ComponentId comp;
        const std::string* op = nullptr; // the operation's name, owned by the type
        const std::function<void(Component*)>* fn = nullptr;
        float period = 0;
        bool repeat = false;
        uint64_t seq = 0; // of the key now pointing here; 0 when the slot is free
    };
    struct Key {
        double due;
        uint64_t seq;
        uint32_t slot;
    };
    struct Later {
        bool operator()(const Key& a, const Key& b) const {
            return a.due != b.due ? a.due > b.due : a.seq > b.seq;
        }
    };
    struct Earlier {
        bool operator()(const Key& a, const Key& b) const { return Later{}(b, a); }
    };
    static constexpr double kTick = 1.0 / 128;
    static constexpr int64_t kWheel = 1024;   // ticks: eight seconds
    static constexpr size_t kBucketKeep = 64; // keys an empty bucket may keep room for
    // A tick's keys in (due, sequence) order, and those that came in behind its last (calls
    // with other periods), which a run puts in order (sorting only when they arrived out of
    // order among themselves) and merges in.
    std::vector<std::vector<Key>> wheel_ = std::vector<std::vector<Key>>(size_t(kWheel));
    std::vector<std::vector<Key>> wheelAside_ = std::vector<std::vector<Key>>(size_t(kWheel));
    std::vector<bool> asideMixed_ = std::vector<bool>(size_t(kWheel)); // aside out of order
    int64_t lastTick_ = 0;
    bool ticking_ = false;
    std::vector<Key> far_; // a heap, soonest first
    std::vector<Key> batch_;
    std::vector<Call> slots_;
    std::vector<uint32_t> freeSlots_;
    // Slots of each component's calls, by the component's slot index.
    std::vector<std::vector<uint32_t>> byComp_;
    size_t live_ = 0;
    struct Rt {
        ComponentId comp;
        Routine::Handle h;
    };
    std::vector<Rt> routines_;
    uint64_t seq_ = 1;
    void push(double due, uint32_t slot);
    void release(uint32_t slot);
    void sortAside(size_t from); // batch_ from `from` on, in (due, sequence) order
};

} // namespace sg
