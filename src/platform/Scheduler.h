#pragma once
// Delayed and repeating calls of a component's operations by name, and waiting routines, on
// game time. Entries run in order of due time, then of scheduling.
#include "platform/Handle.h"
#include "platform/Routine.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace sg {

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
    size_t pendingCalls() const { return calls_.size(); }

  private:
    struct Call {
        ComponentId comp;
        std::string op;
        float period;
        bool repeat;
    };
    using Key = std::pair<double, uint64_t>;
    std::map<Key, Call> calls_;
    std::map<uint32_t, std::vector<Key>> byComp_;
    struct Rt {
        ComponentId comp;
        Routine::Handle h;
    };
    std::vector<Rt> routines_;
    uint64_t seq_ = 1;
    void index(const Key& k, ComponentId c);
    void unindex(const Key& k, ComponentId c);
};

} // namespace sg
