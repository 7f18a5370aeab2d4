// The crowd path of PhysicsWorld: moving solid circles on crowd layers are kept out of the
// solver and handled on a grid. Each test here goes through a place where that path can
// differ from the solver's: fast bullets, triggers, walls, queries, bodies leaving the crowd.
#include "Kit.h"
#include "Trace.h"
#include "platform/physics/PhysicsWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace sg {
namespace {

constexpr float kDt = 0.02f;

enum Layer { kDefault, kZombie, kSurvivor, kSensor, kBullet, kScene };

int count(const std::vector<ContactEvent>& events, ContactKind kind) {
    return int(std::count_if(events.begin(), events.end(),
                             [&](const ContactEvent& e) { return e.kind == kind; }));
}

struct Recorder : ContactListener {
    std::vector<ContactEvent> seen;
    std::function<void(PhysicsWorld&, const ContactEvent&)> react;
    void onContact(PhysicsWorld& world, const ContactEvent& e) override {
        seen.push_back(e);
        if (react) react(world, e);
    }
};

// The game's layers: zombies crowd each other; everything else is solver business.
void gameLayers(PhysicsWorld& w) {
    w.setLayerNames({"Default", "Zombie", "Survivor", "Sensor", "Bullet", "Scene"});
    for (int a = 0; a < 6; ++a)
        for (int b = 0; b < 6; ++b)
            w.setLayersCollide(a, b, false);
    const std::pair<int, int> pairs[] = {
        {kDefault, kDefault},   {kScene, kSurvivor},  {kScene, kZombie},  {kScene, kBullet},
        {kSurvivor, kSurvivor}, {kSurvivor, kZombie}, {kZombie, kZombie}, {kZombie, kBullet},
        {kSurvivor, kBullet},   {kSurvivor, kSensor}, {kZombie, kSensor}, {kDefault, kZombie},
        {kDefault, kSensor}};
    for (auto [a, b] : pairs)
        w.setLayersCollide(a, b, true);
    w.setLayersCrowd(kZombie, kZombie, true);
}

class CrowdTest : public ::testing::Test {
  protected:
    PhysicsWorld world;
    Recorder rec;

