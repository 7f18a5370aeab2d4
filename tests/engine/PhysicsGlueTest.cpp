#include "EngineFixture.h"

#include "platform/Physics2D.h"

#include <fmt/format.h>

#include <functional>
#include <string>
#include <vector>

namespace sg::test {
namespace {

struct Contacts final : public Component {
    int enter = 0, stay = 0, exit = 0, hit = 0;
    Entity lastOther;
    void onTriggerEnter(const TriggerInfo& t) override {
        ++enter;
        lastOther = t.other;
    }
    void onTriggerStay(const TriggerInfo&) override { ++stay; }
    void onTriggerExit(const TriggerInfo&) override { ++exit; }
    void onCollisionEnter(const TriggerInfo&) override { ++hit; }
};

// A sensor that hears enters only, as most of the game's sensors do.
struct EntersOnly final : public Component {
    int enter = 0;
    void onTriggerEnter(const TriggerInfo&) override { ++enter; }
};

class PhysicsGlue : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        if (!TypeRegistry::instance().find("Contacts"))
            TypeRegistry::instance().add<Contacts>("Contacts");
        if (!TypeRegistry::instance().find("EntersOnly"))
            TypeRegistry::instance().add<EntersOnly>("EntersOnly");
        write("physics.json", R"({"layers":["Default","Scene","Role","Sensor"],
            "collide":[["Role","Sensor"],["Role","Scene"],["Role","Role"]]})");
    }
};

TEST_F(PhysicsGlue, TriggersReachComponentsOnBothSidesAsABodyCrossesThem) {
    write("scenes/S.json", R"({"entities":[
      {"name":"Zone","layer":"Sensor","position":[5,0],"components":[{"type":"BoxCollider2D","size":[2,2],"isTrigger":true},{"type":"Contacts"}]},
      {"name":"Mover","layer":"Role","components":[{"type":"Rigidbody2D"},{"type":"CircleCollider2D","radius":0.25},{"type":"Contacts"}]}]})");
    Scene& s = Scene::current();
    s.loadSceneNow("S");
    Entity mover = s.find("Mover");
    auto* zone = s.find("Zone").get<Contacts>();
    auto* self = mover.get<Contacts>();
    auto* rb = mover.get<Rigidbody2D>();
    for (int i = 0; i < 50; ++i) {
        rb->movePosition({0.2f * float(i + 1), 0});
        Engine::frame(0.02f);
    }
    EXPECT_EQ(zone->enter, 1);
    EXPECT_EQ(self->enter, 1);
    EXPECT_EQ(zone->lastOther, mover);
    EXPECT_EQ(zone->exit, 1);
    EXPECT_EQ(self->exit, 1);
    // About (2 + 0.5) / 0.2 steps inside, each with a stay.
    EXPECT_GE(zone->stay, 9);
    EXPECT_LE(zone->stay, 14);
    EXPECT_NEAR(mover.position().x, 10, 1e-3); // the body's motion is written back
}

// A crowd standing in a sensor that hears no stays makes none, whatever listens elsewhere (a
// door); a stay listener that comes to the sensor later hears its pairs from the next step, with
// no new enters, and when it goes the stays end.
TEST_F(PhysicsGlue, StaysAreMadeOnlyForCollidersWhoseOwnersListen) {
    write("physics.json", R"({"layers":["Default","Scene","Role","Sensor"],
        "collide":[["Role","Sensor"],["Role","Scene"],["Role","Role"]],"crowd":[["Role","Role"]]})");
    std::string zombies;
    for (int i = 0; i < 25; ++i)
        zombies += fmt::format(
            R"(,{{"name":"Z{}","layer":"Role","position":[{},{}],"components":[{{"type":"Rigidbody2D"}},{{"type":"CircleCollider2D","radius":0.2}}]}})",
            i, float(i % 5) - 2, float(i / 5) - 2);
    write("scenes/S.json", R"({"entities":[
      {"name":"Zone","layer":"Sensor","components":[{"type":"BoxCollider2D","size":[6,6],"isTrigger":true},{"type":"EntersOnly"}]},
      {"name":"Door","layer":"Sensor","position":[20,0],"components":[{"type":"BoxCollider2D","size":[2,2],"isTrigger":true},{"type":"Contacts"}]},
      {"name":"Visitor","layer":"Role","position":[20,0],"components":[{"type":"Rigidbody2D"},{"type":"CircleCollider2D","radius":0.2}]})" +
                               zombies + "]}");
    Scene& s = Scene::current();
    s.loadSceneNow("S");
    Entity zone = s.find("Zone");
    auto* door = s.find("Door").get<Contacts>();
    Engine::frame(0.02f); // the enters
    ASSERT_EQ(zone.get<EntersOnly>()->enter, 25);
    for (int i = 0; i < 3; ++i) {
        Engine::frame(0.02f);
        EXPECT_EQ(Physics2D::stats().stays, 1) << "the door's pair alone, step " << i;
    }
    EXPECT_EQ(door->stay, 3);

    auto* late = zone.add<Contacts>();
    Engine::frame(0.02f);
    EXPECT_EQ(Physics2D::stats().stays, 26);
    EXPECT_EQ(late->stay, 25);
    EXPECT_EQ(late->enter, 0);
    EXPECT_EQ(zone.get<EntersOnly>()->enter, 25);

    s.destroy(late); // gone at the end of this frame
    Engine::frame(0.02f);
    Engine::frame(0.02f);
    EXPECT_EQ(Physics2D::stats().stays, 1);
    EXPECT_EQ(door->stay, 6);
}

