#include "platform/base/Pool.h"

#include "platform/base/Sanitizer.h"

#include <array>
#include <cstdint>
#include <memory>
#include <new>
#include <vector>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace sg::pool {

namespace {

// The sanitizer build keeps plain allocations so that use after free is still caught.
constexpr bool kPooled = !SG_ADDRESS_SANITIZER;

constexpr std::size_t kGrain = 16;
constexpr std::size_t kLargest = 2048; // bigger blocks go to the general allocator
constexpr std::size_t kClasses = kLargest / kGrain;
constexpr std::size_t kSlab = 64 * 1024;
// Each slab starts with a line that names its lane, so a block goes home without being told;
// blocks start on the next line, which keeps blocks of whole lines on line boundaries.
constexpr std::size_t kSlabHeader = 64;
// Slabs are cut from arenas of one huge page: a horde's entities and components span tens of
// megabytes, and with small pages a frame's walk over them misses the TLB at nearly every step.
constexpr std::size_t kArena = 2 * 1024 * 1024;

struct FreeBlock {
    FreeBlock* next;
};

struct SizeClass {
    FreeBlock* free = nullptr;
    std::byte* next = nullptr; // unused part of the newest slab
    std::byte* end = nullptr;
};

struct Pools {
    std::array<std::array<SizeClass, kClasses>, kLanes> lanes{};
    std::byte* arenaNext = nullptr;
    std::byte* arenaEnd = nullptr;
};

std::byte* newSlab(Pools& p, unsigned lane) {
    if (p.arenaNext == p.arenaEnd) {
        // Never freed, like the slabs: blocks outlive every owner until the process ends.
        auto* arena = static_cast<std::byte*>(::operator new(kArena, std::align_val_t(kArena)));
#if defined(__linux__) && defined(MADV_HUGEPAGE)
        madvise(arena, kArena, MADV_HUGEPAGE); // a hint: without huge pages it still works
#endif
        p.arenaNext = arena;
        p.arenaEnd = arena + kArena;
    }
    std::byte* slab = p.arenaNext;
    p.arenaNext += kSlab;
    *reinterpret_cast<unsigned*>(slab) = lane;
    return slab;
}

Pools& pools() {
    // Never destroyed: blocks may be released by static destructors after main.
    static Pools* p = new Pools;
    return *p;
}

std::size_t classOf(std::size_t bytes) {
    return (bytes + kGrain - 1) / kGrain - 1;
}

unsigned laneOf(const void* block) {
    const auto slab = reinterpret_cast<std::uintptr_t>(block) & ~std::uintptr_t(kSlab - 1);
    return *reinterpret_cast<const unsigned*>(slab);
}

} // namespace

void* allocate(std::size_t bytes, unsigned lane) {
    if (!kPooled || bytes == 0 || bytes > kLargest) return ::operator new(bytes);
    Pools& p = pools();
    if (lane >= kLanes) lane = kShared;
    SizeClass& c = p.lanes[lane][classOf(bytes)];
    if (FreeBlock* b = c.free) {
        c.free = b->next;
        return b;
    }
    const std::size_t size = (classOf(bytes) + 1) * kGrain;
    if (c.next == nullptr || std::size_t(c.end - c.next) < size) {
        std::byte* slab = newSlab(p, lane);
        c.next = slab + kSlabHeader;
        c.end = slab + kSlab;
    }
    void* out = c.next;
    c.next += size;
    return out;
}

void release(void* ptr, std::size_t bytes) noexcept {
    if (!ptr) return;
    if (!kPooled || bytes == 0 || bytes > kLargest) {
        ::operator delete(ptr);
        return;
    }
    SizeClass& c = pools().lanes[laneOf(ptr)][classOf(bytes)];
    auto* b = static_cast<FreeBlock*>(ptr);
    b->next = c.free;
    c.free = b;
}

} // namespace sg::pool
