#include "EngineFixture.h"

#include "platform/Routine.h"
#include "platform/Scheduler.h"

#include <algorithm>
#include <functional>
#include <map>

namespace sg::test {
namespace {

using Lifecycle = EngineTest;

TEST_F(Lifecycle, MomentsRunInFrameOrder) {
    Entity e = Scene::current().createEntity("A");
    probe(e, "a");
    frames(2);
    std::vector<std::string> want = {"a.created", "a.enabled", "a.start", "a.frame",
                                     "a.late",    "a.frame",   "a.late"};
    // Labels are assigned after creation, so the first two entries carry the default label.
    ASSERT_EQ(journal().size(), want.size());
    for (size_t i = 2; i < want.size(); ++i)
        EXPECT_EQ(journal()[i], want[i]) << i;
}

TEST_F(Lifecycle, InactiveEntityGetsNoFrameWorkButKeepsItsRepeatingCalls) {
    Entity e = Scene::current().createEntity("A");
    Probe* p = probe(e, "a");
    p->invokeRepeating("Tick", 0.1f, 0.1f);
    e.setActive(false);
    journal().clear();
    frames(60); // one second
    for (auto& j : journal())
        EXPECT_TRUE(j != "a.frame" && j != "a.late") << j;
    EXPECT_EQ(p->ticks, 10);
    e.setActive(true);
    frames(1);
    EXPECT_EQ(journal().back(), "a.late");
}

TEST_F(Lifecycle, RepeatingCallsOfDifferentPeriodsRunInOrderOfDueTime) {
    // Periods longer than a frame, so every call runs in the frame it comes due, and the
    // whole journal is in order of due time. Different periods bring calls into a tick out of
    // the order they were scheduled in.
    struct Rep {
        float delay, period;
    };
    const std::vector<Rep> reps = {{0.01f, 0.05f},   {0.02f, 0.07f},  {0.013f, 0.09f},
                                   {0.03f, 0.11f},   {0.005f, 0.13f}, {0.021f, 0.061f},
                                   {0.017f, 0.083f}, {0.04f, 0.157f}, {0.001f, 0.1f}};
    // A horde: a phase of many calls of one period due together, and calls of scattered
    // periods, so that ticks hold one long run with strays out of order around it.
    std::vector<Rep> all = reps;
    all.insert(all.end(), 40, Rep{0.003f, 0.1f});
    for (int i = 1; i <= 40; ++i) {
        const float spread = float(i) * 0.618034f - float(int(float(i) * 0.618034f));
        all.push_back({0.002f * float(i % 7), 0.05f + 0.1f * spread});
    }
    std::map<std::string, double> nextDue;
    std::map<std::string, float> periodOf;
    const double start = Time::timeExact();
    for (size_t i = 0; i < all.size(); ++i) {
        const std::string label = "r" + std::to_string(i);
        Probe* p = probe(Scene::current().createEntity(label), label);
        p->invokeRepeating("Ping", all[i].delay, all[i].period);
        nextDue[label + ".Ping"] = start + double(all[i].delay);
        periodOf[label + ".Ping"] = all[i].period;
    }
    journal().clear();
    frames(120);
    double last = 0;
    size_t calls = 0;
    for (const std::string& j : journal()) {
        auto it = nextDue.find(j);
        if (it == nextDue.end()) continue;
        EXPECT_GE(it->second, last) << j << " after a call due at " << last;
        last = it->second;
        it->second += double(periodOf[j]);
        ++calls;
    }
    EXPECT_GT(calls, 100u);
}

TEST_F(Lifecycle, TimeScaleZeroFreezesDelayedCallsButNotFrameWork) {
    Entity e = Scene::current().createEntity("A");
    Probe* p = probe(e, "a");
    p->invoke("Tick", 0.5f);
    p->invokeRepeating("Ping", 0.25f, 0.25f);
    Time::setTimeScale(0);
    journal().clear();
    frames(120);
    EXPECT_EQ(p->ticks, 0);
    EXPECT_EQ(std::count(journal().begin(), journal().end(), "a.frame"), 120);
    EXPECT_EQ(std::count(journal().begin(), journal().end(), "a.Ping"), 0);
    EXPECT_EQ(Engine::physicsStepsLastFrame(), 0);
    Time::setTimeScale(1);
    frames(31);
    EXPECT_EQ(p->ticks, 1);
    EXPECT_EQ(std::count(journal().begin(), journal().end(), "a.Ping"), 2); // 0.25, 0.5
}

TEST_F(Lifecycle, DestroyedEntityReadsAsNoneAtOnceAndGoesAtEndOfFrame) {
    Scene& s = Scene::current();
    Entity e = s.createEntity("A");
    Entity child = s.createEntity("B", e);
    Probe* p = probe(child, "b");
    Ref<Probe> ref = p;
    p->invokeRepeating("Tick", 0, 0.1f);
    e.destroy();
    EXPECT_FALSE(e.valid());
    EXPECT_FALSE(child.valid());
    EXPECT_FALSE(ref);
    EXPECT_FALSE(s.find("A"));
    EXPECT_EQ(journal().back(), "p.enabled"); // nothing ran yet
    frames(1);
    EXPECT_EQ(journal().back(), "b.destroyed");
    EXPECT_EQ(e.data(), nullptr);
    // The slot is reused by a new entity; the old handle must not see it.
    Entity fresh = s.createEntity("C");
    EXPECT_TRUE(fresh.valid());
    EXPECT_FALSE(e.valid());
    EXPECT_FALSE(child.valid());
    frames(30);
    EXPECT_EQ(Scheduler::instance().pendingCalls(), 0u);
}

TEST_F(Lifecycle, DelayedDestructionAndComponentCreatedDuringFrameStartsNextFrame) {
    Scene& s = Scene::current();
    Entity e = s.createEntity("A");
    e.destroy(0.5f);
    frames(29);
    EXPECT_TRUE(e.valid());
    frames(2);
    EXPECT_FALSE(e.valid());

    struct Spawner final : public Component {
        void onFrame() override {
            if (!done) {
                done = true;
                auto* p = entity().add<Probe>();
                p->label = "late";
            }
        }
        bool done = false;
    };
    if (!TypeRegistry::instance().find("Spawner")) TypeRegistry::instance().add<Spawner>("Spawner");
    Entity f = s.createEntity("F");
    f.add<Spawner>();
    journal().clear();
    frames(1);
    // Created in the frame pass: no start or frame work in the same pass.
    EXPECT_EQ(std::count(journal().begin(), journal().end(), "p.start"), 0);
    frames(1);
    EXPECT_GE(std::count(journal().begin(), journal().end(), "late.start"), 1);
}

TEST_F(Lifecycle, RoutinesWaitOnGameTimeAndEndWithTheirComponent) {
    struct Waiter final : public Component {
        int step = 0;
        Routine run() {
            step = 1;
            co_await WaitSeconds{1.01f};
            step = 2;
            co_await NextFrame{};
            step = 3;
        }
    };
    if (!TypeRegistry::instance().find("Waiter")) TypeRegistry::instance().add<Waiter>("Waiter");
    Scene& s = Scene::current();
    Entity e = s.createEntity("W");
    auto* w = e.add<Waiter>();
    w->startRoutine(w->run());
    EXPECT_EQ(w->step, 1);
    frames(60);
    EXPECT_EQ(w->step, 1);
    frames(1);
    EXPECT_EQ(w->step, 2);
    frames(1);
    EXPECT_EQ(w->step, 3);

    Entity e2 = s.createEntity("W2");
    auto* w2 = e2.add<Waiter>();
    w2->startRoutine(w2->run());
    e2.destroy();
    frames(120); // the routine's frame is destroyed with the component, never resumed
    EXPECT_FALSE(e2.valid());
}

TEST_F(Lifecycle, SceneSwitchKeepsEntitiesMarkedToSurvive) {
    write("scenes/One.json",
          R"({"entities":[{"name":"Keep","components":[{"type":"Probe","label":"k"}]},
                                              {"name":"Drop","components":[{"type":"Probe","label":"d"}]}]})");
    write("scenes/Two.json", R"({"entities":[{"name":"New"}]})");
    Scene& s = Scene::current();
    s.loadSceneNow("One");
    s.find("Keep").setDontDestroyOnLoad(true);
    s.loadScene("Two");
    EXPECT_EQ(s.name(), "One"); // switches after the current frame
    frames(1);
    EXPECT_EQ(s.name(), "Two");
    EXPECT_TRUE(s.find("Keep"));
    EXPECT_FALSE(s.find("Drop"));
    EXPECT_TRUE(s.find("New"));