    void SetUp() override {
        gameLayers(world);
        world.setContactListener(&rec);
    }
    BodyId zombie(Vec2 at, uint64_t user, float radius = 0.18f, Vec2 offset = {}) {
        BodyDef d;
        d.position = at;
        d.linearDamping = 4;
        d.mass = 1;
        d.fixedRotation = true;
        d.layer = kZombie;
        d.user = user;
        BodyId id = world.createBody(d);
        EXPECT_TRUE(world.addCollider(id, ColliderDef::circle(radius, offset)).valid());
        return id;
    }
    BodyId body(BodyType type, Vec2 at, ColliderDef shape, uint64_t user, int layer,
                bool bullet = false) {
        return addBody(world, type, at, shape, user, layer, bullet, true);
    }
    std::vector<ContactEvent> step() {
        rec.seen.clear();
        world.step(kDt);
        return rec.seen;
    }
    std::vector<ContactEvent> steps(int n) {
        std::vector<ContactEvent> all;
        for (int i = 0; i < n; ++i) {
            auto e = step();
            all.insert(all.end(), e.begin(), e.end());
        }
        return all;
    }
};

// --- Fast bullets

TEST_F(CrowdTest, BulletAtSpeedHitsACrowdCircleBetweenSteps) {
    // 25 units/s: 0.5 a step. The bullet sits at x = 4.5 and 5.0 after two steps; a zombie at
    // 4.75 is 0.25 from both, beyond the 0.24 the two radii reach: only a sweep sees it.
    for (float speed : {25.0f, 30.0f, 60.0f}) {
        SCOPED_TRACE(speed);
        PhysicsWorld w;
        gameLayers(w);
        const float h = speed * kDt;
        const float between = 9 * h + 0.5f * h;
        BodyId z = w.createBody({.position = {between, 0},
                                 .linearDamping = 4,
                                 .mass = 1,
                                 .fixedRotation = true,
                                 .layer = kZombie,
                                 .user = 1});
        w.addCollider(z, ColliderDef::circle(0.18f));
        BodyId b = w.createBody({.position = {0, 0},
                                 .linearVelocity = {speed, 0},
                                 .mass = 0.01f,
                                 .bullet = true,
                                 .layer = kBullet,
                                 .user = 2});
        w.addCollider(b, trigger(ColliderDef::circle(0.06f)));
        int enters = 0, exits = 0;
        for (int i = 0; i < 14; ++i) {
            w.step(kDt);
            for (const ContactEvent& e : w.events()) {
                EXPECT_EQ(e.userA, 2u); // the trigger side first
                EXPECT_EQ(e.userB, 1u);
                if (e.kind == ContactKind::TriggerEnter) {
                    ++enters;
                    EXPECT_EQ(i, 9); // the step that crossed it
                }
                if (e.kind == ContactKind::TriggerExit) {
                    ++exits;
                    EXPECT_EQ(i, 10);
                }
            }
        }
        EXPECT_EQ(enters, 1);
        EXPECT_EQ(exits, 1);
        EXPECT_NEAR(w.position(z).x, between, 1e-4); // a trigger pushes nothing
    }
}

TEST_F(CrowdTest, ABulletThatStopsAtItsFirstVictimHitsTheNearestOne) {
    // Three zombies in a row within one step of the bullet's path; the farthest is the oldest.
    // A bullet destroyed by its first hit must hit the nearest, whatever their order.
    BodyId far = zombie({1.2f, 0}, 13);
    zombie({1.0f, 0.05f}, 12);
    zombie({0.8f, -0.05f}, 11);
    BodyId bullet =
        body(BodyType::Dynamic, {0.3f, 0}, trigger(ColliderDef::circle(0.06f)), 2, kBullet, true);
    world.setLinearVelocity(bullet, {60, 0}); // 1.2 a step: past all three at once
    std::vector<uint64_t> victims;
    rec.react = [&](PhysicsWorld& w, const ContactEvent& e) {
        if (e.kind != ContactKind::TriggerEnter) return;
        victims.push_back(e.userB);
        w.destroyBody(e.bodyA); // the bullet
    };
    steps(3);
    ASSERT_EQ(victims.size(), 1u);
    EXPECT_EQ(victims[0], 11u);
    EXPECT_TRUE(world.isAlive(far));
    EXPECT_EQ(count(rec.seen, ContactKind::TriggerStay), 0);

    // A piercing bullet meets all three, nearest first, once each.
    victims.clear();
    rec.react = [&](PhysicsWorld&, const ContactEvent& e) {
        if (e.kind == ContactKind::TriggerEnter) victims.push_back(e.userB);
    };
    BodyId piercer =
        body(BodyType::Dynamic, {0.3f, 0}, trigger(ColliderDef::circle(0.06f)), 3, kBullet, true);
    world.setLinearVelocity(piercer, {60, 0});
    steps(3);
    EXPECT_EQ(victims, (std::vector<uint64_t>{11, 12, 13}));
}

TEST_F(CrowdTest, SolidBulletStopsAtTheCrowdCircle) {
    BodyId z = zombie({3, 0}, 1);
    BodyId b = body(BodyType::Dynamic, {0, 0}, ColliderDef::circle(0.06f), 2, kBullet, true);
    world.setLinearVelocity(b, {40, 0}); // 0.8 a step
    auto all = steps(6);
    EXPECT_EQ(count(all, ContactKind::CollisionEnter, 1, 2), 1);
    EXPECT_LT(world.position(b).x, world.position(z).x); // did not pass through
}

// --- Triggers

TEST_F(CrowdTest, CrowdBodyWalkingThroughASensorEntersAndExits) {
    body(BodyType::Static, {3, 0}, trigger(ColliderDef::box({0.5f, 0.5f})), 1, kSensor);
    BodyId z = zombie({0, 0}, 2);
    std::vector<int> enterSteps, exitSteps;
    for (int i = 1; i <= 30; ++i) {
        world.movePosition(z, {0.2f * float(i), 0});
        auto ev = step();
        // Noticed in the step that brings it in, as the positions stand after it.
        const float x = world.position(z).x;
        EXPECT_NEAR(x, 0.2f * float(i), 1e-4);
        if (count(ev, ContactKind::TriggerEnter, 1, 2)) enterSteps.push_back(i);
        if (count(ev, ContactKind::TriggerExit, 1, 2)) exitSteps.push_back(i);
        for (const ContactEvent& e : ev) {
            EXPECT_TRUE(e.triggerA);
            EXPECT_FALSE(e.triggerB);
            EXPECT_EQ(e.userB, 2u);
        }
        const bool inside = std::abs(x - 3) < 0.5f + 0.18f + 0.01f;
        if (inside && enterSteps.size() == 1 && enterSteps[0] != i) {
            EXPECT_EQ(count(ev, ContactKind::TriggerStay, 1, 2), 1) << i;
        }
    }
    // 2.32 < x < 3.68 (the polygon skin adds 0.01): steps 12 to 18.
    EXPECT_EQ(enterSteps, std::vector<int>{12});
    EXPECT_EQ(exitSteps, std::vector<int>{19});
}

TEST_F(CrowdTest, DisablingAndDestroyingACrowdBodyEndItsPairs) {
    BodyId sensor = body(BodyType::Dynamic, {0, 0}, trigger(ColliderDef::box({5, 5})), 1, kSensor);
    BodyId z = zombie({0, 0}, 2);
    BodyId y = zombie({1, 0}, 3);
    auto ev = step();
    EXPECT_EQ(count(ev, ContactKind::TriggerEnter, 1, 2), 1);
    EXPECT_EQ(count(ev, ContactKind::TriggerEnter, 1, 3), 1);
    EXPECT_EQ(world.stats().touchingContacts, 2);

    world.setEnabled(z, false);
    EXPECT_TRUE(world.overlapPoint({0, 0}, 1u << kZombie).empty());
    ev = step();
    EXPECT_EQ(count(ev, ContactKind::TriggerExit, 1, 2), 1);
    EXPECT_EQ(count(ev, ContactKind::TriggerStay, 1, 3), 1);
    EXPECT_EQ(ev.size(), 2u);
    world.setLinearVelocity(z, {0, -50});
    world.movePosition(z, {0, -3});
    EXPECT_EQ(count(steps(3), ContactKind::TriggerEnter), 0);
    EXPECT_EQ(world.position(z), Vec2(0, 0));

    world.setEnabled(z, true);
    world.setLinearVelocity(z, {});
    ev = step();
    EXPECT_EQ(count(ev, ContactKind::TriggerEnter, 1, 2), 1);
    EXPECT_EQ(count(step(), ContactKind::TriggerStay, 1, 2), 1);

    // Destroyed between steps: the exit comes with the next step and names it.
    world.destroyBody(y);
    ev = step();
    ASSERT_EQ(count(ev, ContactKind::TriggerExit, 1, 3), 1);
    for (const ContactEvent& e : ev)
        if (e.kind == ContactKind::TriggerExit) {
            EXPECT_EQ(e.bodyA, sensor);
            EXPECT_EQ(e.bodyB, y);
        }
    EXPECT_EQ(world.stats().touchingContacts, 1);

    // Destroyed from a notice: the exit is delivered before step() returns.
    BodyId x = zombie({2, 0}, 4);
    rec.react = [&](PhysicsWorld& w, const ContactEvent& e) {
        if (e.kind == ContactKind::TriggerEnter && e.userB == 4) w.destroyBody(e.bodyB);
    };
    ev = step();
    EXPECT_EQ(count(ev, ContactKind::TriggerEnter, 1, 4), 1);
    EXPECT_EQ(count(ev, ContactKind::TriggerExit, 1, 4), 1);
    EXPECT_FALSE(world.isAlive(x));
    EXPECT_EQ(count(step(), ContactKind::TriggerExit), 0);

    // The sensor destroyed: every crowd pair of it ends.
    world.destroyBody(sensor);
    ev = step();
    EXPECT_EQ(count(ev, ContactKind::TriggerExit, 1, 2), 1);
    EXPECT_EQ(world.stats().touchingContacts, 0);
}

TEST_F(CrowdTest, DestroyingTheSensorFromANoticeLeavesNoDanglingNotice) {
    std::vector<BodyId> zs;
    for (int i = 0; i < 5; ++i)
        zs.push_back(zombie({float(i) * 0.5f, 0}, uint64_t(10 + i)));
    BodyId sensor = body(BodyType::Static, {1, 0}, trigger(ColliderDef::circle(3)), 1, kSensor);
    std::map<uint64_t, int> open;
    rec.react = [&](PhysicsWorld& w, const ContactEvent& e) {
        const uint64_t z = e.userB;
        if (e.kind == ContactKind::TriggerEnter) {
            EXPECT_TRUE(w.isAlive(e.bodyA) && w.isAlive(e.bodyB));
            EXPECT_EQ(open[z]++, 0);
            if (z == 12) w.destroyBody(sensor);
        } else if (e.kind == ContactKind::TriggerExit) {
            EXPECT_EQ(open[z]--, 1) << z;
        }
    };
    step();
    for (auto& [z, n] : open)
        EXPECT_EQ(n, 0) << z;
    EXPECT_EQ(open.size(), 3u); // 10, 11 and 12 heard of it; 13 and 14 never did
}

TEST_F(CrowdTest, KinematicCrowdBodiesNeedADynamicPartner) {
    body(BodyType::Static, {0, 0}, trigger(ColliderDef::circle(1)), 1, kSensor);
    body(BodyType::Dynamic, {0, 0}, trigger(ColliderDef::circle(1)), 2, kSensor);
    BodyId z = zombie({0, 0}, 3);
    auto ev = step();
    EXPECT_EQ(count(ev, ContactKind::TriggerEnter, 1, 3), 1);
    EXPECT_EQ(count(ev, ContactKind::TriggerEnter, 2, 3), 1);
    // An attacking zombie turns kinematic: a static sensor no longer sees it, a dynamic one
    // goes on seeing it without a new enter; back to dynamic, the static one sees it again.
    world.setBodyType(z, BodyType::Kinematic);
    ev = step();
    EXPECT_EQ(count(ev, ContactKind::TriggerExit, 1, 3), 1);
    EXPECT_EQ(count(ev, ContactKind::TriggerStay, 2, 3), 1);
    EXPECT_EQ(count(ev, ContactKind::TriggerEnter), 0);
    world.setBodyType(z, BodyType::Dynamic);
    ev = step();
    EXPECT_EQ(count(ev, ContactKind::TriggerEnter, 1, 3), 1);
    EXPECT_EQ(count(ev, ContactKind::TriggerStay, 2, 3), 1);
}

// --- Solids

TEST_F(CrowdTest, CrowdCircleIsPushedOutOfAStaticBox) {
    body(BodyType::Static, {0, 0}, ColliderDef::box({1, 1}), 1, kScene);
    BodyId z = zombie({1.1f, 0.3f}, 2); // 0.08 deep
    auto ev = step();
    ASSERT_EQ(count(ev, ContactKind::CollisionEnter, 1, 2), 1);
    const ContactEvent& e = ev[0];
    EXPECT_EQ(e.userA, 1u);           // collider order
    EXPECT_NEAR(e.normal.x, 1, 1e-4); // from the box to the zombie
    EXPECT_NEAR(e.normal.y, 0, 1e-4);
    EXPECT_NEAR(e.point.x, 1.0f, 0.06f);
    EXPECT_NEAR(e.point.y, 0.3f, 1e-3);
    steps(3);
    EXPECT_GT(world.position(z).x, 1 + 0.18f - 2 * 0.005f);
    EXPECT_NEAR(world.position(z).y, 0.3f, 1e-4);

    // Driven into the wall for a second, it stays out (within the solver's slop).
    for (int i = 0; i < 50; ++i) {
        world.applyForce(z, {-80, 0});
        step();
        EXPECT_GT(world.position(z).x, 1 + 0.18f - 0.02f) << i;
    }
    // Deep inside (teleported there), it comes out over a few steps.
    world.setPosition(z, {0.95f, -0.5f});
    steps(10);
    EXPECT_GT(world.position(z).x, 1 + 0.18f - 0.02f);
}

TEST_F(CrowdTest, ACrowdAgainstAWallStaysOutOfIt) {
    // A block of 200 zombies pushed towards a wall for three seconds.
    body(BodyType::Static, {0, -1}, ColliderDef::box({10, 1}), 1, kScene);
    std::vector<BodyId> zs;
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 20; ++x)
            zs.push_back(zombie({-3.6f + 0.36f * float(x), 0.2f + 0.36f * float(y)},
                                uint64_t(100 + zs.size())));
    for (int i = 0; i < 150; ++i) {
        for (BodyId z : zs)
            world.applyForce(z, {0, -20});
        world.step(kDt);
    }
    float lowest = 1e9f;
    for (BodyId z : zs)
        lowest = std::min(lowest, world.position(z).y);
    EXPECT_GT(lowest, 0.18f - 0.03f);
}

