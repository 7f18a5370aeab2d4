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

} // namespace

BENCHMARK_MAIN();
