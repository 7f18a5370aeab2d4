/*
 * Exercises PhysicsWorld through its public calls: contact notices, layer filtering, ray and
 * overlap queries, forces and moves, body lifetime, collider shapes and repeatability. Most tests
 * run on a shared fixture that registers a recording listener on a fresh world, steps it by a
 * fixed time and compares the notices of that one step with what the geometry predicts. The tests
 * that need their own world settings or several worlds build them locally, and some read
 * world.events() after a step instead of listening. Table-driven tests derive from the same
 * fixture and take their scene variations and expected numbers from a case struct. Positions,
 * sizes and speeds are picked so that the expected step or coordinate can be worked out by hand,
 * so changing one means reworking the numbers checked after it.
 */
#include "platform/physics/PhysicsWorld.h"
#include "Kit.h"
#include "Trace.h"
#include "platform/base/Log.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace sg {
namespace {

// Seconds per step, so 50 steps make one second. Many expected values have this factor folded in:
// a speed of 5 moves a body 0.1 per step, and a force of 10 on mass 2 adds 0.1 of velocity.
constexpr float kDt = 0.02f;

// Used for the failure trace in the destroy test. The switch has no default label, so a compiler
// that checks enum switches can point out a kind missing here; the final return covers a value
// outside the listed ones.
const char* kindName(ContactKind k) {
    switch (k) {
    case ContactKind::TriggerEnter:
        return "TriggerEnter";
    case ContactKind::TriggerStay:
        return "TriggerStay";
    case ContactKind::TriggerExit:
        return "TriggerExit";
    case ContactKind::CollisionEnter:
        return "CollisionEnter";
    case ContactKind::CollisionStay:
        return "CollisionStay";
    case ContactKind::CollisionExit:
        return "CollisionExit";
    }
    return "?";
}

bool isEnter(ContactKind k) {
    return k == ContactKind::TriggerEnter || k == ContactKind::CollisionEnter;
}
bool isExit(ContactKind k) {
    return k == ContactKind::TriggerExit || k == ContactKind::CollisionExit;
}

// Keeps a copy of each notice along with whether both bodies were alive at the moment of delivery.
// That has to be sampled inside the callback, because by the time a test looks at the list the
// bodies may be gone.
struct Recorder : ContactListener {
    struct Seen {
        ContactEvent event;
        bool bothAlive;
    };
    std::vector<Seen> seen;
    // Optional reaction of a test to a notice, empty by default. It runs after the notice has been
    // recorded, so a reaction that destroys a body does not change the bothAlive value of the
    // notice that set it off.
    std::function<void(PhysicsWorld&, const ContactEvent&)> react;
    void onContact(PhysicsWorld& world, const ContactEvent& e) override {
        seen.push_back({e, world.isAlive(e.bodyA) && world.isAlive(e.bodyB)});
        if (react) react(world, e);
    }
};

// googletest constructs a new fixture for each test, so bodies, layer names and the collision
// matrix never carry over from one test or parameter case to the next.
class PhysicsTest : public ::testing::Test {
  protected:
    PhysicsWorld world;
    Recorder rec;

    void SetUp() override { world.setContactListener(&rec); }