TEST_F(CrowdTest, SurvivorAndCrowdPushEachOtherButWallsHold) {
    // Survivor mass ~0.13 against zombies of mass 1: a zombie walking into a survivor moves it.
    BodyDef sd;
    sd.position = {0, 0};
    sd.linearDamping = 5;
    sd.fixedRotation = true;
    sd.layer = kSurvivor;
    sd.user = 1;
    BodyId s = world.createBody(sd);
    world.addCollider(s, ColliderDef::circle(0.2f));
    BodyId z = zombie({-0.5f, 0}, 2);
    std::vector<ContactEvent> all;
    for (int i = 0; i < 40; ++i) {
        world.movePosition(z, world.position(z) + Vec2(0.04f, 0));
        auto ev = step();
        all.insert(all.end(), ev.begin(), ev.end());
    }
    EXPECT_EQ(count(all, ContactKind::CollisionEnter, 1, 2), 1);
    EXPECT_GT(world.position(s).x, 0.8f);                       // shoved along
    EXPECT_GT(world.position(s).x - world.position(z).x, 0.3f); // not run over

    // A survivor walking into a packed crowd gets in slowly, pushing the crowd aside.
    PhysicsWorld w2;
    gameLayers(w2);
    std::vector<BodyId> crowd;
    for (int y = -5; y <= 5; ++y)
        for (int x = 0; x < 10; ++x) {
            BodyId c = w2.createBody({.position = {1 + 0.36f * float(x), 0.36f * float(y)},
                                      .linearDamping = 4,
                                      .mass = 1,
                                      .fixedRotation = true,
                                      .layer = kZombie});
            w2.addCollider(c, ColliderDef::circle(0.18f));
            crowd.push_back(c);
        }
    BodyId s2 = w2.createBody(sd);
    w2.addCollider(s2, ColliderDef::circle(0.2f));
    for (int i = 0; i < 100; ++i) {
        w2.movePosition(s2, w2.position(s2) + Vec2(0.06f, 0)); // 3 units/s
        w2.step(kDt);
    }
    const float x = w2.position(s2).x;
    EXPECT_GT(x, 0.6f); // it does push in
    EXPECT_LT(x, 5.5f); // but not at full speed (6 unhindered)

    // Pinned between the crowd and a wall, the survivor stays out of the wall.
    PhysicsWorld w3;
    gameLayers(w3);
    BodyId wall = w3.createBody({.type = BodyType::Static, .position = {-1, 0}, .layer = kScene});
    w3.addCollider(wall, ColliderDef::box({0.5f, 5}));
    BodyId s3 = w3.createBody(sd);
    w3.addCollider(s3, ColliderDef::circle(0.2f));
    w3.setPosition(s3, {-0.3f, 0});
    std::vector<BodyId> pushers;
    for (int y = -3; y <= 3; ++y)
        for (int x2 = 0; x2 < 6; ++x2) {
            BodyId c = w3.createBody({.position = {0.1f + 0.36f * float(x2), 0.36f * float(y)},
                                      .linearDamping = 4,
                                      .mass = 1,
                                      .fixedRotation = true,
                                      .layer = kZombie});
            w3.addCollider(c, ColliderDef::circle(0.18f));
            pushers.push_back(c);
        }
    for (int i = 0; i < 150; ++i) {
        for (BodyId c : pushers)
            w3.applyForce(c, {-30, 0});
        w3.movePosition(s3, w3.position(s3)); // standing still, as an idle agent does
        w3.step(kDt);
        EXPECT_GT(w3.position(s3).x, -0.5f + 0.2f - 0.03f) << i;
    }
}