TEST_F(PhysicsGlue, RayCastsSkipMaskedLayersAndMovedEntitiesMoveTheirBodies) {
    write("scenes/S.json", R"({"entities":[
      {"name":"Near","layer":"Role","position":[2,0],"components":[{"type":"CircleCollider2D","radius":0.5}]},
      {"name":"Wall","layer":"Scene","position":[6,0],"components":[{"type":"BoxCollider2D","size":[1,4]}]}]})");
    Scene& s = Scene::current();
    s.loadSceneNow("S");
    frames(1);
    auto all = Physics2D::raycast({0, 0}, {10, 0}, Physics2D::AllLayers);
    ASSERT_TRUE(all);
    EXPECT_EQ(all->entity, s.find("Near"));
    EXPECT_NEAR(all->point.x, 1.5f, 1e-3);
    auto scene = Physics2D::raycast({0, 0}, {10, 0}, Physics2D::layerMask({"Scene"}));
    ASSERT_TRUE(scene);
    EXPECT_EQ(scene->entity, s.find("Wall"));
    EXPECT_NEAR(scene->distance, 5.5f, 1e-3);
    EXPECT_FALSE(Physics2D::raycast({0, 0}, {0, 10}, Physics2D::AllLayers));
    // Code moves the wall: its static body follows before the next step.
    s.find("Wall").setPosition({0, 6, 0});
    frames(2);
    auto up = Physics2D::raycast({0, 0}, {0, 10}, Physics2D::layerMask({"Scene"}));
    ASSERT_TRUE(up);
    EXPECT_NEAR(up->distance, 4.0f, 1e-3);
    // A disabled collider is out of every query.
    s.find("Near").setActive(false);
    auto again = Physics2D::raycast({0, 0}, {10, 0}, Physics2D::AllLayers);
    EXPECT_FALSE(again);
}

// Moving any entity above a body, or putting the body or one of its holders under another
// parent, moves the body to where its entity now is before the next step.
TEST_F(PhysicsGlue, BodiesFollowTheirAncestorsAndNewParents) {
    write("scenes/S.json", R"({"entities":[
      {"name":"Top","children":[{"name":"Holder","position":[1,0],"children":[
        {"name":"Kid","layer":"Role","position":[1,0],"components":[{"type":"Rigidbody2D","bodyType":"Kinematic"},{"type":"CircleCollider2D","radius":0.25}]}]}]},
      {"name":"Other","position":[0,10]}]})");
    Scene& s = Scene::current();
    s.loadSceneNow("S");
    Entity top = s.find("Top"), holder = s.find("Holder"), kid = s.find("Kid"),
           other = s.find("Other");
    auto* rb = kid.get<Rigidbody2D>();
    struct Case {
        const char* what;
        std::function<void()> change;
    };
    const std::vector<Case> cases = {
        {"nothing", [] {}},
        {"the top moves",
         [&] {
             top.setPosition({5, 0, 0});
         }},
        {"the holder moves",
         [&] {
             holder.setLocalPosition({0, 3, 0});
         }},
        {"the holder turns", [&] { holder.setLocalRotation(90); }},
        {"the holder goes under another", [&] { holder.setParent(other, false); }},
        {"the other moves",
         [&] {
             other.setPosition({-4, 2, 0});
         }},
        {"the body goes under the top", [&] { kid.setParent(top, false); }},
        {"the top moves again",
         [&] {
             top.setPosition({0, -6, 0});
         }},
    };
    for (const Case& c : cases) {
        c.change();
        Engine::frame(0.02f);
        EXPECT_NEAR(rb->position().x, kid.position().x, 1e-4) << c.what;
        EXPECT_NEAR(rb->position().y, kid.position().y, 1e-4) << c.what;
    }
    EXPECT_NEAR(kid.position().y, -6, 1e-4);
}

