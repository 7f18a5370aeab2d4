// The physics world's crowd pass, which keeps packed zombies apart without solver contacts.
#include "platform/physics/PhysicsWorld.h"

#include <gtest/gtest.h>

namespace sg::test {
namespace {

struct Crowd {
    PhysicsWorld world;
    Crowd() {
        world.setLayerNames({"Default", "Zombie", "Survivor"});
        // Only pairs within layer 1 go to the crowd pass. Pairs between layer 1 and another layer
        // keep their ordinary contacts.
        world.setLayersCrowd(1, 1, true);
    }
    BodyId circle(Vec2 at, int layer, BodyType type = BodyType::Dynamic, bool trigger = false) {
        BodyDef d;
        d.type = type;
        d.position = at;
        // Without gravity or rotation, a body moves only through separation or a velocity that a
        // test gives it.
        d.gravityScale = 0;
        d.fixedRotation = true;
        d.layer = layer;
        d.user = 1 + uint64_t(at.x * 100);
        BodyId b = world.createBody(d);
        ColliderDef c = ColliderDef::circle(0.25f);
        c.isTrigger = trigger;
        world.addCollider(b, c);
        return b;
    }
    void steps(int n) {
        for (int i = 0; i < n; ++i)
            world.step(0.02f);
    }
    int notices(ContactKind k) const {
        int n = 0;
        for (const auto& e : world.events())
            n += e.kind == k;
        return n;
    }
};

TEST(CrowdPass, PushesOverlappingCrowdCirclesApartByTheirMasses) {
    struct Case {
        BodyType second;
        float firstMoves, secondMoves; // share of the separation each side makes
    } cases[] = {{BodyType::Dynamic, 0.5f, 0.5f}, {BodyType::Kinematic, 1.0f, 0.0f}};
    // Two radii of 0.25 need centres 0.5 apart, and these start at 0.3, so 0.2 is missing. Two
    // dynamic bodies take 0.1 each; a kinematic one stays put and the first moves the full 0.2.
    for (const Case& c : cases) {
        Crowd k;
        BodyId a = k.circle({0, 0}, 1), b = k.circle({0.3f, 0}, 1, c.second);
        k.steps(40);
        Vec2 pa = k.world.position(a), pb = k.world.position(b);
        EXPECT_NEAR(pb.x - pa.x, 0.5f, 0.02f);
        EXPECT_NEAR(-pa.x, 0.2f * c.firstMoves, 0.02f);
        EXPECT_NEAR(pb.x - 0.3f, 0.2f * c.secondMoves, 0.02f);
        EXPECT_EQ(k.notices(ContactKind::CollisionEnter), 0); // no solver contact was made
    }
}

TEST(CrowdPass, LeavesOtherPairsToTheSolverAndKeepsTheirNotices) {
    Crowd k;
    BodyId z = k.circle({0, 0}, 1);
    k.circle({0.3f, 0}, 2); // a survivor: not a crowd pair
    BodyId sensor = k.circle({-0.1f, 0}, 2, BodyType::Static, true);
    (void)sensor;
    // The events are read after a single step, as both overlaps exist from the start and their
    // enter notices belong to it.
    k.world.step(0.02f);
    bool entered = false, touched = false;
    for (const auto& e : k.world.events()) {
        entered |= e.kind == ContactKind::TriggerEnter;
        touched |= e.kind == ContactKind::CollisionEnter;
    }
    EXPECT_TRUE(entered);
    EXPECT_TRUE(touched);
    k.steps(40);
    EXPECT_LT(k.world.position(z).x, -0.05f); // the solver pushed them apart
}

TEST(CrowdPass, StopsTheClosingSpeedOfCollidingCrowdCircles) {
    Crowd k;
    BodyId a = k.circle({0, 0}, 1), b = k.circle({2, 0}, 1);
    k.world.setLinearVelocity(a, {5, 0});
    // At a steady 5 units a second the gap of 1.5 closes in 0.3 s, or 15 steps. Over all 60 steps
    // an unhindered circle would reach x 6, far past the other's start at 2.
    k.steps(60);
    EXPECT_LT(k.world.position(a).x, k.world.position(b).x - 0.45f); // never passed through
    EXPECT_GT(k.world.linearVelocity(b).x, 0.5f);                    // and handed on its push
}

} // namespace
} // namespace sg::test