    auto op = s.loadSceneAsync("One");
    EXPECT_FALSE(op->isDone());
    frames(1);
    EXPECT_FALSE(op->isDone()); // completes in a later frame
    frames(1);
    EXPECT_TRUE(op->isDone());
    EXPECT_TRUE(s.find("Drop"));
}

TEST_F(Lifecycle, TransformsComposeThroughParents) {
    Scene& s = Scene::current();
    Entity p = s.createEntity("P");
    p.setLocalPosition({10, 0, 0});
    p.setLocalRotation(90);
    p.setLocalScale({2, 2, 1});
    Entity c = s.createEntity("C", p);
    c.setLocalPosition({1, 0, 0});
    EXPECT_NEAR(c.position().x, 10, 1e-4);
    EXPECT_NEAR(c.position().y, 2, 1e-4);
    c.setPosition({0, 0, 0});
    EXPECT_NEAR(c.position().x, 0, 1e-4);
    EXPECT_NEAR(c.position().y, 0, 1e-4);
    // Reparenting keeps the world position.
    c.setParent(Entity{});
    EXPECT_NEAR(c.position().x, 0, 1e-4);
    EXPECT_EQ(p.childCount(), 0);
    c.setParent(p);
    EXPECT_EQ(p.childCount(), 1);
    EXPECT_NEAR(c.position().y, 0, 1e-4);
}

