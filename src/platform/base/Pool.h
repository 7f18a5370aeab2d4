#pragma once
// Small objects the frame walks over by the thousand (entities, components) come from slabs of
// their own size class: those made one after another sit next to each other, so a pass over
// them reads memory in order instead of hopping between unrelated allocations.
#include <cstddef>

namespace sg::pool {

// Lanes are separate sets of slabs. Lane 0 is shared; the engine gives a kind that it makes by
// the thousand a lane of its own (TypeInfo), chosen by kind and never by size: its blocks then
// follow one another whatever sizes the other kinds have or come to have.
inline constexpr unsigned kShared = 0;
inline constexpr unsigned kLanes = 32;

// A lane out of range is the shared one.
void* allocate(std::size_t bytes, unsigned lane = kShared);
// `bytes` must be what was asked of allocate for this block; the block goes back to the lane it
// came from.
void release(void* p, std::size_t bytes) noexcept;

} // namespace sg::pool