TEST(CrowdCollisionStay, ReportedEveryStepWhenAskedFor) {
    PhysicsWorld world({.collisionStay = true});
    gameLayers(world);
    BodyId wall = world.createBody({.type = BodyType::Static, .layer = kScene, .user = 1});
    world.addCollider(wall, ColliderDef::box({5, 0.5f}));
    BodyId z = world.createBody({.position = {0, 0.67f},
                                 .linearDamping = 4,
                                 .mass = 1,
                                 .fixedRotation = true,
                                 .layer = kZombie,
                                 .user = 2});
    world.addCollider(z, ColliderDef::circle(0.18f));
    world.applyForce(z, {0, -30});
    world.step(kDt);
    EXPECT_EQ(count(world.events(), ContactKind::CollisionEnter, 1, 2), 1);
    for (int i = 0; i < 5; ++i) {
        world.applyForce(z, {0, -30}); // leaning on the wall
        world.step(kDt);
        EXPECT_EQ(count(world.events(), ContactKind::CollisionStay, 1, 2), 1) << i;
        EXPECT_EQ(count(world.events(), ContactKind::CollisionEnter, 1, 2), 0) << i;
    }
    world.setLinearVelocity(z, {0, 20});
    world.step(kDt);
    EXPECT_EQ(count(world.events(), ContactKind::CollisionExit, 1, 2), 1);
}

