#pragma once
// Small objects the frame walks over by the thousand (entities, components) come from slabs of
// their own size class: those made one after another sit next to each other, so a pass over
// them reads memory in order instead of hopping between unrelated allocations.
#include <cstddef>

namespace sg::pool {

// Lanes are separate sets of slabs. Lane 0 is shared. Each kind of object that a pass walks by the
// thousand takes a lane of its own, chosen by kind and never by size: its blocks then follow one
// another whatever sizes the other kinds have or come to have (components: ComponentInLane).
enum Lane : unsigned {
    kShared = 0,
    kAgents,   // navigation agents: the physics step and the late pass
    kZombieAI, // the frame pass, from here down
    kRandomMove,
    kHealth,
    kAutoLayering,
    kLanes
};

void* allocate(std::size_t bytes, unsigned lane = kShared);
// `bytes` and `lane` must be what was asked of allocate for this block.
void release(void* p, std::size_t bytes, unsigned lane = kShared) noexcept;

} // namespace sg::pool