// A body moved through the handle kept from its component, as agents do thousands of times a
// step: it moves like a move through the component (a crowd circle and a static box alike),
// and the handle answers false once the component and its body are gone.
TEST_F(PhysicsGlue, AKeptBodyHandleMovesTheBodyUntilItIsGone) {
    write("scenes/S.json", R"({"entities":[
      {"name":"Walker","layer":"Role","components":[{"type":"Rigidbody2D"},{"type":"CircleCollider2D","radius":0.25}]},
      {"name":"Post","layer":"Scene","position":[0,5],"components":[{"type":"Rigidbody2D","bodyType":"Static"},{"type":"BoxCollider2D","size":[1,1]}]}]})");
    Scene& s = Scene::current();
    s.loadSceneNow("S");
    struct Case {
        const char* entity;
        Vec2 to;
    };
    for (const Case& c : {Case{"Walker", {1, 0}}, Case{"Post", {3, 5}}}) {
        Entity e = s.find(c.entity);
        auto* rb = e.get<Rigidbody2D>();
        const uint64_t handle = rb->bodyHandle();
        ASSERT_NE(handle, 0u) << c.entity;
        EXPECT_TRUE(Rigidbody2D::movePosition(handle, c.to)) << c.entity;
        Engine::frame(0.02f);
        EXPECT_NEAR(rb->position().x, c.to.x, 1e-3) << c.entity;
        EXPECT_NEAR(rb->position().y, c.to.y, 1e-3) << c.entity;
        s.destroy(rb);
        Engine::frame(0.02f);
        EXPECT_FALSE(Rigidbody2D::movePosition(handle, {0, 0})) << c.entity;
    }
    EXPECT_FALSE(Rigidbody2D::movePosition(0, {0, 0}));
}

} // namespace
// A body moved once per step, drawn from frames that fall between steps.
TEST_F(PhysicsGlue, MovingBodiesAreDrawnBetweenTheirLastTwoStepsAndPutBackAfter) {
    write("scenes/S.json", R"({"entities":[
      {"name":"Mover","layer":"Role","components":[{"type":"Rigidbody2D"},{"type":"CircleCollider2D","radius":0.25}],
       "children":[{"name":"Figure","position":[0,0.5]}]},
      {"name":"Still","layer":"Role","position":[3,3],"components":[{"type":"Rigidbody2D"},{"type":"CircleCollider2D","radius":0.25}]}]})");
    Scene& s = Scene::current();
    s.loadSceneNow("S");
    Entity mover = s.find("Mover");
    Entity figure = s.find("Figure");
    ASSERT_TRUE(figure);
    auto* rb = mover.get<Rigidbody2D>();
    // At 100 frames per second every other frame has a step: 0.1 units a step.
    float x = 0;
    Vec2 drawnAt{}, figureDrawnAt{};
    for (int i = 0; i < 9; ++i) {
        if (Engine::physicsStepsLastFrame() > 0 || i == 0) rb->movePosition({x += 0.1f, 0});
        Engine::frame(0.01f);
    }
    ASSERT_GT(mover.position().x, 0.25f);
    const Vec2 logic = mover.position().xy();
    const Vec2 figureLogic = figure.position().xy();
    const float f = Engine::stepFraction();
    ASSERT_GT(f, 0.2f);
    ASSERT_LT(f, 0.8f);
    const Vec2 drawn = Physics2D::drawnPosition(mover);
    // Short of the body by the part of the step still to come, along its last step.
    EXPECT_NEAR(drawn.x, logic.x - 0.1f * (1 - f), 1e-4);
    EXPECT_NEAR(drawn.y, 0, 1e-5);
    EXPECT_EQ(Physics2D::drawnPosition(s.find("Still")), Vec2(3, 3)); // resting: where it is

    Physics2D::poseForDrawing(f);
    drawnAt = mover.position().xy();
    figureDrawnAt = figure.position().xy();
    Physics2D::restoreAfterDrawing();
    EXPECT_NEAR(drawnAt.x, drawn.x, 1e-5);
    EXPECT_NEAR(figureDrawnAt.x, drawn.x, 1e-5); // children go with their body
    EXPECT_NEAR(figureDrawnAt.y, 0.5f, 1e-5);
    // Put back bit for bit; the body goes on to where it was sent.
    EXPECT_EQ(mover.position().xy(), logic);
    EXPECT_EQ(figure.position().xy(), figureLogic);
    Engine::frame(0.01f);
    Engine::frame(0.01f);
    EXPECT_NEAR(rb->position().x, x, 1e-5);
}

} // namespace sg::test
