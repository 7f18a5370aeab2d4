#pragma once
// Small objects the frame walks over by the thousand (entities, components) come from slabs of
// their own size class: those made one after another sit next to each other, so a pass over
// them reads memory in order instead of hopping between unrelated allocations.
#include <cstddef>

namespace sg::pool {

void* allocate(std::size_t bytes);
// `bytes` must be what was asked of allocate for this block.
void release(void* p, std::size_t bytes) noexcept;

} // namespace sg::pool
