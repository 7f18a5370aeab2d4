#pragma once
// The group's run state that the lower folders read: flow puts its height back for a peaceful
// level and shows the run's counters on the statistics page, presentation orders depth by its
// height and zooms the camera by its size.
// SurvivorGroup derives from it, so SurvivorGroup::AverageY is this same field.
#include <cstdint>

namespace sg {

struct GroupFigures {
    // Run state: lives for the process, survives scene loads.
    static inline float AverageY = 0;
    static inline int32_t SurvivorCount = 0;
    // The run's counters, kept across new runs in one process.
    static inline int32_t DeathCount = 0;
    static inline int32_t KillZombieCount = 0;
    static inline int32_t KillBossCount = 0;
};

} // namespace sg
