#include "platform/base/Pool.h"
#include "platform/Reflect.h"
#include "platform/base/Sanitizer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace sg {
namespace {

// A size no component of the game has, so the test's blocks have their size classes to
// themselves in both lanes.
constexpr std::size_t kSize = 1000;
constexpr std::ptrdiff_t kStride = 1008;    // the size rounded up to the pool's 16-byte grain
constexpr unsigned kOwn = pool::kLanes - 1; // a lane of its own, as the engine gives a kind

TEST(Pool, LanesKeepKindsOfOneSizeApartAndTakeBackOnlyTheirOwnBlocks) {
    if (SG_ADDRESS_SANITIZER) GTEST_SKIP() << "blocks come from the general allocator here";
    // Two kinds made in turn, as a horde's components are: each lane's blocks still follow one
    // another, where a shared lane would interleave them.
    std::vector<std::byte*> shared, agents;
    for (int i = 0; i < 16; ++i) {
        shared.push_back(static_cast<std::byte*>(pool::allocate(kSize)));
        agents.push_back(static_cast<std::byte*>(pool::allocate(kSize, kOwn)));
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

    // A released block goes back to the lane it came from only, found from the block itself.
    pool::release(agents[5], kSize);
    pool::release(shared[7], kSize);
    void* s = pool::allocate(kSize);
    void* a = pool::allocate(kSize, kOwn);
    EXPECT_EQ(s, shared[7]);
    EXPECT_EQ(a, agents[5]);
    shared[7] = static_cast<std::byte*>(s);
    agents[5] = static_cast<std::byte*>(a);
    for (size_t i = 0; i < shared.size(); ++i) {
        pool::release(shared[i], kSize);
        pool::release(agents[i], kSize);
    }
}

// Two kinds of one size, made in turn as a pack makes its zombies' parts.
struct Legs final : Component {
    char body[200]{};
};
struct Mind final : Component {
    char body[200]{};
};

TEST(Pool, AKindMadeByTheThousandGetsALaneOfItsOwn) {
    if (SG_ADDRESS_SANITIZER) GTEST_SKIP() << "blocks come from the general allocator here";
    auto& reg = TypeRegistry::instance();
    const TypeInfo& legs = reg.find("PoolLegs") ? *reg.find("PoolLegs") : reg.add<Legs>("PoolLegs");
    const TypeInfo& mind = reg.find("PoolMind") ? *reg.find("PoolMind") : reg.add<Mind>("PoolMind");
    std::vector<std::unique_ptr<Component>> made;
    for (uint32_t i = 0; i < TypeInfo::kOwnLaneAfter; ++i) {
        made.push_back(legs.make());
        made.push_back(mind.make());
    }
    ASSERT_NE(legs.lane, pool::kShared);
    ASSERT_NE(mind.lane, pool::kShared);
    EXPECT_NE(legs.lane, mind.lane);
    std::vector<std::byte*> a, b;
    for (int i = 0; i < 16; ++i) {
        made.push_back(legs.make());
        a.push_back(reinterpret_cast<std::byte*>(made.back().get()));
        made.push_back(mind.make());
        b.push_back(reinterpret_cast<std::byte*>(made.back().get()));
    }
    const std::ptrdiff_t stride = (sizeof(Legs) + 15) / 16 * 16; // on the pool's grain
    int runs = 0;
    for (size_t i = 1; i < a.size(); ++i)
        runs += (a[i] - a[i - 1] == stride) + (b[i] - b[i - 1] == stride);
    EXPECT_GE(runs, 28); // a slab boundary may break a run in each lane

    // Destroyed through the base, a block goes home: the next of its kind takes it.
    std::byte* freed = a[3];
    for (auto& c : made)
        if (reinterpret_cast<std::byte*>(c.get()) == freed) c.reset();
    std::unique_ptr<Component> again = legs.make();
    EXPECT_EQ(reinterpret_cast<std::byte*>(again.get()), freed);
}

} // namespace
} // namespace sg