// With the world's stays off, only the pairs of a sensor that asks for them stay, its crowd
// and solver partners alike; one that asks later gets them from the next step, without new
// enters, and none once it stops, without exits.
TEST(TriggerStaysPerCollider, OnlyTheSensorsThatAskReportStays) {
    PhysicsWorld world({.triggerStay = false});
    gameLayers(world);
    ColliderDef asking = trigger(ColliderDef::box({1, 1}));
    asking.stayNotices = true;
    addBody(world, BodyType::Static, {0, 0}, asking, 1, kSensor);
    BodyId quiet =
        addBody(world, BodyType::Static, {10, 0}, trigger(ColliderDef::box({1, 1})), 2, kSensor);
    // In each sensor a zombie (crowd) and a survivor (solver).
    for (auto [x, user] : {std::pair{0.0f, 3}, std::pair{10.0f, 4}}) {
        BodyId z = world.createBody({.position = {x, 0}, .layer = kZombie, .user = uint64_t(user)});
        world.addCollider(z, ColliderDef::circle(0.18f));
        addBody(world, BodyType::Dynamic, {x + 0.5f, 0}, ColliderDef::circle(0.3f),
                uint64_t(user + 2), kSurvivor);
    }
    world.step(kDt);
    ASSERT_EQ(count(world.events(), ContactKind::TriggerEnter, 2, 4), 1);
    ASSERT_EQ(count(world.events(), ContactKind::TriggerEnter, 2, 6), 1);
    const ColliderId quietCollider = world.colliders(quiet).front();
    struct Phase {
        const char* what;
        bool quietAsks;
        int quietStays;
    };
    for (const Phase& p :
         {Phase{"before", false, 0}, Phase{"asking", true, 1}, Phase{"stopped", false, 0}}) {
        world.setColliderStays(quietCollider, p.quietAsks);
        EXPECT_EQ(world.colliderStays(quietCollider), p.quietAsks) << p.what;
        for (int i = 0; i < 2; ++i) {
            world.step(kDt);
            const auto& ev = world.events();
            EXPECT_EQ(count(ev, ContactKind::TriggerStay, 1, 3), 1) << p.what;
            EXPECT_EQ(count(ev, ContactKind::TriggerStay, 1, 5), 1) << p.what;
            for (uint64_t other : {4u, 6u}) {
                EXPECT_EQ(count(ev, ContactKind::TriggerStay, 2, other), p.quietStays) << p.what;
                EXPECT_EQ(count(ev, ContactKind::TriggerEnter, 2, other), 0) << p.what;
                EXPECT_EQ(count(ev, ContactKind::TriggerExit, 2, other), 0) << p.what;
            }
        }
    }
}

TEST_F(CrowdTest, AnExplosionTouchesTheCrowdUnderItUntilItsColliderGoes) {
    // As a grenade's blast does it: a dynamic trigger circle over a pack, whose collider is
    // removed a few steps later.
    std::vector<BodyId> pack;
    for (int i = 0; i < 20; ++i)
        pack.push_back(zombie({0.3f * float(i % 5), 0.3f * float(i / 5)}, uint64_t(10 + i)));
    zombie({5, 5}, 99); // out of reach
    BodyId blast = world.createBody(
        {.position = {0.6f, 0.45f}, .linearDamping = 100, .mass = 1, .layer = kSensor, .user = 1});
    ColliderId c = world.addCollider(blast, trigger(ColliderDef::circle(1.2f)));
    auto ev = step();
    EXPECT_EQ(count(ev, ContactKind::TriggerEnter), 20);
    EXPECT_EQ(count(ev, ContactKind::TriggerEnter, 1, 99), 0);
    steps(4);
    world.removeCollider(c);
    ev = step();
    EXPECT_EQ(count(ev, ContactKind::TriggerExit), 20);
    EXPECT_EQ(count(step(), ContactKind::TriggerExit), 0);
    EXPECT_EQ(world.stats().touchingContacts, 0);
}

// --- Queries

