// The engine's cached lookups that crowds of zombies lean on: components found below an
// entity and activity through the hierarchy must follow every change at once.
#include "ZombieFixture.h"

#include "platform/Rendering.h"

namespace sg::test {
namespace {

using EngineLookup = ZombieTest;

TEST_F(EngineLookup, ComponentsBelowAnEntityFollowEveryChange) {
    load(R"({"name":"Z","components":[{"type":"SpriteRenderer"}],"children":[
              {"name":"Body","children":[{"name":"Head","components":[{"type":"SpriteRenderer"}]},
                                         {"name":"Leg","components":[{"type":"SpriteRenderer"}]}]}]},
            {"name":"Other","components":[{"type":"SpriteRenderer"}]})");
    Scene& s = Scene::current();
    Entity z = find("Z"), body = z.find("Body"), head = z.find("Body/Head");
    // The count includes the entity itself, so the loaded tree gives 3: Z, Head and Leg. Other
    // stands outside it until a step moves it in.
    auto count = [&](bool inactive = false) {
        return int(z.getAllInChildren<SpriteRenderer>(inactive).size());
    };
    // The steps build on each other and can't be reordered. Body's added renderer makes 4, losing
    // Head's leaves 3, Other and New bring it to 5, and destroying Leg gives 4. With Body off,
    // only Z's own renderer is active, though all 4 still exist.
    struct Step {
        const char* what;
        std::function<void()> change;
        int active, all;
    } steps[] = {
        {"as loaded", [] {}, 3, 3},
        {"a child turned off", [&] { head.setActive(false); }, 2, 3},
        {"turned on again", [&] { head.setActive(true); }, 3, 3},
        {"a component added", [&] { body.add<SpriteRenderer>(); }, 4, 4},
        {"a component destroyed", [&] { s.destroy(head.get<SpriteRenderer>()); }, 3, 3},
        {"an entity moved in", [&] { find("Other").setParent(body); }, 4, 4},
        {"a new child", [&] { s.createEntity("New", body).add<SpriteRenderer>(); }, 5, 5},
        {"a child destroyed", [&] { z.find("Body/Leg").destroy(); }, 4, 4},
        {"an ancestor turned off", [&] { body.setActive(false); }, 1, 4},
    };
    for (const Step& st : steps) {
        st.change();
        // Both counts are taken right after the change, before a frame runs, so a cached result
        // may not lag even when something was just destroyed. The repeat a frame later shows that
        // the answer holds.
        EXPECT_EQ(count(), st.active) << st.what;
        EXPECT_EQ(count(true), st.all) << st.what;
        frames(1);
        EXPECT_EQ(count(), st.active) << st.what << ", a frame later";
    }
    // Head itself was left turned on; it is inactive only through Body.
    EXPECT_FALSE(head.activeInHierarchy());
    z.setActive(false);
    EXPECT_EQ(count(), 0);
    EXPECT_EQ(z.getInChildren<SpriteRenderer>(), nullptr);
    z.setActive(true);
    body.setActive(true);
    EXPECT_TRUE(head.activeInHierarchy());
    // The entity's own component comes before those of its children.
    EXPECT_EQ(z.getInChildren<SpriteRenderer>(), z.get<SpriteRenderer>());
}

} // namespace
} // namespace sg::test