// Finding by name or tag answers from an index when one entity holds the key; every answer must
// equal the depth-first walk through renames, retags, activity, reparenting and destruction.
TEST_F(Lifecycle, FindingByNameAndTagFollowsEveryChange) {
    Scene& s = Scene::current();
    auto walk = [&](auto pick, const std::string& key, bool includeInactive) {
        Entity hit;
        s.forEachEntity(
            [&](Entity e) {
                if (!hit && pick(e) == key) hit = e;
            },
            includeInactive);
        return hit;
    };
    auto byName = [](Entity e) { return e.name(); };
    auto byTag = [](Entity e) { return e.tag(); };
    Entity a = s.createEntity("A");
    Entity b = s.createEntity("B", a);
    Entity c = s.createEntity("C");
    std::vector<std::pair<std::string, std::function<void()>>> steps = {
        {"start", [] {}},
        {"tag B", [&] { b.setTag("MainCamera"); }},
        {"rename C to B", [&] { c.setName("B"); }},
        {"parent inactive", [&] { a.setActive(false); }},
        {"rename C back", [&] { c.setName("C"); }},
        {"parent active", [&] { a.setActive(true); }},
        {"tag C too", [&] { c.setTag("MainCamera"); }},
        {"tag C the same again", [&] { c.setTag("MainCamera"); }},
        {"destroy B", [&] { b.destroy(); }},
        {"reparent C under A", [&] { c.setParent(a); }},
        {"make another B", [&] { s.createEntity("B", c); }},
        {"next frame", [&] { frames(1); }},
        {"destroy A", [&] { a.destroy(); }},
    };
    for (auto& [what, step] : steps) {
        // What is worked out from a tag is kept while no tag changes: every real change counts.
        const uint64_t retags = s.retags();
        step();
        const bool changesATag = what == "tag B" || what == "tag C too";
        EXPECT_EQ(s.retags(), retags + (changesATag ? 1 : 0)) << what;
        for (const std::string key : {"A", "B", "C", "MainCamera", "Untagged", "Nobody"}) {
            EXPECT_EQ(s.find(key).id(), walk(byName, key, false).id()) << what << " " << key;
            EXPECT_EQ(s.find(key, true).id(), walk(byName, key, true).id()) << what << " " << key;
            EXPECT_EQ(s.findWithTag(key).id(), walk(byTag, key, false).id()) << what << " " << key;
        }
    }
}

TEST_F(Lifecycle, CachedActivityFollowsEveryChangeOfActivityAndParent) {
    // Two trees and a bystander, every entity with a probe whose cached activity the passes
    // read. After each change every cache must match the activity worked out from scratch,
    // including in the trees the change did not touch.
    Scene& s = Scene::current();
    Entity a = s.createEntity("A"), a1 = s.createEntity("A1", a), a2 = s.createEntity("A2", a1);
    Entity b = s.createEntity("B"), b1 = s.createEntity("B1", b);
    Entity c = s.createEntity("C");
    const std::vector<Entity> all = {a, a1, a2, b, b1, c};
    std::vector<Probe*> probes;
    for (Entity e : all)
        probes.push_back(probe(e, e.name()));
    frames(1);
    auto truth = [](Entity e) {
        for (Entity x = e; x.valid(); x = x.parent())
            if (!x.activeSelf()) return false;
        return true;
    };
    struct Step {
        const char* what;
        std::function<void()> change;
    };
    const std::vector<Step> steps = {
        {"deactivate A1", [&] { a1.setActive(false); }},
        {"move A2 out of the inactive A1", [&] { a2.setParent(b1); }},
        {"deactivate B", [&] { b.setActive(false); }},
        {"move A1 under the inactive B", [&] { a1.setParent(b); }},
        {"reactivate A1 under the inactive B", [&] { a1.setActive(true); }},
        {"reactivate B", [&] { b.setActive(true); }},
        {"move B under C", [&] { b.setParent(c); }},
        {"deactivate C", [&] { c.setActive(false); }},
        {"move B1 to the root", [&] { b1.setParent(Entity{}); }},
        {"reactivate C", [&] { c.setActive(true); }},
    };
    for (const Step& step : steps) {
        // Ask every cache first, so a change that forgot one leaves it stale.
        for (Probe* p : probes)
            (void)p->isActiveAndEnabled();
        step.change();
        for (size_t i = 0; i < all.size(); ++i) {
            EXPECT_EQ(all[i].activeInHierarchy(), truth(all[i]))
                << step.what << ": " << all[i].name();
            EXPECT_EQ(probes[i]->isActiveAndEnabled(), truth(all[i]))
                << step.what << ": " << all[i].name();
        }
        frames(1);
    }
}

} // namespace
} // namespace sg::test