TEST_F(CrowdTest, RaycastAndOverlapsSeeCrowdCirclesThroughTheMask) {
    body(BodyType::Static, {6, 0}, ColliderDef::box({0.5f, 2}), 1, kScene);
    zombie({3, 0}, 2, 0.5f);
    zombie({1, 3}, 3, 0.5f);
    step();
    auto hit = world.raycast({0, 0}, {10, 0}, (1u << kZombie) | (1u << kScene));
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->user, 2u);
    EXPECT_NEAR(hit->point.x, 2.5f, 1e-4);
    EXPECT_NEAR(hit->normal.x, -1, 1e-4);
    EXPECT_NEAR(hit->fraction, 0.25f, 1e-5);
    EXPECT_NEAR(hit->distance, 2.5f, 1e-4);
    EXPECT_FALSE(hit->isTrigger);
    // Zombies masked out: the wall behind.
    hit = world.raycast({0, 0}, {10, 0}, 1u << kScene);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->user, 1u);
    // From inside the circle: it is skipped.
    hit = world.raycast({3, 0}, {10, 0}, (1u << kZombie) | (1u << kScene));
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->user, 1u);
    // A slanted ray, far from the grid's first cell.
    hit = world.raycast({-2, 3.3f}, {4, 2.7f}, 1u << kZombie);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->user, 3u);
    // Backwards along the ray: the same circle from the other side.
    hit = world.raycast({10, 0}, {0, 0}, 1u << kZombie);
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->point.x, 3.5f, 1e-4);

    auto users = [](const std::vector<OverlapHit>& hits) {
        std::vector<uint64_t> u;
        for (auto& h : hits)
            u.push_back(h.user);
        return u;
    };
    EXPECT_EQ(users(world.overlapPoint({3.2f, 0.1f}, PhysicsWorld::kAllLayers)),
              std::vector<uint64_t>{2});
    EXPECT_TRUE(world.overlapPoint({3.2f, 0.1f}, 1u << kScene).empty());
    EXPECT_EQ(users(world.overlapCircle({4.5f, 0}, 1.1f, PhysicsWorld::kAllLayers)),
              (std::vector<uint64_t>{1, 2}));
    EXPECT_EQ(users(world.overlapCircle({2, 1.5f}, 1.4f, 1u << kZombie)),
              (std::vector<uint64_t>{2, 3}));

    // Moved between steps: queries see it where it is now.
    world.setPosition(world.colliderBody(world.overlapPoint({3, 0}, 1u << kZombie).at(0).collider),
                      {-4, 0});
    EXPECT_TRUE(world.overlapPoint({3, 0}, 1u << kZombie).empty());
    EXPECT_EQ(users(world.overlapPoint({-4, 0}, 1u << kZombie)), std::vector<uint64_t>{2});
    hit = world.raycast({0, 0}, {-10, 0}, 1u << kZombie);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->user, 2u);
}

TEST_F(CrowdTest, RaycastFindsTheNearestAmongManyCrowdCircles) {
    for (int i = 0; i < 400; ++i) {
        const float a = float(i) * 2.399f, r = 0.4f * std::sqrt(float(i));
        zombie({r * std::cos(a), r * std::sin(a)}, uint64_t(100 + i));
    }
    step();
    // Against brute force, along rays in many directions and from many places.
    int hits = 0;
    for (int k = 0; k < 64; ++k) {
        const float a = float(k) * 0.7f;
        const Vec2 from{12 * std::cos(a), 12 * std::sin(a)};
        const Vec2 to = Vec2(std::cos(a * 3), std::sin(a * 2)) * 3.0f;
        auto hit = world.raycast(from, to, 1u << kZombie);
        float best = 2;
        uint64_t who = 0;
        // Brute force over current positions.
        for (const OverlapHit& o : world.overlapCircle({0, 0}, 100, 1u << kZombie)) {
            const Vec2 c = world.position(o.body);
            const Vec2 d = to - from, s = from - c;
            const float b = Vec2::dot(s, s) - 0.18f * 0.18f, cc = Vec2::dot(s, d),
                        rr = Vec2::dot(d, d), sigma = cc * cc - rr * b;
            if (sigma < 0) continue;
            const float t = -(cc + std::sqrt(sigma)) / rr;
            if (t >= 0 && t <= 1 && t < best) {
                best = t;
                who = o.user;
            }
        }
        ASSERT_EQ(hit.has_value(), who != 0) << k;
        if (!hit) continue;
        ++hits;
        EXPECT_EQ(hit->user, who) << k;
        EXPECT_NEAR(hit->fraction, best, 1e-4) << k;
    }
    EXPECT_GT(hits, 40);
}

TEST_F(CrowdTest, CrowdBodiesFarApartStillMeetTheirNeighbours) {
    // Two packs thousands of units apart: the grid's cells grow, nothing is lost.
    BodyId a1 = zombie({0, 0}, 1), a2 = zombie({0.2f, 0}, 2);
    BodyId b1 = zombie({3000, -2000}, 3), b2 = zombie({3000.2f, -2000}, 4);
    body(BodyType::Static, {3000, -2000.5f}, ColliderDef::box({2, 0.3f}), 5, kScene);
    steps(30);
    EXPECT_GT(world.position(a2).x - world.position(a1).x, 0.35f);
    EXPECT_GT(world.position(b2).x - world.position(b1).x, 0.35f);
    EXPECT_GT(world.position(b1).y, -2000.5f + 0.3f + 0.18f - 0.02f); // out of the slab
    auto hit = world.raycast({2990, -1999.9f}, {3010, -1999.9f}, 1u << kZombie);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->user, 3u);
    EXPECT_EQ(world.overlapCircle(world.position(a1), 0.1f, 1u << kZombie).size(), 1u);
}

TEST_F(CrowdTest, LargerCirclesInACrowdPushEachOtherApart) {
    // A tenth of the crowd larger than the rest (elites among a horde): the grid's cells fit
    // the small ones, and overlapping large pairs a few rows apart must still be parted.
    for (int i = 0; i < 300; ++i)
        zombie({float(i % 30) * 0.3f, 20 + float(i / 30) * 0.3f}, uint64_t(1000 + i), 0.1f);
    std::vector<std::pair<BodyId, BodyId>> large;
    for (int k = 0; k < 15; ++k) {
        const float x = float(k) * 3;
        const float dy = 0.15f + 0.05f * float(k); // up to 3.5 small cells apart
        large.push_back({zombie({x, 0}, uint64_t(2 * k + 1), 0.4f),
                         zombie({x + 0.1f, dy}, uint64_t(2 * k + 2), 0.4f)});
    }
    steps(60);
    for (size_t k = 0; k < large.size(); ++k)
        EXPECT_GT(Vec2::distance(world.position(large[k].first), world.position(large[k].second)),
                  0.8f - 0.02f)
            << "pair " << k;
}

