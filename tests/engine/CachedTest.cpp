/*
 * Checks caches that keep the result of a component search until the searched subtree changes, a
 * watch that reports moves, and tag comparison. The table tests build a small family of entities,
 * ask once to fill the cache, make one change, then ask again and compare both the answer and the
 * fresh flag, which tells whether the search was made again. Destroyed components have to vanish
 * from the answers at once, while their memory lasts until the frame ends.
 */
#include "EngineFixture.h"

#include "platform/Cached.h"

#include <functional>

namespace sg::test {
namespace {

// What the caches look for: two kinds, so that one can change while the other is kept.
class Part final : public Component {
  public:
    static void describe(TypeBuilder<Part>&) {}
    int order = 0;
};
class Other final : public Component {
  public:
    static void describe(TypeBuilder<Other>&) {}
};

class Cached : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        auto& r = TypeRegistry::instance();
        // The registry is one shared instance and SetUp runs before each test, so a type is added
        // only when it is not there yet.
        if (!r.find("CachedPart")) r.add<Part>("CachedPart");
        if (!r.find("CachedOther")) r.add<Other>("CachedOther");
    }
    // A holder with a part, under a parent, with a child; and a bystander elsewhere.
    struct World {
        Entity parent, holder, child, bystander;
        Probe* owner = nullptr;
        Part* part = nullptr;
    };
    // Must run after Engine::reset(), in the scene of the moment. The caches are asked through the
    // owner on the holder, so their search covers the holder and the child but neither the parent
    // nor the bystander.
    World world() {
        Scene& s = Scene::current();
        World w;
        w.parent = s.createEntity("Parent");
        w.holder = s.createEntity("Holder", w.parent);
        w.child = s.createEntity("Child", w.holder);
        w.bystander = s.createEntity("Bystander");
        w.owner = probe(w.holder, "owner");
        w.part = w.holder.add<Part>();
        return w;
    }
};

TEST_F(Cached, PartsAreFoundAgainOnlyWhenTheSubtreeChangedAndNeverHandedOutOnceDestroyed) {
    // What the second answer should be: the part found before, none, still the first when another
    // was added behind it, or the one that replaced it.
    enum Want { kSame, kNone, kFirstOfTwo, kNew };
    struct Case {
        const char* name;
        std::function<void(World&)> change;
        // Whether the cache must search again. It does so for a change of the holder's subtree,
        // even one that leaves the answer alone, such as a child added; moves, tags and changes
        // elsewhere must not cost a search.
        bool fresh;
        Want want;
    };
    Scene& s = Scene::current();
    const std::vector<Case> cases = {
        {"nothing changed", [](World&) {}, false, kSame},
        {"the holder moved",
         [](World& w) {
             w.holder.setPosition({3, 4, 0});
         },
         false, kSame},
        {"the holder retagged", [](World& w) { w.holder.setTag("Zombie"); }, false, kSame},
        {"a bystander got a part", [](World& w) { w.bystander.add<Part>(); }, false, kSame},
        {"the parent got a part", [](World& w) { w.parent.add<Part>(); }, false, kSame},
        {"another kind added", [](World& w) { w.holder.add<Other>(); }, true, kSame},
        {"a child added", [&](World& w) { s.createEntity("New", w.holder); }, true, kSame},
        {"a child removed", [&](World& w) { s.destroy(w.child); }, true, kSame},
        {"a child reparented away", [](World& w) { w.child.setParent(w.bystander); }, true, kSame},
        {"a bystander reparented in", [](World& w) { w.bystander.setParent(w.child); }, true,
         kSame},
        {"a child deactivated", [](World& w) { w.child.setActive(false); }, true, kSame},
        {"a second part added", [](World& w) { w.holder.add<Part>(); }, true, kFirstOfTwo},
        {"the part destroyed", [&](World& w) { s.destroy(w.part); }, true, kNone},
        {"the part destroyed, a new one added",
         [&](World& w) {
             // The old part still occupies its memory here, so the new one has a different address
             // and a cache that returned the old pointer would be caught.
             s.destroy(w.part);
             w.holder.add<Part>();
         },
         true, kNew},
        {"the holder destroyed", [&](World& w) { s.destroy(w.holder); }, true, kNone},
        {"the parent destroyed", [&](World& w) { s.destroy(w.parent); }, true, kNone},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Engine::reset();
        World w = world();
        CachedParts<Part> parts;
        CachedRef<Part> ref;
        ASSERT_EQ(parts.get(*w.owner).get<Part>(), w.part);
        ASSERT_EQ(ref.get(*w.owner), w.part);
        // The cache is filled now. Without this the fresh flag after the change could simply be
        // that of a first search.
        ASSERT_FALSE(parts.get(*w.owner).fresh);
        c.change(w);
        const auto found = parts.get(*w.owner);
        EXPECT_EQ(found.fresh, c.fresh);
        Part* want = nullptr;
        if (c.want == kSame || c.want == kFirstOfTwo) want = w.part;
        if (c.want == kNew) want = w.holder.get<Part>();
        if (c.want == kNew) {
            ASSERT_TRUE(want && want != w.part);
        }
        EXPECT_EQ(found.get<Part>(), want);
        EXPECT_EQ(ref.get(*w.owner), want);
        // Asked again with nothing changed in between: kept.
        EXPECT_FALSE(parts.get(*w.owner).fresh);
        // Destructions take effect at the end of the frame; the answer stays the same.
        if (!w.holder.valid()) continue; // the owner goes with its entity
        // The end of this frame removes what was destroyed. The cache must neither return a
        // pointer to it nor lose the part that stayed.
        frames(1);
        EXPECT_EQ(ref.get(*w.owner), want);
    }
}