    BodyId body(BodyType type, Vec2 at, const ColliderDef& shape, uint64_t user, int layer = 0) {
        return addBody(world, type, at, shape, user, layer);
    }
    // One step; the notices the listener received during it.
    std::vector<ContactEvent> step() {
        // Clearing first limits the result to this one step. The events are copied out, so a
        // caller can keep the returned vector while later steps overwrite rec.seen.
        rec.seen.clear();
        world.step(kDt);
        std::vector<ContactEvent> out;
        for (auto& s : rec.seen)
            out.push_back(s.event);
        return out;
    }
    // Advances time and drops the notices; for settling a scene before the part that is checked.
    void steps(int n) {
        for (int i = 0; i < n; ++i)
            step();
    }
};

// --- Trigger notices

TEST_F(PhysicsTest, TriggerNoticesFollowTheOverlapStepByStep) {
    // A small box crossing two overlapping trigger boxes. Each step every overlapping pair
    // gets exactly one notice: enter on the first step it overlaps, stay on later steps,
    // exit on the first step it no longer overlaps, all describing the positions after
    // that step's motion.
    const float r = 0.25f;
    struct Trigger {
        uint64_t user;
        float centerX;
    };
    BodyDef d;
    d.position = {-3.0f, 0};
    d.linearVelocity = {5, 0}; // 0.1 per step; positions stay 0.05 clear of the edges
    d.user = 9;
    BodyId visitor = world.createBody(d); // first, so the solver lists it first in each pair
    // Boxes are given by half extents, so visitor and trigger overlap while their centres are less
    // than 1 + 0.25 apart in x. For the trigger at 0 that means the positions -1.2 to 1.2, which
    // is 25 steps: one enter and 24 stays. For the one at 1.5 it is 0.3 to 2.7, again 25.
    world.addCollider(visitor, ColliderDef::box({r, r}));
    const std::vector<Trigger> triggers = {{1, 0.0f}, {2, 1.5f}};
    for (const Trigger& t : triggers)
        body(BodyType::Static, {t.centerX, 0}, trigger(ColliderDef::box({1, 1})), t.user);

    // Indexing a map creates missing entries as false or 0, so before the first step each trigger
    // counts as not overlapped and each tally starts from nothing.
    std::map<uint64_t, bool> wasInside;
    std::map<uint64_t, int> enters, stays, exits;
    // Eighty steps of 0.1 take the visitor from -3 to 5, past the far edge of the second trigger
    // at 2.75, so both exits fall inside the loop.
    for (int i = 0; i < 80; ++i) {
        auto events = step();
        const float x = world.position(visitor).x;
        for (const Trigger& t : triggers) {
            const bool inside = std::abs(x - t.centerX) < 1 + r;
            const bool before = wasInside[t.user];
            SCOPED_TRACE(testing::Message() << "step " << i << " x " << x << " trigger " << t.user);
            // The expected count comes from the position alone and is exactly 0 or 1, so a missing
            // notice, a repeated one and one arriving a step early or late all fail here.
            EXPECT_EQ(count(events, ContactKind::TriggerEnter, t.user, 9), int(inside && !before));
            EXPECT_EQ(count(events, ContactKind::TriggerStay, t.user, 9), int(inside && before));
            EXPECT_EQ(count(events, ContactKind::TriggerExit, t.user, 9), int(!inside && before));
            enters[t.user] += count(events, ContactKind::TriggerEnter, t.user, 9);
            stays[t.user] += count(events, ContactKind::TriggerStay, t.user, 9);
            exits[t.user] += count(events, ContactKind::TriggerExit, t.user, 9);
            wasInside[t.user] = inside;
        }
        // The visitor was created before the triggers, yet the trigger must still be reported as
        // side A. Listeners can therefore rely on the side and need not test both.
        for (const ContactEvent& e : events) {
            // The trigger volume is side A.
            EXPECT_TRUE(e.triggerA);
            EXPECT_FALSE(e.triggerB);
            EXPECT_EQ(e.userB, 9u);
        }
    }
    for (const Trigger& t : triggers) {
        EXPECT_EQ(enters[t.user], 1);
        EXPECT_EQ(exits[t.user], 1);
        EXPECT_EQ(stays[t.user], 24); // 25 overlapping steps of 0.1 across a width of 2.5
    }
}

// Trigger notices must not depend on a body being awake. The first half checks that a sleeping
// body still yields one stay per step; the second half brings static triggers to a sleeping body
// in three ways and expects the enter in the very next step.
TEST_F(PhysicsTest, SleepingBodiesKeepTheirStaysAndWakeForNewTriggers) {
    body(BodyType::Static, {0, 0}, trigger(ColliderDef::box({2, 2})), 1);
    BodyId resting = body(BodyType::Dynamic, {0, 0}, ColliderDef::circle(0.3f), 2);
    BodyId far = body(BodyType::Dynamic, {10, 0}, ColliderDef::circle(0.3f), 3);
    steps(60); // over a second without motion: both fall asleep
    ASSERT_FALSE(world.isAwake(resting));
    ASSERT_FALSE(world.isAwake(far));
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(count(step(), ContactKind::TriggerStay, 1, 2), 1) << "step " << i;

    // Static geometry appearing next to a sleeping body: teleported, added, re-enabled.
    BodyId mover = body(BodyType::Static, {-10, 0}, trigger(ColliderDef::circle(1)), 4);
    // The trigger was created 20 units away from the sleeping body, so this teleport is what
    // brings the two together.
    world.setPosition(mover, {10, 0});
    EXPECT_EQ(count(step(), ContactKind::TriggerEnter, 4, 3), 1);

    // The body exists without a collider at first; it is the collider added on the next line that
    // starts the overlap.
    BodyId late = world.createBody({.type = BodyType::Static, .position = {10, 0}, .user = 5});
    world.addCollider(late, trigger(ColliderDef::box({1, 1})));
    EXPECT_EQ(count(step(), ContactKind::TriggerEnter, 5, 3), 1);

    // The sleeping body has to settle again, since the trigger that just arrived may have woken
    // it. Without this wait the disable and enable below would be tried on an awake body and show
    // nothing about sleep.
    steps(60);
    ASSERT_FALSE(world.isAwake(far));
    world.setEnabled(late, false);
    EXPECT_EQ(count(step(), ContactKind::TriggerExit, 5, 3), 1);
    steps(60);
    ASSERT_FALSE(world.isAwake(far));
    world.setEnabled(late, true);
    EXPECT_EQ(count(step(), ContactKind::TriggerEnter, 5, 3), 1);
    EXPECT_EQ(count(step(), ContactKind::TriggerStay, 5, 3), 1);
}

// --- Collisions

TEST_F(PhysicsTest, CollisionEnterCarriesPointAndNormalFromAToB) {
    BodyId wall = body(BodyType::Static, {0, 0}, ColliderDef::box({0.5f, 2}), 1);
    BodyDef d;
    d.position = {-3, 0.5f};
    // At 0.2 per step the ball, radius 0.5, reaches the wall's face at x = -0.5 when its centre is
    // near -1. Forty steps would carry it 8 units if nothing stood in the way, so passing through
    // would show in the final position.
    d.linearVelocity = {10, 0};
    d.user = 2;
    BodyId ball = world.createBody(d);
    world.addCollider(ball, ColliderDef::circle(0.5f));

    std::vector<ContactEvent> all;
    for (int i = 0; i < 40; ++i) {
        auto ev = step();
        all.insert(all.end(), ev.begin(), ev.end());
    }
    ASSERT_EQ(count(all, ContactKind::CollisionEnter, 1, 2), 1);
    EXPECT_EQ(count(all, ContactKind::TriggerEnter, 1, 2), 0);
    EXPECT_EQ(count(all, ContactKind::CollisionStay, 1, 2), 0); // off unless asked for
    // Dereferencing the result without checking it against end() relies on the ASSERT above, which
    // has already established that there is exactly one enter.
    auto enter = *std::find_if(all.begin(), all.end(), [](const ContactEvent& e) {
        return e.kind == ContactKind::CollisionEnter;
    });
    EXPECT_FALSE(enter.triggerA || enter.triggerB);
    // Which body is side A is left open, so the normal is compared with the direction between the
    // reported bodies. With the ball resting near (-1, 0.5) that direction has an x part of about
    // 0.89, well over the 0.5 limit, while a flipped normal would give a negative product.
    const Vec2 aToB = world.position(enter.bodyB) - world.position(enter.bodyA);
    EXPECT_GT(Vec2::dot(enter.normal, aToB.normalized()), 0.5f);
    EXPECT_NEAR(std::abs(enter.normal.x), 1, 1e-4);
    EXPECT_NEAR(enter.point.x, -0.5f, 0.05f); // the wall's face
    EXPECT_NEAR(enter.point.y, 0.5f, 0.05f);
    EXPECT_LT(world.position(ball).x, -0.9f); // stopped by the wall, not through it
    EXPECT_TRUE(world.isAlive(wall));
}

// The collisionStay option is passed when the world is constructed, so this test builds its own
// world instead of using the fixture. It has no listener and reads the notices from
// world.events(), which is checked after each step to hold that step's notices.
TEST(PhysicsCollisionStay, ReportedEveryStepWhenAskedFor) {
    PhysicsWorld world({.collisionStay = true});
    BodyId a = world.createBody({.type = BodyType::Static, .user = 1});
    world.addCollider(a, ColliderDef::box({5, 0.5f}));
    // The slab's top is at 0.5 and the ball's lowest point at 0.4, so the two overlap by 0.1 from
    // the start and the first step already reports the enter.
    BodyId b = world.createBody({.position = {0, 0.9f}, .user = 2});
    world.addCollider(b, ColliderDef::circle(0.5f));
    world.step(kDt);
    EXPECT_EQ(count(world.events(), ContactKind::CollisionEnter, 1, 2), 1);
    for (int i = 0; i < 3; ++i) {
        world.step(kDt);
        EXPECT_EQ(count(world.events(), ContactKind::CollisionStay, 1, 2), 1);
        EXPECT_EQ(count(world.events(), ContactKind::CollisionEnter, 1, 2), 0);
    }
    // A speed of 20 lifts the ball 0.4 in one step, more than the 0.1 overlap it began with, so
    // the pair separates within that step and the exit must come with it.
    world.setLinearVelocity(b, {0, 20});
    world.step(kDt);
    EXPECT_EQ(count(world.events(), ContactKind::CollisionExit, 1, 2), 1);
}

// --- Layers

struct LayerCase {
    const char* name;
    bool visitorIsTrigger;
    bool layersCollide;
    // In the cases with zero enters this names the notice that must not appear.
    ContactKind expected;
    int enters;
};

class PhysicsLayerTest : public PhysicsTest, public ::testing::WithParamInterface<LayerCase> {};

TEST_P(PhysicsLayerTest, CollisionMatrixFiltersSolidsAndTriggers) {
    const LayerCase& c = GetParam();
    world.setLayerNames({"Default", "Zombie", "Scene"});
    const int zombie = world.layerIndex("Zombie"), scene = world.layerIndex("Scene");
    world.setLayersCollide(zombie, scene, c.layersCollide);
    // Asked with the layers swapped: the matrix is symmetric, so setting one order has to answer
    // for both.
    EXPECT_EQ(world.layersCollide(scene, zombie), c.layersCollide);
    body(BodyType::Static, {0, 0}, ColliderDef::box({1, 1}), 1, scene);
    ColliderDef shape = ColliderDef::circle(0.5f);
    shape.isTrigger = c.visitorIsTrigger;
    // The circle's centre at 0.8 lies inside the box, whose right face is at 1. The solid case
    // therefore has a deep overlap to resolve, and one step is enough to move it past 0.85; when
    // the layers ignore each other it stays at 0.8.
    BodyId v = body(BodyType::Dynamic, {0.8f, 0}, shape, 2, zombie);
    auto events = step();
    EXPECT_EQ(count(events, c.expected, 1, 2), c.enters);
    // No notice of another kind may slip in, such as a collision reported for the trigger cases.
    EXPECT_EQ(events.size(), size_t(c.enters));
    // A solid pushed out only when the pair collides.
    if (!c.visitorIsTrigger) {
        EXPECT_EQ(world.position(v).x > 0.85f, c.layersCollide);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PhysicsLayerTest,
    ::testing::Values(LayerCase{"SolidsCollide", false, true, ContactKind::CollisionEnter, 1},
                      LayerCase{"SolidsSeparated", false, false, ContactKind::CollisionEnter, 0},
                      LayerCase{"TriggerSees", true, true, ContactKind::TriggerEnter, 1},
                      LayerCase{"TriggerBlind", true, false, ContactKind::TriggerEnter, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// The bodies never move, so each notice here comes from a change of layer or matrix. A change that
// forbids the pair gives an exit in the next step and then silence, allowing it again gives a new
// enter, and a change of layer that leaves the pair allowed must continue as a stay without an
// exit and a second enter.
TEST_F(PhysicsTest, ChangingLayersWhileOverlappingEndsAndRestartsThePair) {
    world.setLayerNames({"Default", "Survivor", "Sensor"});
    body(BodyType::Static, {0, 0}, trigger(ColliderDef::circle(2)), 1, 2);
    BodyId v = body(BodyType::Dynamic, {0, 0}, ColliderDef::circle(0.5f), 2, 1);
    EXPECT_EQ(count(step(), ContactKind::TriggerEnter, 1, 2), 1);
    world.setLayersCollide(1, 2, false);
    EXPECT_EQ(count(step(), ContactKind::TriggerExit, 1, 2), 1);
    EXPECT_TRUE(step().empty());
    world.setLayersCollide(1, 2, true);
    EXPECT_EQ(count(step(), ContactKind::TriggerEnter, 1, 2), 1);
    world.setLayer(v, 0);
    EXPECT_EQ(count(step(), ContactKind::TriggerStay, 1, 2), 1); // Default meets everything
    world.setLayersCollide(0, 2, false);
    EXPECT_EQ(count(step(), ContactKind::TriggerExit, 1, 2), 1);
}

// One body carries two colliders: a sensor with its own user and layer, and a solid core that
// inherits both from the body. The visitor at x = 2 is inside the sensor's radius of 3 but clear
// of the core, so the first notice is bound to be the sensor's.
TEST_F(PhysicsTest, ColliderOwnUserAndLayerOverrideTheBodys) {
    world.setLayerNames({"Default", "Zombie", "Range"});
    BodyId owner = world.createBody({.type = BodyType::Kinematic, .layer = 1, .user = 1});
    ColliderDef sensor = trigger(ColliderDef::circle(3));
    sensor.user = 7;
    sensor.layer = 2;
    ColliderId range = world.addCollider(owner, sensor);
    world.addCollider(owner, ColliderDef::circle(0.5f));
    body(BodyType::Dynamic, {2, 0}, ColliderDef::circle(0.5f), 2);
    auto events = step();
    ASSERT_EQ(count(events, ContactKind::TriggerEnter, 7, 2), 1);
    EXPECT_EQ(events[0].colliderA, range);
    EXPECT_EQ(events[0].bodyA, owner);
    EXPECT_EQ(world.colliderLayer(range), 2);
    EXPECT_EQ(world.colliderUser(range), 7u);
    // Only the body's layer in the mask: the sensor is skipped, its solid core is hit.
    auto hit = world.raycast({-5, 0}, {5, 0}, 1u << 1, true);
    ASSERT_TRUE(hit);
    // If the sensor had been filtered by its body's layer, the ray, which does include triggers,
    // would have met it first at x = -3 with user 7. The core is on the body's layer 1 and is hit
    // at -0.5 with the body's user.
    EXPECT_EQ(hit->user, 1u);
    EXPECT_NEAR(hit->point.x, -0.5f, 1e-3);
}

// --- Ray casts and overlaps

struct RayCase {
    const char* name;
    std::vector<std::string> layers;
    bool includeTriggers;
    // Empty when the ray is expected to hit nothing; hitX is then not looked at.
    std::optional<uint64_t> user;
    float hitX;
};

class PhysicsRayTest : public PhysicsTest, public ::testing::WithParamInterface<RayCase> {};

// Along the ray stand a trigger with its face at 0.75, a solid box with its face at 1.5 and a
// circle starting at 4.5, each on a layer of its own. The mask and the trigger flag decide which
// of them is met first. The ray is 10 long, so a hit at 1.5 has fraction 0.15 and distance 1.5.
TEST_P(PhysicsRayTest, FirstColliderAlongTheRayAmongTheMaskedLayers) {
    const RayCase& c = GetParam();
    world.setLayerNames({"Default", "Near", "Far", "Sensor"});
    body(BodyType::Static, {1, 0}, trigger(ColliderDef::box({0.25f, 1})), 30, 3);
    body(BodyType::Static, {2, 0}, ColliderDef::box({0.5f, 1}), 10, 1);
    body(BodyType::Dynamic, {5, 0}, ColliderDef::circle(0.5f), 20, 2);
    uint32_t mask = 0;
    for (const std::string& l : c.layers)
        mask |= 1u << world.layerIndex(l);
    auto hit = world.raycast({0, 0}, {10, 0}, mask, c.includeTriggers);
    // This has to be an ASSERT: it guarantees that c.user holds a value whenever a hit exists,
    // which the dereferences below depend on.
    ASSERT_EQ(hit.has_value(), c.user.has_value());
    if (!hit) return;
    EXPECT_EQ(hit->user, *c.user);
    EXPECT_EQ(world.user(hit->body), *c.user);
    EXPECT_NEAR(hit->point.x, c.hitX, 1e-4);
    EXPECT_NEAR(hit->point.y, 0, 1e-4);
    EXPECT_NEAR(hit->normal.x, -1, 1e-4);
    EXPECT_NEAR(hit->fraction, c.hitX / 10, 1e-5);
    EXPECT_NEAR(hit->distance, c.hitX, 1e-4);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PhysicsRayTest,
    ::testing::Values(RayCase{"AllLayersNearestSolid", {"Near", "Far", "Sensor"}, false, 10, 1.5f},
                      RayCase{"NearMaskedOut", {"Far", "Sensor"}, false, 20, 4.5f},
                      RayCase{"TriggersWhenAsked", {"Near", "Far", "Sensor"}, true, 30, 0.75f},
                      RayCase{"NothingOnMask", {"Default"}, true, std::nullopt, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// The circles are centred 0.9 above the ray with radius 1, so the ray enters the first one at 2 -
// sqrt(0.19), about 1.564. The second circle's bounding box already begins at 1.5, so a cast that
// stopped at the first box it reached could return the wrong circle. Both creation orders must
// give the same answer.
TEST(PhysicsRayOrder, ClosestHitWhateverOrderTheTreeReportsIn) {
    // A row of circles above the ray: each one's bounding box starts before its left
    // neighbour's hit, so the tree may report them in any order. Two equal walls further on
    // tie, and the older collider wins the tie.
    for (bool ascending : {true, false}) {
        PhysicsWorld world;
        for (int i = 0; i < 8; ++i) {
            const int k = ascending ? i : 7 - i;
            BodyId c = world.createBody({.type = BodyType::Static,
                                         .position = {2 + 0.5f * float(k), 0.9f},
                                         .user = uint64_t(10 + k)});
            world.addCollider(c, ColliderDef::circle(1));
        }
        // Both walls have the same place and shape, so distance cannot separate them and only
        // creation order can; user 3 is created first.
        for (uint64_t u : {3u, 4u}) {
            BodyId twin =
                world.createBody({.type = BodyType::Static, .position = {-8, 0}, .user = u});
            world.addCollider(twin, ColliderDef::box({0.5f, 0.5f}));
        }
        auto hit = world.raycast({0, 0}, {10, 0}, PhysicsWorld::kAllLayers);
        ASSERT_TRUE(hit);
        EXPECT_EQ(hit->user, 10u) << ascending;
        EXPECT_NEAR(hit->point.x, 2 - std::sqrt(1 - 0.81f), 1e-4);
        // Cast to the left, where only the two equal walls stand; the circles all lie at positive
        // x.
        hit = world.raycast({0, 0}, {-10, 0}, PhysicsWorld::kAllLayers);
        ASSERT_TRUE(hit);
        EXPECT_EQ(hit->user, 3u) << ascending;
    }
}

// The ray's origin is inside the box, which has no entry point ahead of it, so the first hit is
// the near side of the circle at x = 3. A ray of zero length is accepted and finds nothing.
TEST_F(PhysicsTest, RayStartingInsideAColliderSkipsIt) {
    body(BodyType::Static, {0, 0}, ColliderDef::box({1, 1}), 1);
    body(BodyType::Static, {4, 0}, ColliderDef::circle(1), 2);
    auto hit = world.raycast({0, 0}, {10, 0}, PhysicsWorld::kAllLayers);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->user, 2u);
    EXPECT_NEAR(hit->point.x, 3, 1e-4);
    EXPECT_FALSE(world.raycast({0, 0}, {0, 0}, PhysicsWorld::kAllLayers)); // no direction
}

// The shapes are created in the order 30, 10, 20, 40, so a sorted result cannot come from creation
// order. With the last argument left out, triggers are included, which is why 30 appears until the
// call that passes false.
TEST_F(PhysicsTest, OverlapQueriesFilterAndSortByUser) {
    world.setLayerNames({"Default", "UI", "Hidden"});
    body(BodyType::Static, {0, 0}, trigger(ColliderDef::circle(1)), 30, 1);
    body(BodyType::Static, {0.2f, 0}, ColliderDef::box({1, 1}), 10, 1);
    body(BodyType::Static, {0, 0.3f}, ColliderDef::circle(1), 20, 2);
    body(BodyType::Static, {3, 0}, ColliderDef::circle(1), 40, 1);
    auto users = [](const std::vector<OverlapHit>& hits) {
        std::vector<uint64_t> u;
        for (auto& h : hits)
            u.push_back(h.user);
        return u;
    };
    const uint32_t all = PhysicsWorld::kAllLayers;
    EXPECT_EQ(users(world.overlapPoint({0, 0}, all)), (std::vector<uint64_t>{10, 20, 30}));
    EXPECT_EQ(users(world.overlapPoint({0, 0}, world.layerMask({"UI"}))),
              (std::vector<uint64_t>{10, 30}));
    EXPECT_EQ(users(world.overlapPoint({0, 0}, all, false)), (std::vector<uint64_t>{10, 20}));
    EXPECT_TRUE(world.overlapPoint({1.5f, 1.5f}, all).empty());
    // The distance to the centre of shape 40 is 2 and the radii add up to 2.1, so they just
    // overlap.
    EXPECT_EQ(users(world.overlapCircle({3, 2}, 1.1f, all)), (std::vector<uint64_t>{40}));
    // The box ends at 1.2, which is 0.4 from the query centre and within its radius of 0.5, and
    // shape 40 is 1.4 away against 1.5. Shapes 30 and 20 are 1.6 and about 1.63 away, just out of
    // reach.
    EXPECT_EQ(users(world.overlapCircle({1.6f, 0}, 0.5f, all)), (std::vector<uint64_t>{10, 40}));
}

// --- Forces and motion

struct PushCase {
    const char* name;
    std::function<void(PhysicsWorld&, BodyId)> push;
    float vxBefore, vxAfter; // linear velocity before the step and after one step
    float wBefore, wAfter;   // angular velocity, degrees per second
};

class PhysicsPushTest : public PhysicsTest, public ::testing::WithParamInterface<PushCase> {};

TEST_P(PhysicsPushTest, ForcesActOverOneStepImpulsesAtOnce) {
    const PushCase& c = GetParam();
    // Mass 2 whatever the density; a disc's inertia scales with it: 0.5 * 2 * 0.5^2.
    BodyId b = world.createBody({.mass = 2});
    world.addCollider(b, ColliderDef::circle(0.5f));
    ASSERT_FLOAT_EQ(world.mass(b), 2);
    // The velocities are read before any step as well, because that is what tells the two families
    // apart: an impulse shows at once, a force or torque only after the step has applied it for
    // 0.02 seconds.
    c.push(world, b);
    EXPECT_NEAR(world.linearVelocity(b).x, c.vxBefore, 1e-4);
    EXPECT_NEAR(world.angularVelocity(b), c.wBefore, 1e-3);
    step();
    EXPECT_NEAR(world.linearVelocity(b).x, c.vxAfter, 1e-4);
    EXPECT_NEAR(world.angularVelocity(b), c.wAfter, 1e-3);
    step(); // applied once: nothing more
    EXPECT_NEAR(world.linearVelocity(b).x, c.vxAfter, 1e-4);
    EXPECT_NEAR(world.angularVelocity(b), c.wAfter, 1e-3);
}

// With mass 2 and inertia 0.25, a force of 10 gives 10 / 2 * 0.02 = 0.1 and an impulse of 10 gives
// 5. A torque of 1 gives 1 / 0.25 * 0.02 = 0.08 radians per second and an angular impulse of 1
// gives 4. The expected spins are converted because the world reports degrees.
INSTANTIATE_TEST_SUITE_P(
    Cases, PhysicsPushTest,
    ::testing::Values(PushCase{"Force",
                               [](PhysicsWorld& w, BodyId b) {
                                   w.applyForce(b, {10, 0});
                               },
                               0, 0.1f, 0, 0},
                      PushCase{"Impulse",
                               [](PhysicsWorld& w, BodyId b) {
                                   w.applyImpulse(b, {10, 0});
                               },
                               5, 5, 0, 0},
                      PushCase{"Torque", [](PhysicsWorld& w, BodyId b) { w.applyTorque(b, 1); }, 0,
                               0, 0, 0.08f * kRad2Deg},
                      PushCase{"AngularImpulse",
                               [](PhysicsWorld& w, BodyId b) { w.applyAngularImpulse(b, 1); }, 0, 0,
                               4 * kRad2Deg, 4 * kRad2Deg},
                      PushCase{"ForceOffCentre",
                               [](PhysicsWorld& w, BodyId b) {
                                   // The force points along +x and acts 0.5 above the centre, so
                                   // its torque is -5: the body turns clockwise, which is
                                   // negative, while gaining the same linear velocity as from a
                                   // central force.
                                   w.applyForceAtPoint(b, {10, 0}, {0, 0.5f});
                               },
                               0, 0.1f, 0, -5 * 0.02f / 0.25f * kRad2Deg}),
    [](const auto& info) { return std::string(info.param.name); });

struct MoveCase {
    const char* name;
    BodyType type;
    float damping;
    Vec2 velocity;
    float spinDegrees;
    Vec2 colliderOffset; // puts the centre of mass off the origin
};

class PhysicsMoveTest : public PhysicsTest, public ::testing::WithParamInterface<MoveCase> {};

// The move must land on the target whatever else acts on the body, and leave its velocity as it
// was. A coasting velocity of (1, 2) would add an error of (0.02, 0.04) per step, and damping of 3
// would take roughly 6 percent off the velocity, both far outside the tolerances.
TEST_P(PhysicsMoveTest, MovePositionArrivesInOneStepAndRestoresVelocity) {
    const MoveCase& c = GetParam();
    BodyDef d;
    d.type = c.type;
    d.position = {0.2f, 0.1f};
    d.linearDamping = d.angularDamping = c.damping;
    d.linearVelocity = c.velocity;
    d.angularVelocity = c.spinDegrees;
    BodyId b = world.createBody(d);
    // With the collider offset by 0.4 the body's origin is not its centre of mass. Turning by
    // about 2.4 degrees in a step swings the origin by some 0.017, so the move has to allow for
    // the rotation to land within 2e-4.
    world.addCollider(b, ColliderDef::circle(0.3f, c.colliderOffset));
    const Vec2 targets[] = {{1.5f, -0.7f}, {1.4f, -0.2f}, {-0.3f, 0.4f}};
    for (Vec2 target : targets) {
        // Read again for each target, since what must be restored is the velocity the body had
        // just before that move.
        const Vec2 v0 = world.linearVelocity(b);
        world.movePosition(b, target);
        EXPECT_NE(world.position(b), target); // only during the step
        step();
        EXPECT_NEAR(world.position(b).x, target.x, 2e-4);
        EXPECT_NEAR(world.position(b).y, target.y, 2e-4);
        EXPECT_NEAR(world.linearVelocity(b).x, v0.x, 1e-4);
        EXPECT_NEAR(world.linearVelocity(b).y, v0.y, 1e-4);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PhysicsMoveTest,
    ::testing::Values(MoveCase{"Kinematic", BodyType::Kinematic, 0, {}, 0, {}},
                      MoveCase{"KinematicCoasting", BodyType::Kinematic, 0, {1, 2}, 0, {}},
                      MoveCase{"DynamicDamped", BodyType::Dynamic, 3, {0.3f, 0.2f}, 0, {}},
                      MoveCase{
                          "DynamicSpinningOffCentre", BodyType::Dynamic, 1, {}, 120, {0.4f, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsTest, MovePositionIntoATriggerIsNoticedInThatStep) {
    // A dynamic body walking into a static trigger, and a kinematic trigger walking onto a
    // dynamic body, in moves of 0.5 as a steering agent would make them. Each pair is told
    // in the step that brings it together (x + 0.2 past 2.5), not a step later.
    body(BodyType::Static, {3, 0}, trigger(ColliderDef::box({0.5f, 0.5f})), 1);
    BodyId walker = body(BodyType::Dynamic, {-0.5f, 0}, ColliderDef::circle(0.2f), 3);
    body(BodyType::Dynamic, {3, -2}, ColliderDef::box({0.5f, 0.5f}), 4);
    BodyId sensor = body(BodyType::Kinematic, {0, -2}, trigger(ColliderDef::circle(0.2f)), 2);
    // The sensor is sent to 0.5 * i and the walker to 0.5 * (i - 1), one step behind. The sensor
    // thus reaches 2.5 in step 5 and the walker in step 6; the position before that, 2.0 plus
    // radius 0.2, is still short of the edge at 2.5. The two pairs lie 2 apart in y and do not
    // meet.
    for (int i = 1; i <= 7; ++i) {
        world.movePosition(walker, {0.5f * float(i - 1), 0});
        world.movePosition(sensor, {0.5f * float(i), -2});
        auto events = step();
        EXPECT_EQ(count(events, ContactKind::TriggerEnter, 1, 3), int(i == 6)) << i;
        EXPECT_EQ(count(events, ContactKind::TriggerEnter, 2, 4), int(i == 5)) << i;
    }
}

// movePosition travels during the step and is held up by solids on the way, while setPosition
// takes effect at once and may place a body inside one. The bodies start 1.5 apart in y with radii
// of 0.5, so neither disturbs the other.
TEST_F(PhysicsTest, MovePositionIsStoppedBySolidsWhereTeleportIsNot) {
    body(BodyType::Static, {0, 0}, ColliderDef::box({0.5f, 2}), 1);
    BodyId mover = body(BodyType::Dynamic, {-1.5f, 0}, ColliderDef::circle(0.5f), 2);
    BodyId jumper = body(BodyType::Dynamic, {-1.5f, 1.5f}, ColliderDef::circle(0.5f), 3);
    world.movePosition(mover, {0, 0});
    world.setPosition(jumper, {0, 1.5f});
    EXPECT_EQ(world.position(jumper), Vec2(0, 1.5f));
    auto events = step();
    EXPECT_EQ(count(events, ContactKind::CollisionEnter, 1, 2), 1);
    EXPECT_EQ(count(events, ContactKind::CollisionEnter, 1, 3), 1);
    // The wall's face is at -0.5 and the mover's radius is 0.5, so its centre stops near -1.
    EXPECT_NEAR(world.position(mover).x, -1.0f, 0.02f); // against the face
    EXPECT_GT(world.position(jumper).x, -0.5f);         // still inside, being pushed out
}

TEST_F(PhysicsTest, LongMovesAndRotationsStillArrive) {
    BodyId b = body(BodyType::Kinematic, {0, 0}, ColliderDef::box({0.5f, 0.2f}), 1);
    world.movePosition(b, {6, -3}); // beyond what the solver moves in one step
    world.moveRotation(b, 60);
    step();
    EXPECT_NEAR(world.position(b).x, 6, 1e-4);
    EXPECT_NEAR(world.position(b).y, -3, 1e-4);
    // The angle reads back as it was set and is not folded into a half-turn range: further down
    // 300 is expected, not -60.
    EXPECT_NEAR(world.angle(b), 60, 1e-2);
    EXPECT_NEAR(world.angularVelocity(b), 0, 1e-4);
    world.moveRotation(b, 300); // a quarter turn is the most one step can turn
    step();
    EXPECT_NEAR(world.angle(b), 300, 1e-2);
    // One more step without a request: the pose must hold, so nothing of the long move or turn may
    // be left over as velocity.
    step();
    EXPECT_NEAR(world.position(b).x, 6, 1e-4);
    EXPECT_NEAR(world.angle(b), 300, 1e-2);
}

// --- Enabling, destroying, changing type

TEST_F(PhysicsTest, DisabledBodyTakesPartInNothing) {
    body(BodyType::Static, {0, 0}, trigger(ColliderDef::box({2, 2})), 1);
    BodyId wall = body(BodyType::Static, {0, -3}, ColliderDef::box({3, 0.5f}), 3);
    BodyId v = body(BodyType::Dynamic, {0, 0}, ColliderDef::circle(0.5f), 2);
    EXPECT_EQ(count(step(), ContactKind::TriggerEnter, 1, 2), 1);
    world.setEnabled(v, false);
    EXPECT_FALSE(world.isEnabled(v));
    // Recognisable values that the failing enabledPose call must leave untouched.
    Vec2 pose{7, 7};
    float angle = 7;
    EXPECT_FALSE(world.enabledPose(v, pose, angle));
    EXPECT_EQ(pose, Vec2(7, 7)); // nothing written
    // Triggers are left out here because the trigger itself still covers this point. The ray below
    // passes through it too and expects nothing, which shows that raycast ignores triggers unless
    // asked for them, unlike overlapPoint.
    EXPECT_TRUE(world.overlapPoint({0, 0}, PhysicsWorld::kAllLayers, false).empty());
    EXPECT_FALSE(world.raycast({-5, 0}, {5, 0}, PhysicsWorld::kAllLayers));
    auto events = step();
    EXPECT_EQ(count(events, ContactKind::TriggerExit, 1, 2), 1);
    EXPECT_EQ(events.size(), 1u);
    // Both requests would drive the body down towards the wall if it were simulated: a speed of 50
    // is 1 unit per step. While it is disabled they must cause neither motion nor notices.
    world.setLinearVelocity(v, {0, -50});
    world.movePosition(v, {0, -3});
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(step().empty());
    EXPECT_EQ(world.position(v), Vec2(0, 0));

    world.setEnabled(v, true);
    EXPECT_TRUE(world.enabledPose(v, pose, angle));
    EXPECT_EQ(pose, world.position(v));
    EXPECT_EQ(angle, world.angle(v));
    // Cancels the speed given while the body was disabled. If it still applied, two steps would
    // put the circle's edge at the wall's top, y = -2.5, and add a collision to the notices
    // counted below.
    world.setLinearVelocity(v, {});
    events = step();
    EXPECT_EQ(count(events, ContactKind::TriggerEnter, 1, 2), 1);
    EXPECT_EQ(events.size(), 1u);
    EXPECT_EQ(count(step(), ContactKind::TriggerStay, 1, 2), 1);
    EXPECT_TRUE(world.isAlive(wall));
}

// The exit owed for a destroyed body is held until the next step and delivered once. It still
// carries the old body id and user, although isAlive is already false for that id, so a listener
// has to identify the lost side by the event's fields and not by looking up the body.
TEST_F(PhysicsTest, DestroyingBetweenStepsReportsTheExitWithTheNextStep) {
    BodyId t = body(BodyType::Static, {0, 0}, trigger(ColliderDef::box({2, 2})), 1);
    BodyId v = body(BodyType::Dynamic, {0, 0}, ColliderDef::circle(0.5f), 2);
    step();
    world.destroyBody(v);
    EXPECT_FALSE(world.isAlive(v));
    auto events = step();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].kind, ContactKind::TriggerExit);
    EXPECT_EQ(events[0].bodyA, t);
    EXPECT_EQ(events[0].bodyB, v);
    EXPECT_EQ(events[0].userB, 2u);
    EXPECT_TRUE(step().empty());
    EXPECT_EQ(world.stats().bodies, 1);
}

struct DestroyCase {
    const char* name;
    ContactKind on;  // the notice whose callback destroys
    uint64_t victim; // user of the body destroyed
};

class PhysicsDestroyTest : public PhysicsTest, public ::testing::WithParamInterface<DestroyCase> {};

TEST_P(PhysicsDestroyTest, DestroyingInsideACallbackLeavesNoDanglingNotice) {
    const DestroyCase& c = GetParam();
    // Users 1 and 2 are triggers, 3 and 4 visitors; all four overlap each other.
    std::map<uint64_t, BodyId> ids;
    ids[1] = body(BodyType::Static, {0, 0}, trigger(ColliderDef::circle(2)), 1);
    ids[2] = body(BodyType::Static, {0.5f, 0}, trigger(ColliderDef::circle(2)), 2);
    ids[3] = body(BodyType::Dynamic, {0, 0.5f}, ColliderDef::circle(0.5f), 3);
    ids[4] = body(BodyType::Dynamic, {0.5f, -0.5f}, ColliderDef::circle(0.5f), 4);
    bool done = false;
    // Acts on the first notice of the chosen kind that involves the victim. The body vanishes
    // while the world is still delivering this step's notices, so those queued after it for the
    // same body are what the checks below are about.
    rec.react = [&](PhysicsWorld& w, const ContactEvent& e) {
        if (!done && e.kind == c.on && (e.userA == c.victim || e.userB == c.victim)) {
            done = true;
            w.destroyBody(ids[c.victim]);
            w.destroyBody(ids[c.victim]); // twice is harmless
        }
    };
    // Pair state as the listener has been told it, by user pair.
    std::map<std::pair<uint64_t, uint64_t>, bool> open;
    // Enters come in the first step and stays from the second on, so four steps reach the callback
    // in every case and leave steps after it to show late notices.
    for (int s = 0; s < 4; ++s) {
        rec.seen.clear();
        world.step(kDt);
        for (const auto& seen : rec.seen) {
            const ContactEvent& e = seen.event;
            SCOPED_TRACE(testing::Message() << "step " << s << " " << kindName(e.kind) << " "
                                            << e.userA << "/" << e.userB);
            // Ordering the two users gives one key per pair whichever side each is on. The values
            // are copied into the pair, as minmax itself returns references.
            const std::pair<uint64_t, uint64_t> key = std::minmax(e.userA, e.userB);
            // Only an exit may name a body that is already gone; enters and stays must find both
            // bodies alive when delivered.
            if (!isExit(e.kind)) {
                EXPECT_TRUE(seen.bothAlive);
            }
            if (isEnter(e.kind)) {
                EXPECT_FALSE(open[key]);
                open[key] = true;
            } else {
                EXPECT_TRUE(open[key]); // no stay or exit for a pair never announced
                if (isExit(e.kind)) open[key] = false;
            }
        }
        // By the end of the step every pair of the destroyed body has been closed.
        for (auto& [key, isOpen] : open) {
            EXPECT_FALSE(done && isOpen && (key.first == c.victim || key.second == c.victim))
                << key.first << "/" << key.second;
        }
    }
    EXPECT_TRUE(done);
    EXPECT_EQ(world.stats().bodies, 3);
    // The other two pairs go on as before.
    rec.seen.clear();
    world.step(kDt);
    // The static triggers never meet each other, and the two visitors are about 1.12 apart with
    // radii adding up to 1, so there are four pairs, each of one trigger and one visitor. Any
    // victim takes part in two of them, which leaves two to report stays.
    ASSERT_EQ(rec.seen.size(), 2u);
    for (const auto& seen : rec.seen)
        EXPECT_EQ(seen.event.kind, ContactKind::TriggerStay);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PhysicsDestroyTest,
    ::testing::Values(DestroyCase{"VisitorOnEnter", ContactKind::TriggerEnter, 3},
                      DestroyCase{"TriggerOnEnter", ContactKind::TriggerEnter, 1},
                      DestroyCase{"VisitorOnStay", ContactKind::TriggerStay, 4},
                      DestroyCase{"TriggerOnStay", ContactKind::TriggerStay, 2}),
    [](const auto& info) { return std::string(info.param.name); });

// A change of type must not look like leaving and entering again: as long as the new types may
// still meet, the listener sees an uninterrupted stay.
TEST_F(PhysicsTest, ChangingBodyTypeKeepsPairsThatStillCount) {
    // A trigger carried by a dynamic body meets bodies of every type; two static bodies never
    // meet, so making the carrier static is what ends the pair.
    BodyId carrier = body(BodyType::Dynamic, {0, 0}, trigger(ColliderDef::circle(2)), 1);
    BodyId v = body(BodyType::Dynamic, {1, 0}, ColliderDef::circle(0.5f), 2);
    EXPECT_EQ(count(step(), ContactKind::TriggerEnter, 1, 2), 1);
    for (BodyType t : {BodyType::Kinematic, BodyType::Static, BodyType::Dynamic}) {
        world.setBodyType(v, t);
        EXPECT_EQ(world.bodyType(v), t);
        auto events = step();
        EXPECT_EQ(count(events, ContactKind::TriggerStay, 1, 2), 1);
        EXPECT_EQ(events.size(), 1u);
    }
    world.setBodyType(v, BodyType::Static);
    // The visitor is already static, so the pair survives until this line makes the other side
    // static as well.
    world.setBodyType(carrier, BodyType::Static);
    auto events = step();
    EXPECT_EQ(count(events, ContactKind::TriggerExit, 1, 2), 1);
    EXPECT_EQ(events.size(), 1u);
    // Destroyed while its pair is on hold: the exit still comes, once.
    world.setBodyType(carrier, BodyType::Dynamic);
    // With the carrier dynamic again the pair starts anew; this step opens it, so that there is an
    // exit to wait for after the destruction.
    step();
    world.setBodyType(carrier, BodyType::Kinematic);
    world.destroyBody(v);
    events = step();
    EXPECT_EQ(count(events, ContactKind::TriggerExit, 1, 2), 1);
    EXPECT_EQ(events.size(), 1u);
}

// --- Shapes and handles

struct PolygonCase {
    const char* name;
    std::vector<Vec2> points;
    bool accepted;
};

class PhysicsPolygonTest : public PhysicsTest, public ::testing::WithParamInterface<PolygonCase> {};

// A refused outline gives an invalid id, a logged warning and no collider on the body; an accepted
// one gives none of these signs. The offset of 10 in x is checked as well, by probing for the
// shape at its shifted place.
TEST_P(PhysicsPolygonTest, ConvexOutlinesOnly) {
    const PolygonCase& c = GetParam();
    std::vector<std::string> warnings;
    // The sink refers to a local vector, so it has to be taken off again before the test returns.
    log::setSink([&](log::Level l, const std::string& m) {
        if (l >= log::Level::Warn) warnings.push_back(m);
    });
    BodyId b = world.createBody({.type = BodyType::Static, .user = 1});
    ColliderId id = world.addCollider(b, ColliderDef::polygon(c.points, {10, 0}));
    log::setSink({});
    EXPECT_EQ(id.valid(), c.accepted);
    EXPECT_EQ(warnings.empty(), c.accepted);
    EXPECT_EQ(world.colliders(b).size(), c.accepted ? 1u : 0u);
    if (c.accepted) {
        // The average of the corners lies inside any convex outline, so the probe needs no known
        // inner point. For the triangle it is (1/3, 1/3), looked up at (10 + 1/3, 1/3).
        Vec2 centroid;
        for (Vec2 p : c.points)
            centroid += p;
        centroid = centroid / float(c.points.size());
        EXPECT_EQ(world.overlapPoint(centroid + Vec2(10, 0), PhysicsWorld::kAllLayers).size(), 1u);
    }
}

// Either winding is accepted, and eight points are the most allowed. The pentagram turns the same
// way at every corner, so a check of turn directions alone would pass it; it fails because it
// winds round twice. The near-duplicate corner is only 0.001 from its neighbour, and the flat
// outline has no area.
INSTANTIATE_TEST_SUITE_P(
    Cases, PhysicsPolygonTest,
    ::testing::Values(
        PolygonCase{"Triangle", {{0, 0}, {1, 0}, {0, 1}}, true},
        PolygonCase{"ClockwiseSquare", {{0, 0}, {0, 1}, {1, 1}, {1, 0}}, true},
        PolygonCase{"Octagon",
                    {{1, 0},
                     {0.7f, 0.7f},
                     {0, 1},
                     {-0.7f, 0.7f},
                     {-1, 0},
                     {-0.7f, -0.7f},
                     {0, -1},
                     {0.7f, -0.7f}},
                    true},
        PolygonCase{"NinePoints",
                    {{1, 0},
                     {0.77f, 0.64f},
                     {0.17f, 0.98f},
                     {-0.5f, 0.87f},
                     {-0.94f, 0.34f},
                     {-0.94f, -0.34f},
                     {-0.5f, -0.87f},
                     {0.17f, -0.98f},
                     {0.77f, -0.64f}},
                    false},
        PolygonCase{"TwoPoints", {{0, 0}, {1, 0}}, false},
        PolygonCase{"Arrow", {{0, 0}, {2, 1}, {0, 2}, {0.5f, 1}}, false},
        PolygonCase{"Bowtie", {{0, 0}, {1, 1}, {1, 0}, {0, 1}}, false},
        PolygonCase{"Pentagram",
                    {{0, 1}, {0.59f, -0.81f}, {-0.95f, 0.31f}, {0.95f, 0.31f}, {-0.59f, -0.81f}},
                    false},
        PolygonCase{"DuplicatePoint", {{0, 0}, {1, 0}, {1, 0.001f}, {0, 1}}, false},
        PolygonCase{"Flat", {{0, 0}, {1, 0}, {2, 0}}, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Each bad input, including a body id that refers to nothing, must be refused with an invalid
// collider id and leave no partial collider behind, neither on the body nor in the world's count.
// The sink that discards messages keeps the expected warnings out of the test output.
TEST_F(PhysicsTest, BadShapesAreRefused) {
    log::setSink([](log::Level, const std::string&) {});
    BodyId b = world.createBody({});
    EXPECT_FALSE(world.addCollider(b, ColliderDef::circle(0)).valid());
    EXPECT_FALSE(world.addCollider(b, ColliderDef::box({1, -1})).valid());
    ColliderDef bouncy = ColliderDef::circle(1);
    bouncy.density = -1;
    EXPECT_FALSE(world.addCollider(b, bouncy).valid());
    EXPECT_FALSE(world.addCollider(BodyId{}, ColliderDef::circle(1)).valid());
    log::setSink({});
    EXPECT_TRUE(world.colliders(b).empty());
    EXPECT_EQ(world.stats().colliders, 0);
}

// A slot is reused after its body is destroyed, so an old handle has the index of a living body
// and only the generation tells them apart. Each call made with an old handle must do nothing; if
// the generation were ignored, it would move, push or destroy the new body.
TEST_F(PhysicsTest, StaleHandlesReadAsNone) {
    BodyId a = body(BodyType::Dynamic, {1, 2}, ColliderDef::circle(1), 1);
    ColliderId ca = world.colliders(a).at(0);
    world.destroyBody(a);
    BodyId b = body(BodyType::Dynamic, {5, 5}, ColliderDef::circle(1), 2);
    ColliderId cb = world.colliders(b).at(0);
    EXPECT_EQ(b.index, a.index); // the slot is reused...
    EXPECT_NE(b, a);             // ...under a new generation
    EXPECT_FALSE(world.isAlive(a));
    EXPECT_FALSE(world.isAlive(ca));
    Vec2 pose;
    float angle = 0;
    EXPECT_FALSE(world.enabledPose(a, pose, angle));
    EXPECT_TRUE(world.isAlive(cb));
    world.setPosition(a, {0, 0});
    world.applyImpulse(a, {100, 0});
    world.removeCollider(ca);
    world.destroyBody(a);
    EXPECT_EQ(world.position(b), Vec2(5, 5));
    EXPECT_EQ(world.linearVelocity(b), Vec2(0, 0));
    EXPECT_EQ(world.user(a), 0u);
    EXPECT_TRUE(world.isAlive(cb));
    EXPECT_EQ(world.stats().bodies, 1);
    EXPECT_EQ(world.stats().colliders, 1);
}

TEST_F(PhysicsTest, RemovingAColliderEndsItsPairsAndItsMass) {
    body(BodyType::Static, {0, 0}, trigger(ColliderDef::box({1, 1})), 1);
    BodyId v = world.createBody({.user = 2});
    ColliderId core = world.addCollider(v, ColliderDef::circle(0.5f));
    // The arm reaches from x = 2 to 6 and stays clear of the trigger, which ends at 1. Only the
    // core overlaps it, so removing the core must end the pair while the body itself lives on.
    ColliderDef heavy = ColliderDef::box({2, 0.2f}, {4, 0});
    heavy.density = 10;
    ColliderId arm = world.addCollider(v, heavy);
    const float both = world.mass(v);
    step();
    world.removeCollider(core);
    EXPECT_FALSE(world.isAlive(core));
    // Without an explicit mass the body's mass follows from its colliders, so it drops as soon as
    // one is removed, before any step.
    EXPECT_LT(world.mass(v), both);
    auto events = step();
    EXPECT_EQ(count(events, ContactKind::TriggerExit, 1, 2), 1);
    EXPECT_EQ(events.size(), 1u);
    world.setMass(v, 3);
    EXPECT_FLOAT_EQ(world.mass(v), 3);
    world.removeCollider(arm);
    EXPECT_FLOAT_EQ(world.mass(v), 3); // an explicit mass outlives collider changes
}

// --- Determinism

std::vector<uint64_t> runCrowd() {
    PhysicsWorld world;
    world.setLayerNames({"Default", "Zombie", "Range"});
    std::vector<BodyId> zombies;
    for (int i = 0; i < 120; ++i) {
        // Spreads the bodies over a ring with radii from 4 to 5.8, outside the sensor's radius of
        // 2.5, so that they have to travel in and jostle before they are noticed.
        const float a = float(i) * 0.37f, r = 4.0f + float(i % 7) * 0.3f;
        BodyId z = world.createBody({.position = {r * std::cos(a), r * std::sin(a)},
                                     .linearDamping = 1,
                                     .layer = 1,
                                     .user = uint64_t(100 + i)});
        world.addCollider(z, ColliderDef::circle(0.3f));
        zombies.push_back(z);
    }
    BodyId sensor = world.createBody({.type = BodyType::Kinematic, .user = 1});
    world.addCollider(sensor, {.radius = 2.5f, .isTrigger = true, .layer = 2});
    std::vector<uint64_t> trace;
    for (int s = 0; s < 150; ++s) {
        // Pulls each body towards the origin in proportion to its distance, which packs the crowd
        // around the sensor and produces many contacts. The test for alive matters once a body is
        // destroyed at step 60.
        for (BodyId z : zombies)
            if (world.isAlive(z)) world.applyForce(z, world.position(z) * -2.0f);
        world.movePosition(sensor, {std::sin(float(s) * 0.05f), 0});
        if (s == 60) world.destroyBody(zombies[7]);
        world.step(kDt);
        // The events have to be collected after each step, while they are those of that step; the
        // positions are needed only once, at the end.
        traceEvents(world, trace);
    }
    tracePositions(world, zombies, trace);
    return trace;
}

TEST(PhysicsDeterminism, IdenticalInputGivesIdenticalNoticesAndPositions) {
    auto first = runCrowd();
    auto second = runCrowd();
    // Guards against a hollow success: two runs in which hardly anything happened would also
    // compare equal.
    EXPECT_GT(first.size(), 240u + 300u); // the crowd did reach the sensor
    EXPECT_EQ(first, second);
}

// The ball overlaps the slab by 0.05 and the third body is far away, so exactly one contact exists
// and it is touching. The step time depends on the machine, so only its sign is checked.
TEST_F(PhysicsTest, StatsCountWhatExists) {
    body(BodyType::Static, {0, 0}, ColliderDef::box({5, 0.5f}), 1);
    body(BodyType::Dynamic, {0, 0.95f}, ColliderDef::circle(0.5f), 2);
    body(BodyType::Dynamic, {20, 0}, ColliderDef::circle(0.5f), 3);
    step();
    PhysicsStats s = world.stats();
    EXPECT_EQ(s.bodies, 3);
    EXPECT_EQ(s.colliders, 3);
    EXPECT_EQ(s.contacts, 1);
    EXPECT_EQ(s.touchingContacts, 1);
    EXPECT_GE(s.lastStepMicros, 0);
}

} // namespace
} // namespace sg