// --- Leaving and joining the crowd

TEST_F(CrowdTest, ABodyLeavingTheCrowdKeepsItsMotionAndItsPairs) {
    body(BodyType::Static, {0, 0}, trigger(ColliderDef::box({4, 4})), 1, kSensor);
    BodyId z = zombie({0, 0}, 2);
    BodyId other = zombie({0.3f, 0}, 3); // overlapping: crowd business, no notices
    world.setLinearVelocity(z, {1, 0.5f});
    auto ev = step();
    EXPECT_EQ(count(ev, ContactKind::TriggerEnter, 1, 2), 1);
    EXPECT_EQ(count(ev, ContactKind::CollisionEnter), 0);
    const Vec2 p = world.position(z), v = world.linearVelocity(z);

    // To a layer that collides with zombies but does not crowd: the solver takes it, with its
    // motion; the sensor pair goes on, and the zombie pair now raises notices.
    world.setLayer(z, kDefault);
    EXPECT_EQ(world.position(z), p);
    EXPECT_EQ(world.linearVelocity(z), v);
    ev = step();
    EXPECT_EQ(count(ev, ContactKind::TriggerEnter, 1, 2), 0);
    EXPECT_EQ(count(ev, ContactKind::TriggerExit, 1, 2), 0);
    EXPECT_EQ(count(ev, ContactKind::TriggerStay, 1, 2), 1);
    EXPECT_EQ(count(ev, ContactKind::CollisionEnter, 2, 3), 1);
    ASSERT_EQ(world.raycast({0.1f, -5}, {0.1f, 5}, 1u << kDefault)->user, 2u);

    // Back on the crowd layer: the pair with the zombie ends, the sensor pair goes on.
    world.setLayer(z, kZombie);
    ev = step();
    EXPECT_EQ(count(ev, ContactKind::CollisionExit, 2, 3), 1);
    EXPECT_EQ(count(ev, ContactKind::TriggerStay, 1, 2), 1);
    EXPECT_EQ(count(ev, ContactKind::TriggerEnter), 0);

    // A second collider, a static type, a trigger: each takes it out of the crowd too.
    ColliderId extra = world.addCollider(z, ColliderDef::circle(0.1f, {0.3f, 0}));
    ev = step();
    EXPECT_EQ(count(ev, ContactKind::TriggerStay, 1, 2), 1);
    EXPECT_EQ(count(ev, ContactKind::TriggerEnter, 1, 2), 1); // the new collider
    world.removeCollider(extra);
    world.setBodyType(z, BodyType::Static);
    ev = step();
    // The removed collider's pair, and the other one: static meets static.
    EXPECT_EQ(count(ev, ContactKind::TriggerExit, 1, 2), 2);
    world.setBodyType(z, BodyType::Dynamic);
    ev = step();
    EXPECT_EQ(count(ev, ContactKind::TriggerEnter, 1, 2), 1);
    EXPECT_TRUE(world.isAlive(other));
}

