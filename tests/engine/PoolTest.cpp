#include "platform/base/Pool.h"
#include "platform/base/Sanitizer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace sg {
namespace {

// A size no component of the game has, so the test's blocks have their size classes to
// themselves in both lanes.
constexpr std::size_t kSize = 1000;
constexpr std::ptrdiff_t kStride = 1008; // the size rounded up to the pool's 16-byte grain

TEST(Pool, LanesKeepKindsOfOneSizeApartAndTakeBackOnlyTheirOwnBlocks) {
    if (SG_ADDRESS_SANITIZER) GTEST_SKIP() << "blocks come from the general allocator here";
    // Two kinds made in turn, as a horde's components are: each lane's blocks still follow one
    // another, where a shared lane would interleave them.
    std::vector<std::byte*> shared, agents;
    for (int i = 0; i < 16; ++i) {
        shared.push_back(static_cast<std::byte*>(pool::allocate(kSize)));
        agents.push_back(static_cast<std::byte*>(pool::allocate(kSize, pool::kAgents)));
    }
    int sharedRuns = 0, agentRuns = 0, mixed = 0;
    for (size_t i = 1; i < shared.size(); ++i) {
        sharedRuns += shared[i] - shared[i - 1] == kStride;
        agentRuns += agents[i] - agents[i - 1] == kStride;
        mixed += agents[i] - shared[i] == kStride || shared[i] - agents[i - 1] == kStride;
    }
    // A slab boundary may break one run.
    EXPECT_GE(sharedRuns, 14);
    EXPECT_GE(agentRuns, 14);
    EXPECT_EQ(mixed, 0);

    // A released block goes back to its own lane only.
    pool::release(agents[5], kSize, pool::kAgents);
    pool::release(shared[7], kSize);
    void* s = pool::allocate(kSize);
    void* a = pool::allocate(kSize, pool::kAgents);
    EXPECT_EQ(s, shared[7]);
    EXPECT_EQ(a, agents[5]);
    shared[7] = static_cast<std::byte*>(s);
    agents[5] = static_cast<std::byte*>(a);
    for (size_t i = 0; i < shared.size(); ++i) {
        pool::release(shared[i], kSize);
        pool::release(agents[i], kSize, pool::kAgents);
    }
}

} // namespace
} // namespace sg