TEST_F(Cached, ListsBelowFollowChildrenAndActivityAndAreNotMadeAgainUnchanged) {
    struct Case {
        const char* name;
        std::function<void(World&)> change;
        bool fresh;
        size_t size; // starts at 2: the holder's part and the child's
    };
    Scene& s = Scene::current();
    const std::vector<Case> cases = {
        {"nothing changed", [](World&) {}, false, 2},
        {"a child moved",
         [](World& w) {
             w.child.setLocalPosition({1, 0, 0});
         },
         false, 2},
        {"a bystander got a part", [](World& w) { w.bystander.add<Part>(); }, false, 2},
        {"a child with a part added", [&](World& w) { s.createEntity("New", w.child).add<Part>(); },
         true, 3},
        {"the child's part destroyed",
         [&](World& w) { s.destroy(static_cast<Component*>(w.child.get<Part>())); }, true, 1},
        {"the child destroyed", [&](World& w) { s.destroy(w.child); }, true, 1},
        {"the child reparented away", [](World& w) { w.child.setParent(w.bystander); }, true, 1},
        {"a bystander with a part reparented in",
         [](World& w) {
             // The part is added while its entity is still outside, so it is the reparenting that
             // must bring it into the list: 2 + 1 = 3.
             w.bystander.add<Part>();
             w.bystander.setParent(w.holder);
         },
         true, 3},
        {"the child deactivated", [](World& w) { w.child.setActive(false); }, true, 1},
        {"the parent deactivated", [](World& w) { w.parent.setActive(false); }, true, 0},
        {"the holder destroyed", [&](World& w) { s.destroy(w.holder); }, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Engine::reset();
        World w = world();
        w.part->order = 1;
        w.child.add<Part>()->order = 2;
        CachedList<Part, int, 1> list; // one inline, the rest beyond
        int made = 0;
        // Runs for each component as the list is made, and changes the subtree while doing so. The
        // list has to take note of the state after that; otherwise the assertion below, that a
        // second call is not fresh, would fail.
        auto extra = [&](Part* p) {
            ++made;
            // Adding to the subtree while the list is made counts as seen.
            if (!p->entity().get<Other>()) p->entity().add<Other>();
            return p->order * 10;
        };
        ASSERT_EQ(list.get(*w.owner, extra).size(), 2u);
        ASSERT_FALSE(list.get(*w.owner, extra).fresh());
        made = 0;
        c.change(w);
        const auto view = list.get(*w.owner, extra);
        EXPECT_EQ(view.fresh(), c.fresh);
        EXPECT_EQ(view.size(), c.size);
        if (!c.fresh) {
            EXPECT_EQ(made, 0);
        }
        std::vector<Part*> listed;
        view.forEach([&](const auto& x) {
            EXPECT_EQ(x.extra, x.comp->order * 10);
            listed.push_back(x.comp);
        });
        // The plain search gives the expected parts and also their order, since the two vectors
        // are compared element by element.
        std::vector<Part*> want;
        for (Part* p : w.holder.getAllInChildren<Part>())
            want.push_back(p);
        EXPECT_EQ(listed, want);
        // An empty list may be made again on each call; only a list with entries has to be kept.
        EXPECT_FALSE(list.get(*w.owner, extra).fresh() && c.size > 0);
    }
}

TEST_F(Cached, MoveWatchSeesMovesOfTheEntityAndItsParentsOnly) {
    Scene& s = Scene::current();
    Entity parent = s.createEntity("P"), e = s.createEntity("E", parent),
           child = s.createEntity("C", e);
    Entity other = s.createEntity("O");
    // One watch serves the whole table and each step starts from what the one before left, so the
    // order of the steps matters.
    MoveWatch watch;
    struct Step {
        const char* name;
        std::function<void()> act;
        Entity asked;
        bool changed;
    };
    const std::vector<Step> steps = {
        {"first call", [] {}, e, true},
        {"nothing moved", [] {}, e, false},
        {"a child moved",
         [&] {
             child.setLocalPosition({1, 0, 0});
         },
         e, false},
        {"another entity moved",
         [&] {
             other.setLocalPosition({1, 0, 0});
         },
         e, false},
        {"it moved",
         [&] {
             e.setLocalPosition({2, 0, 0});
         },
         e, true},
        {"its parent turned", [&] { parent.setLocalRotation(90); }, e, true},
        {"its parent changed", [&] { e.setParent(other); }, e, true},
        {"asked of another entity", [] {}, other, true},
        {"and back", [] {}, e, true},
        {"destroyed and gone", [&] { s.destroyImmediate(e); }, e, true},
    };
    for (const Step& st : steps) {
        SCOPED_TRACE(st.name);
        st.act();
        // The first question has nothing to compare with and counts as a change. The watch follows
        // one entity at a time, so asking about another, or going back, counts too, as does an
        // entity that is gone.
        EXPECT_EQ(watch.changed(st.asked), st.changed);
    }
}

TEST_F(Cached, TagsCompareAsTheirTextDoes) {
    static const Tag kZombie("Zombie");
    static const Tag kUntagged("Untagged");
    Scene& s = Scene::current();
    Entity e = s.createEntity("E");
    EXPECT_TRUE(e.hasTag(kUntagged));
    EXPECT_FALSE(e.hasTag(kZombie));
    // One text longer than the tag and one differing in case must not match, and coming back to
    // Zombie must match again.
    for (const char* t : {"Zombie", "Zombies", "zombie", "Untagged", "Zombie"}) {
        SCOPED_TRACE(t);
        e.setTag(t);
        EXPECT_EQ(e.hasTag(kZombie), e.compareTag("Zombie"));
        EXPECT_EQ(e.hasTag(kUntagged), e.compareTag("Untagged"));
    }
    e.setTag("Zombie");
    s.destroy(e);
    EXPECT_EQ(e.hasTag(kZombie), e.compareTag("Zombie")); // until the end of the frame
    frames(1);
    EXPECT_FALSE(e.hasTag(kZombie));
}

} // namespace
} // namespace sg::test