TEST_F(CrowdTest, CrowdBodiesMoveAsSolverBodiesDo) {
    // The same pushes on a crowd body and on a solver body (layer Default): forces, impulses,
    // damping, moves and teleports give the same motion.
    PhysicsWorld solver;
    gameLayers(solver);
    struct Case {
        const char* name;
        std::function<void(PhysicsWorld&, BodyId, int)> push;
    };
    const Case cases[] = {
        {"Force",
         [](PhysicsWorld& w, BodyId b, int i) {
             if (i < 10) w.applyForce(b, {10, 3});
         }},
        {"Impulse",
         [](PhysicsWorld& w, BodyId b, int i) {
             if (i == 0) w.applyImpulse(b, {2, -1});
         }},
        {"Velocity",
         [](PhysicsWorld& w, BodyId b, int i) {
             if (i == 3) w.setLinearVelocity(b, {-3, 1});
         }},
        {"Move",
         [](PhysicsWorld& w, BodyId b, int i) {
             w.movePosition(b, {0.05f * float(i), 0.02f * float(i)});
         }},
        {"ForceAndMove",
         [](PhysicsWorld& w, BodyId b, int i) {
             w.applyForce(b, {5, 0});
             if (i % 3 == 0) w.movePosition(b, {0.1f * float(i), 1});
         }},
        {"Teleport",
         [](PhysicsWorld& w, BodyId b, int i) {
             if (i == 5) w.setPosition(b, {4, 4});
         }},
        {"LongMove",
         [](PhysicsWorld& w, BodyId b, int i) {
             if (i == 2) w.movePosition(b, {9, 0});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PhysicsWorld a, b;
        gameLayers(a);
        gameLayers(b);
        auto make = [](PhysicsWorld& w, int layer) {
            BodyId id = w.createBody({.position = {0.2f, 0.1f},
                                      .linearDamping = 4,
                                      .mass = 1,
                                      .fixedRotation = true,
                                      .layer = layer});
            w.addCollider(id, ColliderDef::circle(0.18f, {0, 0.12f}));
            return id;
        };
        BodyId ca = make(a, kZombie), cb = make(b, kDefault);
        for (int i = 0; i < 30; ++i) {
            c.push(a, ca, i);
            c.push(b, cb, i);
            a.step(kDt);
            b.step(kDt);
            ASSERT_NEAR(a.position(ca).x, b.position(cb).x, 1e-4) << i;
            ASSERT_NEAR(a.position(ca).y, b.position(cb).y, 1e-4) << i;
            ASSERT_NEAR(a.linearVelocity(ca).x, b.linearVelocity(cb).x, 1e-4) << i;
            ASSERT_NEAR(a.linearVelocity(ca).y, b.linearVelocity(cb).y, 1e-4) << i;
            Vec2 pose;
            float angle = 0;
            ASSERT_TRUE(a.enabledPose(ca, pose, angle));
            ASSERT_EQ(pose, a.position(ca)) << i;
            ASSERT_EQ(angle, a.angle(ca)) << i;
        }
        EXPECT_FLOAT_EQ(a.mass(ca), 1);
    }
}

TEST_F(CrowdTest, RestingCrowdFallsAsleepAndWakesWhenPushed) {
    BodyId z = zombie({0, 0}, 1);
    steps(40);
    EXPECT_FALSE(world.isAwake(z));
    world.applyImpulse(z, {1, 0});
    EXPECT_TRUE(world.isAwake(z));
    EXPECT_GT(world.linearVelocity(z).x, 0.5f);
    steps(100);
    EXPECT_FALSE(world.isAwake(z));
    // Another zombie walking into it wakes it and moves it.
    BodyId y = zombie(world.position(z) + Vec2(-1, 0), 2);
    const float x0 = world.position(z).x;
    for (int i = 0; i < 20; ++i) {
        world.movePosition(y, world.position(y) + Vec2(0.05f, 0));
        step();
    }
    EXPECT_GT(world.position(z).x, x0 + 0.1f);
}

// --- Determinism and stats

std::vector<uint64_t> runHorde() {
    PhysicsWorld world;
    gameLayers(world);
    std::vector<BodyId> zombies;
    for (int i = 0; i < 600; ++i) {
        const float a = float(i) * 0.37f, r = 3.0f + float(i % 13) * 0.3f;
        BodyId z = world.createBody({.position = {r * std::cos(a), r * std::sin(a)},
                                     .linearDamping = 4,
                                     .mass = 1,
                                     .fixedRotation = true,
                                     .layer = kZombie,
                                     .user = uint64_t(100 + i)});
        world.addCollider(z, ColliderDef::circle(i % 50 == 0 ? 0.45f : 0.18f));
        zombies.push_back(z);
    }
    BodyId wall = world.createBody({.type = BodyType::Static, .position = {2, 2}, .layer = kScene});
    world.addCollider(wall, ColliderDef::box({0.5f, 0.5f}));
    BodyId sensor = world.createBody({.position = {0, 0}, .layer = kSensor, .user = 1});
    world.addCollider(sensor, {.shape = ShapeType::Box, .halfSize = {2, 2}, .isTrigger = true});
    std::vector<BodyId> survivors;
    for (int i = 0; i < 5; ++i) {
        BodyId s = world.createBody({.position = {0.3f * float(i), 0},
                                     .linearDamping = 5,
                                     .fixedRotation = true,
                                     .layer = kSurvivor,
                                     .user = uint64_t(10 + i)});
        world.addCollider(s, ColliderDef::circle(0.2f));
        survivors.push_back(s);
    }
    std::vector<uint64_t> trace;
    for (int s = 0; s < 120; ++s) {
        for (BodyId z : zombies)
            if (world.isAlive(z)) {
                const Vec2 p = world.position(z);
                world.movePosition(z, p - p.normalized() * 0.03f);
            }
        if (s % 10 == 0) {
            BodyId b = world.createBody({.position = {-8, 0.1f * float(s % 7)},
                                         .linearVelocity = {25, 0},
                                         .mass = 0.01f,
                                         .bullet = true,
                                         .layer = kBullet,
                                         .user = uint64_t(5000 + s)});
            world.addCollider(b, {.radius = 0.06f, .isTrigger = true});
        }
        if (s == 60) world.destroyBody(zombies[7]);
        if (s == 70) world.setLayer(zombies[8], kDefault);
        world.step(kDt);
        traceEvents(world, trace);
    }
    tracePositions(world, zombies, trace);
    return trace;
}

TEST(CrowdDeterminism, IdenticalInputGivesIdenticalNoticesAndPositions) {
    auto first = runHorde();
    auto second = runHorde();
    EXPECT_GT(first.size(), 1200u + 300u);
    EXPECT_EQ(first, second);
}

TEST_F(CrowdTest, StatsCountCrowdPairs) {
    body(BodyType::Static, {0, 0}, ColliderDef::box({5, 0.5f}), 1, kScene);
    zombie({0, 0.67f}, 2);
    zombie({0.3f, 0.67f}, 3); // crowd pair: not a contact
    zombie({20, 0}, 4);
    step();
    PhysicsStats s = world.stats();
    EXPECT_EQ(s.bodies, 4);
    EXPECT_EQ(s.colliders, 4);
    EXPECT_EQ(s.touchingContacts, 2);
    EXPECT_EQ(s.contacts, 2);
}

} // namespace
} // namespace sg
