// One physics step with a horde: up to 10,000 dynamic circles packed shoulder to shoulder in a
// ring, as zombie packs crowd around the group, with a few range sensors over them.
#include "platform/physics/PhysicsWorld.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

using sg::BodyId;
using sg::PhysicsWorld;
using sg::Vec2;

constexpr float kRadius = 0.25f;
constexpr float kInner = 20.0f;
constexpr float kDt = 0.02f;

struct Horde {
    PhysicsWorld world;
    std::vector<BodyId> zombies;
    float middle = 0; // radius of the ring's centre line

    explicit Horde(int count) {
        world.setLayerNames({"Default", "Zombie", "Range"});
        // Rings 0.45 apart, circles 0.45 apart along each: slightly overlapping, as packed as
        // a crowd pushing forward gets.
        const float spacing = 0.45f;
        float r = kInner;
        while (int(zombies.size()) < count) {
            const int n = int(2 * sg::kPi * r / spacing);
            for (int i = 0; i < n && int(zombies.size()) < count; ++i) {
                const float a = 2 * sg::kPi * float(i) / float(n);
                sg::BodyDef d;
                d.position = {r * std::cos(a), r * std::sin(a)};
                d.linearDamping = 2;
                d.fixedRotation = true;
                d.layer = 1;
                d.user = zombies.size() + 1;
                BodyId z = world.createBody(d);
                world.addCollider(z, sg::ColliderDef::circle(kRadius));
                zombies.push_back(z);
            }
            r += spacing;
        }
        middle = (kInner + r) / 2;
        for (int i = 0; i < 4; ++i) {
            const float a = sg::kPi / 2 * float(i);
            BodyId s = world.createBody({.type = sg::BodyType::Kinematic,
                                         .position = {middle * std::cos(a), middle * std::sin(a)},
                                         .layer = 2});
            world.addCollider(s, {.radius = 6, .isTrigger = true});
        }
        for (int i = 0; i < 25; ++i)
            world.step(kDt); // let the packing settle
    }
};

void report(benchmark::State& state, const Horde& h) {
    const sg::PhysicsStats s = h.world.stats();
    state.counters["bodies"] = s.bodies;
    state.counters["touching"] = s.touchingContacts;
    state.counters["notices"] = double(h.world.events().size());
}

// Every zombie pushed towards the ring's centre line: the pack squeezes itself.
void BM_PackedRingForces(benchmark::State& state) {
    Horde h(int(state.range(0)));
    for (auto _ : state) {
        for (BodyId z : h.zombies) {
            const Vec2 p = h.world.position(z);
            const float m = p.magnitude();
            h.world.applyForce(z, p * ((h.middle - m) / m * 4.0f));
        }
        h.world.step(kDt);
    }
    report(state, h);
}
BENCHMARK(BM_PackedRingForces)->Arg(1000)->Arg(3000)->Arg(10000)->Unit(benchmark::kMillisecond);

// Every zombie moved by its steering each step (movePosition), the ring turning slowly.
void BM_PackedRingSteered(benchmark::State& state) {
    Horde h(int(state.range(0)));
    for (auto _ : state) {
        for (BodyId z : h.zombies) {
            const Vec2 p = h.world.position(z);
            const Vec2 tangent = Vec2(-p.y, p.x).normalized();
            h.world.movePosition(z, p + tangent * (1.5f * kDt));
        }
        h.world.step(kDt);
    }
    report(state, h);
}
BENCHMARK(BM_PackedRingSteered)->Arg(1000)->Arg(3000)->Arg(10000)->Unit(benchmark::kMillisecond);

// The game's horde: 10,000 zombies (crowd circles: Zombie pairs are a crowd pair) packed in a
// ring around 50 survivors (solid circles that collide with them), steered inwards each step
// as the navigation agents do it; those at the front stop and turn kinematic as attacking
// zombies do. Two town-wide range sensors over everyone, a few buildings in the ring, and a
// bullet shot every few steps. Settings as the game's: no stay notices, since nothing in the
// game listens for them. A fixed number of steps, so every build measures the same siege.
struct Siege {
    enum Layer { kDefault, kScene, kSurvivor, kZombie, kBullet, kSensor };
    PhysicsWorld world{sg::PhysicsSettings{.triggerStay = false}};
    std::vector<BodyId> zombies, survivors, bullets;
    std::vector<char> attacking;
    Vec2 centre{0, 0};
    int stepCount = 0;

