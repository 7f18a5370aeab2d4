// The window keeps where each entity holds its renderers until the entity's subtree stamp or
// its component count changes; every change to a component list must show in one of them.
#include "EngineFixture.h"

#include "platform/Rendering.h"

namespace sg::test {

namespace {

struct Snapshot {
    uint64_t gen;
    std::vector<Component*> comps;
};
Snapshot snap(Entity e) {
    return {e.data()->subtreeGen, e.data()->comps};
}

} // namespace

TEST_F(EngineTest, EveryChangeToAComponentListShowsInTheStampOrTheCount) {
    struct Case {
        const char* what;
        void (*change)(Entity e);
    };
    const Case cases[] = {
        {"a renderer added", [](Entity e) { e.add<SpriteRenderer>(); }},
        {"a renderer destroyed", [](Entity e) { Scene::current().destroy(e.components()[1]); }},
        {"the first of two destroyed",
         [](Entity e) { Scene::current().destroy(e.components()[0]); }},
        {"one destroyed and another added",
         [](Entity e) {
             Scene::current().destroy(e.components()[0]);
             e.add<TextMesh>();
         }},
    };
    for (const Case& c : cases) {
        Entity e = Scene::current().createEntity("Holder");
        probe(e, "p");
        e.add<SpriteRenderer>();
        e.add<TextMesh>();
        frames(1);
        // Looked at right after the change and again once the frame has freed what went.
        Snapshot before = snap(e);
        c.change(e);
        for (int step = 0; step < 2; ++step) {
            Snapshot now = snap(e);
            if (now.comps != before.comps) {
                EXPECT_TRUE(now.gen != before.gen || now.comps.size() != before.comps.size())
                    << c.what << ", step " << step;
            }
            before = now;
            frames(1);
        }
        Scene::current().destroyImmediate(e);
    }
}

} // namespace sg::test
