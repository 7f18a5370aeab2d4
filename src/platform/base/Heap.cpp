#include "platform/base/Heap.h"

#include "platform/base/Sanitizer.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#if defined(__linux__) && defined(__GLIBC__) && !SG_ADDRESS_SANITIZER
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>
#define SG_HEAP_TUNING 1
#endif

namespace sg::heap {

void preferHugePages() {
#if defined(SG_HEAP_TUNING) && defined(MADV_HUGEPAGE)
    // Blocks up to 32 MB come from the heap rather than from mappings of their own, and the
    // heap keeps what it grew: then one advice on a heap grown up front covers them all.
    constexpr size_t kBlock = size_t(24) << 20, kBlocks = 24; // 576 MB of address space
    constexpr uintptr_t kHuge = uintptr_t(2) << 20;
    if (!mallopt(M_MMAP_THRESHOLD, 32 << 20) || !mallopt(M_TRIM_THRESHOLD, 1 << 30)) return;
    void* const start = sbrk(0);
    void* blocks[kBlocks] = {};
    for (void*& b : blocks)
        b = std::malloc(kBlock); // address space only: nothing is touched yet
    for (void* b : blocks)
        std::free(b);
    void* const end = sbrk(0);
    if (start == reinterpret_cast<void*>(-1) || end == reinterpret_cast<void*>(-1)) return;
    const uintptr_t from = (reinterpret_cast<uintptr_t>(start) + kHuge - 1) & ~(kHuge - 1);
    const uintptr_t to = reinterpret_cast<uintptr_t>(end) & ~uintptr_t(4095);
    // A hint: without huge pages (or with the advice refused) the heap works as before.
    if (to > from) madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
#endif
}

} // namespace sg::heap