    explicit Siege(int count) {
        world.setLayerNames({"Default", "Scene", "Survivor", "Zombie", "Bullet", "Sensor"});
        for (int a = 0; a < 6; ++a)
            for (int b = 0; b < 6; ++b)
                world.setLayersCollide(a, b, false);
        const std::pair<int, int> pairs[] = {
            {kScene, kSurvivor},    {kScene, kZombie},    {kScene, kBullet},
            {kSurvivor, kSurvivor}, {kSurvivor, kZombie}, {kZombie, kZombie},
            {kZombie, kBullet},     {kSurvivor, kSensor}, {kZombie, kSensor}};
        for (auto [a, b] : pairs)
            world.setLayersCollide(a, b, true);
        world.setLayersCrowd(kZombie, kZombie, true);
        // Survivors: a tight group in the middle.
        for (int i = 0; i < 50; ++i) {
            const float a = float(i) * 2.399f, r = 0.35f * std::sqrt(float(i));
            BodyId s = world.createBody({.position = {r * std::cos(a), r * std::sin(a)},
                                         .linearDamping = 5,
                                         .fixedRotation = true,
                                         .layer = kSurvivor,
                                         .user = uint64_t(1 + i)});
            world.addCollider(s, sg::ColliderDef::circle(0.2f));
            survivors.push_back(s);
        }
        // Buildings out in the ring.
        for (int i = 0; i < 12; ++i) {
            const float a = sg::kPi / 6 * float(i) + 0.2f, r = 14 + float(i % 3) * 9;
            BodyId b = world.createBody({.type = sg::BodyType::Static,
                                         .position = {r * std::cos(a), r * std::sin(a)},
                                         .layer = kScene,
                                         .user = uint64_t(100 + i)});
            world.addCollider(b, sg::ColliderDef::box({1.5f, 1}));
        }
        // Zombies: packed rings from 3 units out, 0.36 apart, as crowded as they push.
        const float spacing = 0.36f;
        for (float r = 3; int(zombies.size()) < count; r += spacing) {
            const int n = int(2 * sg::kPi * r / spacing);
            for (int i = 0; i < n && int(zombies.size()) < count; ++i) {
                const float a = 2 * sg::kPi * float(i) / float(n) + r;
                BodyId z = world.createBody({.position = {r * std::cos(a), r * std::sin(a)},
                                             .linearDamping = 4,
                                             .mass = 1,
                                             .fixedRotation = true,
                                             .layer = kZombie,
                                             .user = uint64_t(1000 + zombies.size())});
                world.addCollider(z, sg::ColliderDef::circle(0.18f, {0, 0.12f}));
                zombies.push_back(z);
            }
        }
        for (int i = 0; i < 2; ++i) {
            BodyId s = world.createBody({.mass = 1000, .layer = kSensor, .user = uint64_t(10 + i)});
            sg::ColliderDef box = sg::ColliderDef::box({70, 70});
            box.isTrigger = true;
            world.addCollider(s, box);
        }
        attacking.assign(zombies.size(), 0);
        for (int i = 0; i < 25; ++i)
            step(); // let the packing settle
    }

    void step() {
        // In reach of the group (radius about 2.5): stop and bite; out of reach: walk in.
        for (size_t i = 0; i < zombies.size(); ++i) {
            const BodyId z = zombies[i];
            const Vec2 p = world.position(z);
            const Vec2 to = centre - p;
            const float d = to.magnitude();
            const bool bite = attacking[i] ? d < 3.4f : d < 3.1f;
            if (bite != bool(attacking[i])) {
                attacking[i] = bite;
                world.setBodyType(z, bite ? sg::BodyType::Kinematic : sg::BodyType::Dynamic);
            }
            world.movePosition(z, bite ? p : p + to * (1.2f * kDt / d));
        }
        for (BodyId s : survivors)
            world.movePosition(s, world.position(s));
        if (stepCount % 3 == 0) {
            const float a = float(stepCount) * 0.61f;
            const Vec2 dir{std::cos(a), std::sin(a)};
            BodyId b = world.createBody({.position = dir * 1.5f,
                                         .linearVelocity = dir * 25.0f,
                                         .mass = 0.01f,
                                         .bullet = true,
                                         .layer = kBullet,
                                         .user = uint64_t(900000 + stepCount)});
            sg::ColliderDef c = sg::ColliderDef::circle(0.06f);
            c.isTrigger = true;
            world.addCollider(b, c);
            bullets.push_back(b);
        }
        world.step(kDt);
        // A bullet goes at its first zombie, or after a second.
        for (const sg::ContactEvent& e : world.events())
            if (e.kind == sg::ContactKind::TriggerEnter && e.userA >= 900000)
                world.destroyBody(e.bodyA);
        while (bullets.size() > 17) {
            world.destroyBody(bullets.front());
            bullets.erase(bullets.begin());
        }
        ++stepCount;
    }
};

void BM_Siege(benchmark::State& state) {
    Siege s(int(state.range(0)));
    for (auto _ : state)
        s.step();
    const sg::PhysicsStats st = s.world.stats();
    state.counters["bodies"] = st.bodies;
    state.counters["touching"] = st.touchingContacts;
    state.counters["notices"] = double(s.world.events().size());
}
BENCHMARK(BM_Siege)->Arg(1000)->Arg(10000)->Iterations(250)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
