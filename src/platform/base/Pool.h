#pragma once
// Small objects the frame walks over by the thousand (entities, components) come from slabs of
// their own size class: those made one after another sit next to each other, so a pass over
// them reads memory in order instead of hopping between unrelated allocations.
#include <cstddef>

namespace sg::pool {

// Lanes are separate sets of slabs. Lane 0 is shared; a kind of object that a pass walks by the
// thousand takes a lane of its own, so that its blocks are not interleaved with those of another
// kind that happens to have the same size class.
enum Lane : unsigned { kShared = 0, kAgents = 1, kLanes };

void* allocate(std::size_t bytes, unsigned lane = kShared);
// `bytes` and `lane` must be what was asked of allocate for this block.
void release(void* p, std::size_t bytes, unsigned lane = kShared) noexcept;

} // namespace sg::pool
