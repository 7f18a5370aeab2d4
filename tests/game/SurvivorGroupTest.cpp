/*
 * Loads small level scenes into the engine, steps them by frames or to a point in time, and checks
 * how the survivor group counts members, eats, shares experience, picks its weapon mode and ends
 * the game. Supplies and counts are static fields of SurvivorGroup, while Food on the component is
 * a figure that follows FoodCount. Tests therefore write the statics directly, run a frame so that
 * the group reacts, and then read the counters, texts and colours. Because statics outlive a
 * scene, loading decides which of them start afresh, and the last test pins that down.
 */
#include "GameFixture.h"

#include "combat/Health.h"
#include "flow/GameControl.h"
#include "platform/Rendering.h"
#include "survivors/SurvivorAttributes.h"
#include "survivors/SurvivorGroup.h"

namespace sg::test {
namespace {

using Group = GameTest;

// Callers use the result without a check, so the name must belong to an entity of the loaded scene
// that has a TextMesh.
TextMesh* text(const std::string& name) {
    return Scene::current().find(name).get<TextMesh>();
}

TEST_F(Group, ThreeSurvivorsEatTenFoodThenStarve) {
    load("L", levelScene(member("A", 0) + "," + member("B", 1) + "," + member("C", 2), 10, 5));
    struct Step {
        float t;
        int food;
    };
    // A meal falls every 18 seconds and takes one food per member, so each check waits 0.1 s past
    // it: 10, 7, 4, 1. The fourth meal wants 3 and finds 1, and the count stops at 0 instead of
    // going to -2.
    for (Step s : {Step{18.1f, 7}, Step{36.1f, 4}, Step{54.1f, 1}, Step{72.1f, 0}}) {
        until(s.t);
        EXPECT_EQ(SurvivorGroup::FoodCount, s.food) << s.t;
        EXPECT_EQ(text("FoodText")->text, std::to_string(s.food)) << s.t;
    }
    // The text gives what the meal asked for, 3, not the single food that was left.
    EXPECT_EQ(text("FoodReduce")->text, "-3");
    frames(1);
    // One short meal is enough to bring the whole group to zero health.
    for (Entity c : Scene::current().find("SurvivorGroup").children())
        EXPECT_EQ(c.get<Health>()->Value, 0);
}

TEST_F(Group, ConsumptionTextFadesPerFrame) {
    load("L", levelScene(member("A", 0), 10, 5));
    TextMesh* t = text("FoodReduce");
    frames(1);
    EXPECT_EQ(t->color.a, 0);
    until(18.01f);
    EXPECT_EQ(t->text, "-1");
    frames(5);
    // The fade takes about ten frames, so five leave it half way; the tolerance allows for being
    // one frame off.
    EXPECT_NEAR(t->color.a, 0.5f, 0.11f);
    frames(10);
    EXPECT_EQ(t->color.a, 0);
    EXPECT_FALSE(Scene::current().find("FoodReduce").get<FoodReduce>()->IsShow);
}

TEST_F(Group, GainsCountUpOneAFrameAndLossesShowAtOnce) {
    load("L", levelScene(member("A", 0), 10, 5));
    // Food must first catch up with the 10 of the scene; only then do ten more frames bring it to
    // exactly 20, with FoodCount already at 60.
    frames(20);
    auto* g = Scene::current().find("SurvivorGroup").get<SurvivorGroup>();
    SurvivorGroup::FoodCount += 50;
    frames(10);
    EXPECT_EQ(g->Food, 20);
    SurvivorGroup::FoodCount = 3;
    frames(1);
    EXPECT_EQ(g->Food, 3);
}

TEST_F(Group, CounterColours) {
    load("L", levelScene(member("A", 0) + "," + member("B", 1) + "," + member("C", 2) + "," +
                             member("D", 3),
                         3, 0));
    TextMesh* food = text("FoodText");
    TextMesh* ammo = text("AmmoText");
    struct Case {
        int food;
        Color want;
    };
    frames(3);
    EXPECT_EQ(food->color, Color::red()); // 3 food, 4 survivors
    EXPECT_EQ(ammo->color, Color::red()); // no ammunition
    // Order matters, because a count equal to the four survivors keeps the colour it had: 4 stays
    // red after 3, but stays white after 5.
    for (Case c : {Case{4, Color::red()}, Case{5, Color::white()}, Case{4, Color::white()},
                   Case{3, Color::red()}}) {
        SurvivorGroup::FoodCount = c.food;
        auto* g = Scene::current().find("SurvivorGroup").get<SurvivorGroup>();
        // Setting Food as well spares the one-a-frame count up, so a single frame is enough to
        // settle the colour.
        g->Food = c.food;
        frames(1);
        EXPECT_EQ(food->color, c.want) << c.food;
    }
    SurvivorGroup::AmmoCount = 1;
    frames(1);
    EXPECT_EQ(ammo->color, Color::white());
}

// With meals of warning set, the counter turns amber before the last meal and the consumption
// text stays shown; the red of the last meal still comes first.
TEST_F(Group, LowFoodWarnsBeforeTheLastMeal) {
    load("L", levelScene(member("A", 0) + "," + member("B", 1), 30, 0));
    auto* g = Scene::current().find("SurvivorGroup").get<SurvivorGroup>();
    g->FoodWarnMeals = 2;
    TextMesh* food = text("FoodText");
    TextMesh* eaten = text("FoodReduce");
    const Color amber{1, 0.6f, 0.1f, 1};
    struct Case {
        int food;
        Color want;
    };
    frames(1);
    // With two members and two meals of warning the limits are 4 and 2, and amber starts below 4.
    // At exactly 2 the earlier colour decides: amber on the way down from 3, red on the way up
    // from 1.
    for (Case c :
         {Case{5, Color::white()}, Case{4, Color::white()}, Case{3, amber}, Case{2, amber},
          Case{1, Color::red()}, Case{2, Color::red()}, Case{3, amber}, Case{6, Color::white()}}) {
        SurvivorGroup::FoodCount = c.food;
        g->Food = c.food;
        frames(1);
        EXPECT_EQ(food->color, c.want) << c.food;
    }
    // Two meals of two from 6 food: 4 left is no warning yet, the text fades; 2 left, it stays.
    until(18.1f);
    EXPECT_EQ(SurvivorGroup::FoodCount, 4);
    frames(120);
    EXPECT_EQ(eaten->color.a, 0);
    until(36.1f);
    EXPECT_EQ(SurvivorGroup::FoodCount, 2);
    frames(120);
    EXPECT_EQ(eaten->color.a, 1);
    EXPECT_EQ(eaten->text, "-2");
}

// The height averages 0, 3 and 6 to 3, where the two survivors alone would give 1.5. The meal
// takes 2 from 10, so the dog eats nothing.
TEST_F(Group, AnimalsCountInHeightButNotInPopulationOrMeals) {
    load("L",
         levelScene(member("A", 0) + "," + member("B", 3) + "," + member("Dog", 6, true), 10, 5));
    frames(1);
    EXPECT_EQ(SurvivorGroup::SurvivorCount, 2);
    EXPECT_EQ(text("PopulationText")->text, "2");
    EXPECT_NEAR(SurvivorGroup::AverageY, 3.0f, 1e-5);
    until(18.1f);
    EXPECT_EQ(SurvivorGroup::FoodCount, 8);
}

// Only the group's own active animals are taken off the member count; one that is switched
// off, destroyed or outside the group is not.
TEST_F(Group, OnlyTheGroupsActiveAnimalsAreNotMembers) {
    load("L",
         levelScene(member("A", 0) + "," + member("Dog", 1, true) + "," + member("Cat", 2, true),
                    10, 5, R"(,{"name":"Stray","components":[{"type":"Animal"}]})"));
    Scene& s = Scene::current();
    Entity cat = s.find("Cat");
    frames(1);
    EXPECT_EQ(SurvivorGroup::SurvivorCount, 1);
    // The count is the group's children less its active animals: 3 - 2 = 1 before, 3 - 1 = 2 with
    // the cat off. The stray would lower it further if it were counted.
    cat.setActive(false);
    frames(1);
    EXPECT_EQ(SurvivorGroup::SurvivorCount, 2);
    cat.setActive(true);
    s.find("Dog").destroy();
    frames(1); // the dog is still a child until the frame ends, but no longer an animal
    EXPECT_EQ(SurvivorGroup::SurvivorCount, 2);
    frames(1);
    EXPECT_EQ(SurvivorGroup::SurvivorCount, 1);
}

TEST_F(Group, ExperienceIsSharedAmongMembersBelowTheTopLevel) {
    load("L", levelScene(member("A", 0, false, 1) + "," + member("B", 0, false, 2) + "," +
                             member("C", 0, false, 3),
                         10, 5));
    frames(1);
    // The 30 is split between A and B only, 15 each, since C is already at level 3, the top.
    SurvivorGroup::ExpPool = 30;
    frames(1);
    Entity g = Scene::current().find("SurvivorGroup");
    EXPECT_FLOAT_EQ(g.find("A").get<SurvivorAttributes>()->Exp, 15);
    EXPECT_FLOAT_EQ(g.find("B").get<SurvivorAttributes>()->Exp, 15);
    EXPECT_FLOAT_EQ(g.find("C").get<SurvivorAttributes>()->Exp, 0);
    g.find("A").get<SurvivorAttributes>()->Level = 3;
    g.find("B").get<SurvivorAttributes>()->Level = 3;
    SurvivorGroup::ExpPool = 12;
    frames(1);
    EXPECT_EQ(SurvivorGroup::ExpPool, 0); // nobody qualifies: lost
    EXPECT_FLOAT_EQ(g.find("A").get<SurvivorAttributes>()->Exp, 15);
}

TEST_F(Group, WeaponModeNeedsAmmunition) {
    load("L", levelScene(member("A", 0), 10, 0));
    Scene& s = Scene::current();
    Entity remote = s.find("SwitchWeaponRemote", true);
    frames(1);
    EXPECT_FALSE(remote.activeSelf()); // both hidden at the start
    // The frame is opened and run by hand so that the press falls inside it.
    Input::beginFrame();
    Input::press(Input::Secondary);
    Engine::frame(1.0f / 60);
    Input::release(Input::Secondary);
    EXPECT_FALSE(SurvivorGroup::IsRemote);
    // Calling Weapon directly switches without looking at ammunition; the check comes with the
    // next frame.
    s.find("SurvivorGroup").get<SurvivorGroup>()->Weapon();
    EXPECT_TRUE(SurvivorGroup::IsRemote);
    EXPECT_TRUE(remote.activeSelf());
    frames(1);
    EXPECT_FALSE(SurvivorGroup::IsRemote); // forced back for lack of ammunition
    EXPECT_TRUE(remote.activeSelf());      // the indicator keeps its state
    SurvivorGroup::AmmoCount = 5;
    Input::beginFrame();
    Input::press(Input::Secondary);
    Engine::frame(1.0f / 60);
    EXPECT_TRUE(SurvivorGroup::IsRemote);
}

TEST_F(Group, EmptyGroupEndsTheGameAndFreezes) {
    load("L", levelScene(member("A", 0), 10, 5));
    frames(1);
    Scene::current().find("A").destroy();
    // The destroyed member remains a child until its frame ends, so the empty group is first seen
    // in the second frame.
    frames(2);
    EXPECT_EQ(SurvivorGroup::SurvivorCount, 0);
    EXPECT_TRUE(GameControl::IsGameOver);
    EXPECT_EQ(text("PopulationText")->text, "0");
}

TEST_F(Group, SuppliesComeFromTheSceneOnlyAtTheRunsFirstLevel) {
    // These must be set before loading, since loading decides whether to take the scene's
    // supplies. Level 1 against an initial 0 is a later level, so 77 food carries over; with both
    // at 0 the scene's 10 replaces it.
    GameControl::Level = 1;
    GameControl::Level_initial = 0;
    SurvivorGroup::FoodCount = 77;
    SurvivorGroup::DeathCount = 4;
    load("L", levelScene(member("A", 0), 10, 5));
    EXPECT_EQ(SurvivorGroup::FoodCount, 77);
    EXPECT_EQ(SurvivorGroup::DeathCount, 4);
    GameControl::Level = 0;
    load("L2", levelScene(member("A", 0), 10, 5));
    EXPECT_EQ(SurvivorGroup::FoodCount, 10);
    EXPECT_EQ(SurvivorGroup::DeathCount, 4); // statistics are never reset by a new run
}

} // namespace
} // namespace sg::test
