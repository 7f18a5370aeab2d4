#include "platform/base/Pool.h"

#include <array>
#include <cstdint>
#include <memory>
#include <new>
#include <vector>

namespace sg::pool {

namespace {

// The sanitizer build keeps plain allocations so that use after free is still caught.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPooled = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kPooled = false;
#else
constexpr bool kPooled = true;
#endif
#else
constexpr bool kPooled = true;
#endif

constexpr std::size_t kGrain = 16;
constexpr std::size_t kLargest = 2048; // bigger blocks go to the general allocator
constexpr std::size_t kClasses = kLargest / kGrain;
constexpr std::size_t kSlab = 64 * 1024;

struct FreeBlock {
    FreeBlock* next;
};

struct SizeClass {
    FreeBlock* free = nullptr;
    std::byte* next = nullptr; // unused part of the newest slab
    std::byte* end = nullptr;
};

struct Pools {
    std::array<SizeClass, kClasses> classes{};
    std::vector<std::unique_ptr<std::byte[]>> slabs;
};

Pools& pools() {
    // Never destroyed: blocks may be released by static destructors after main.
    static Pools* p = new Pools;
    return *p;
}

std::size_t classOf(std::size_t bytes) {
    return (bytes + kGrain - 1) / kGrain - 1;
}

} // namespace

void* allocate(std::size_t bytes) {
    if (!kPooled || bytes == 0 || bytes > kLargest) return ::operator new(bytes);
    Pools& p = pools();
    SizeClass& c = p.classes[classOf(bytes)];
    if (FreeBlock* b = c.free) {
        c.free = b->next;
        return b;
    }
    const std::size_t size = (classOf(bytes) + 1) * kGrain;
    if (c.next == nullptr || std::size_t(c.end - c.next) < size) {
        p.slabs.push_back(std::make_unique<std::byte[]>(kSlab));
        c.next = p.slabs.back().get();
        c.end = c.next + kSlab;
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
    SizeClass& c = pools().classes[classOf(bytes)];
    auto* b = static_cast<FreeBlock*>(ptr);
    b->next = c.free;
    c.free = b;
}

} // namespace sg::pool
