// The bar over a role and its trailing loss hint.
#include "CombatFixture.h"

#include "combat/Health.h"
#include "combat/HealthBar.h"
#include "combat/ReduceHint.h"
#include "platform/Rendering.h"

namespace sg::test {
namespace {

// Two entities are called HealthBar: the outer one holds the whole bar, the inner one is the fill.
// The trail is the fill's sibling, so each can be scaled without affecting the other. ReduceTime
// 0.5 is the wait that the trail tests time.
std::string barScene(const std::string& hintType) {
    return R"({"entities":[{"name":"R","components":[{"type":"Health","MaxHealth":100}],"children":[
      {"name":"HealthBar","children":[
        {"name":"Trail","components":[{"type":"SpriteRenderer","sprite":"ui/hp_trail"},
          {"type":"ReduceHint","Type":")" +
           hintType + R"(","ReduceSpeed":0.01,"ReduceTime":0.5}]},
        {"name":"HealthBar","components":[{"type":"SpriteRenderer","sprite":"ui/hp_fill"},{"type":"HealthBar"}]}]}]}]})";
}

class Bar : public CombatTest {
  protected:
    Health* hp() { return Scene::current().find("R").get<Health>(); }
    Entity fill() { return Scene::current().findPath("R/HealthBar/HealthBar"); }
    Entity trail() { return Scene::current().findPath("R/HealthBar/Trail"); }
    bool shown() { return fill().get<SpriteRenderer>()->enabled(); }
    // The fill's x scale is the share of hit points left: 90 of 100 gives 0.9.
    float width() { return fill().localScale().x; }
    float trailWidth() { return trail().localScale().x; }
};

TEST_F(Bar, ShowsOnlyWhileWounded) {
    load(barScene("FixedTime"));
    frames(3);
    EXPECT_FALSE(shown());
    hp()->Value = 90;
    frames(1);
    EXPECT_TRUE(shown());
    EXPECT_FLOAT_EQ(width(), 0.9f);
    EXPECT_TRUE(trail().get<SpriteRenderer>()->enabled()); // the whole bar shows
    hp()->Value = 100;
    frames(1);
    EXPECT_FALSE(shown());
}

TEST_F(Bar, ARequestShowsAFullBarForThreeSeconds) {
    load(barScene("FixedTime"));
    frames(3);
    // Hit points are full, so nothing but this request can make the bar appear.
    fill().get<HealthBar>()->Show = true;
    frames(1);
    float from = Time::time();
    EXPECT_TRUE(shown());
    until(from + 2.9f);
    EXPECT_TRUE(shown());
    until(from + 3.1f);
    EXPECT_FALSE(shown());
}

TEST_F(Bar, NegativeHitPointsShowAnEmptyBar) {
    load(barScene("FixedTime"));
    frames(3);
    hp()->Value = -20;
    // Called directly so that the bar meets the raw -20. Unclamped, -20 / 100 would give a scale
    // of -0.2 and a mirrored bar.
    fill().get<HealthBar>()->onFrame(); // before the death takes the role's hit points to 0
    EXPECT_FLOAT_EQ(width(), 0.0f);
}

TEST_F(Bar, ACorpseKeepsNeitherItsBarNorItsBadge) {
    // The scene text ends in four "]}" pairs, and rfind lands on the last two, which close R's
    // children and the entity list. The badge thus becomes a child of R, next to the outer
    // HealthBar.
    std::string scene = barScene("FixedTime");
    // A badge beside the bar, as on a survivor.
    scene.insert(scene.rfind("]}]}"), R"(,{"name":"Badge","children":[{"name":"Level",
        "components":[{"type":"SpriteRenderer","sprite":"ui/badge"}]}]})");
    load(scene);
    frames(3);
    // A wound first, so that the bar is known to be showing before the death hides it.
    hp()->Value = 40;
    frames(1);
    ASSERT_TRUE(shown());
    hp()->Value = 0;
    frames(2);
    EXPECT_TRUE(hp()->dead());
    EXPECT_FALSE(Scene::current().findPath("R/HealthBar").activeInHierarchy());
    EXPECT_FALSE(Scene::current().findPath("R/Badge").activeInHierarchy());
}

TEST_F(Bar, FixedTimeTrailWaitsFromTheFirstLossThenCatchesUp) {
    load(barScene("FixedTime"));
    frames(3);
    EXPECT_FLOAT_EQ(trailWidth(), 1.0f); // never below the bar
    float t0 = Time::time();
    hp()->Value = 80;
    // The wait runs from t0 to t0 + 0.5. Had the second loss at 0.2 restarted it, the trail would
    // hold until 0.7 and the check at 0.6 would fail.
    until(t0 + 0.2f);
    hp()->Value = 60; // a later loss does not restart the wait
    until(t0 + 0.45f);
    EXPECT_FLOAT_EQ(trailWidth(), 1.0f);
    until(t0 + 0.6f);
    EXPECT_LT(trailWidth(), 1.0f);
    until(t0 + 3.0f);
    EXPECT_NEAR(trailWidth(), width(), 0.03f);
    hp()->Value = 90; // healing: the trail jumps with the bar
    frames(2);
    EXPECT_FLOAT_EQ(trailWidth(), 0.9f);
}

TEST_F(Bar, ContinuousLossesHoldTheTrailUntilTheyStop) {
    load(barScene("ContinuousBreak"));
    frames(3);
    float t0 = Time::time();
    // Losses go on for 1 s, twice the wait, so a trail timed from the first loss would already be
    // shrinking. At 60 frames a second about 40 hit points remain, and the role stays alive.
    while (Time::time() < t0 + 1.0f) {
        hp()->Value -= 1;
        frames(1);
    }
    EXPECT_FLOAT_EQ(trailWidth(), 1.0f);
    float stop = Time::time();
    // The 0.5 s now count from the last loss: still full at 0.45, shrinking by 0.7.
    until(stop + 0.45f);
    EXPECT_FLOAT_EQ(trailWidth(), 1.0f);
    until(stop + 0.7f);
    EXPECT_LT(trailWidth(), 1.0f);
}

} // namespace
} // namespace sg::test
