/*
 * Loads whole scenes from JSON, steps them frame by frame and checks the course of a run: the
 * pause menu, the saved level, the timed advert, the day count and the change between night and
 * day. Results are read in two places, from entities in the current scene and from static fields
 * such as GameControl::IsPause and DateFromGame::Day, which belong to no scene. The day and night
 * tests therefore set those fields after load and before the frame that is to use them. Times
 * given to until are points on the game clock, not durations.
 */
#include "GameFixture.h"

#include "flow/GameControl.h"
#include "persistence/SaveStore.h"
#include "platform/Advertising.h"
#include "platform/Rendering.h"
#include "presentation/DateFromGame.h"
#include "settings/FontControl.h"
#include "survivors/Mouse.h"

namespace sg::test {
namespace {

using RunControl = GameTest;

// beginFrame opens the input frame before the key goes down, so the press is in place when
// Engine::frame runs. Two calls make two separate presses, which is what opening and then closing
// the menu needs.
void escape() {
    Input::beginFrame();
    Input::pressEscape();
    Engine::frame(1.0f / 60);
}

TEST_F(RunControl, EscapeOpensAndClosesTheGameMenu) {
    load("L", levelScene(R"({"name":"A","components":[{"type":"Health"}]})", 10, 5));
    Scene& s = Scene::current();
    Entity menu = s.find("GameMenu", true), book = s.find("UI_Book", true);
    frames(1);
    escape();
    EXPECT_TRUE(menu.activeSelf());
    EXPECT_FALSE(book.activeSelf());
    EXPECT_EQ(Time::timeScale(), 0);
    EXPECT_EQ(Mouse::_MouseType, MouseType::Function);
    // The menu and the time scale are checked right after the escape frame, the pause flag only
    // after one more frame. Closing the menu below follows the same pattern.
    frames(1);
    EXPECT_TRUE(GameControl::IsPause);
    escape();
    EXPECT_FALSE(menu.activeSelf());
    EXPECT_FALSE(book.activeSelf()); // the help book is not shown again
    EXPECT_EQ(Time::timeScale(), 1);
    EXPECT_EQ(Mouse::_MouseType, MouseType::Game);
    frames(1);
    EXPECT_FALSE(GameControl::IsPause);
}

TEST_F(RunControl, EscapeDoesNothingInAPeacefulSceneOrAfterGameOver) {
    load(
        "M",
        R"({"entities":[{"name":"GameControl","components":[{"type":"GameControl","_IsPeaceful":true,"GameMenu":"Menu"}]},
                               {"name":"Menu","active":false}]})");
    escape();
    // The second argument of find lets it return entities that are switched off, as Menu is here.
    EXPECT_FALSE(Scene::current().find("Menu", true).activeSelf());
    EXPECT_EQ(Mouse::_MouseType, MouseType::Function);
    EXPECT_EQ(GameControl::Level, 0); // a fresh installation shows level 0

    load("L", levelScene("", 10, 5)); // an empty group ends the game at once
    frames(2);
    ASSERT_TRUE(GameControl::IsGameOver);
    // With the game over, both ways to the menu are tried: the key, and a direct call of
    // GamePause.
    escape();
    Scene::current().find("GameControl").get<GameControl>()->GamePause();
    EXPECT_FALSE(Scene::current().find("GameMenu", true).activeSelf());
    EXPECT_EQ(Mouse::_MouseType, MouseType::Function);
}

TEST_F(RunControl, PeacefulSceneReadsTheSavedLevel) {
    // The record has to be saved before load, because the level is checked with no frame run in
    // between.
    Save_GameControl rec;
    rec.Level = 3;
    SaveStore::Save(&rec, "GameControl");
    load(
        "M",
        R"({"entities":[{"name":"GameControl","components":[{"type":"GameControl","_IsPeaceful":true}]}]})");
    EXPECT_EQ(GameControl::Level, 3);
    EXPECT_TRUE(GameControl::IsPeaceful);
}

TEST_F(RunControl, OnlyTheFirstTimedAdvertComponentLivesAndKeepsItsInterval) {
    const std::string scene =
        R"({"entities":[{"name":"Ads","components":[{"type":"TimeGame","TargetTime":2}]}]})";
    load("A", scene);
    // Emptied after the first load, so that the count at the end covers only requests made from
    // here on.
    Advertising::clear();
    until(1.5f);
    load("B", scene);
    frames(2);
    EXPECT_EQ(Scene::current().findComponents<TimeGame>().size(), 1u);
    // The first component started at about 0 s and is due at 2 s. Had the one from scene B taken
    // over at 1.5 s, its request would come at 3.5 s and the list would still be empty at 2.1 s.
    until(2.1f);
    EXPECT_EQ(Advertising::requests().size(), 1u); // due 2 s after the first start
}

TEST_F(RunControl, AfterASceneSwitchTheNewControllerPausesAndTheTimedAdvertStandsAlone) {
    // The text starts with a comma because levelScene appends it to the entities it already has.
    // An interval of 300 s keeps the advert from falling due during the test.
    const std::string ads =
        R"(,{"name":"TimeGame","components":[{"type":"TimeGame","TargetTime":300}]})";
    load("L0", levelScene(R"({"name":"A","components":[{"type":"Health"}]})", 10, 5, ads));
    frames(1);
    load("L1", levelScene(R"({"name":"A","components":[{"type":"Health"}]})", 10, 5, ads));
    frames(1);
    Scene& s = Scene::current();
    EXPECT_EQ(s.findComponents<GameControl>().size(), 1u);
    EXPECT_EQ(s.findComponents<TimeGame>().size(), 1u);
    escape();
    EXPECT_TRUE(s.find("GameMenu", true).activeSelf());
    EXPECT_EQ(Time::timeScale(), 0);

    // Sharing an entity would carry the run controller into the next scene.
    EXPECT_THROW(load("Bad", R"({"entities":[{"name":"GameControl","components":[
                     {"type":"GameControl"},{"type":"TimeGame"}]}]})"),
                 ContentError);
}

TEST_F(RunControl, DawnCountsOneDayPerSecondAndWeeksFollowDays) {
    load("L", levelScene(R"({"name":"A","components":[{"type":"Health"}]})", 100, 5));
    DateFromGame::Day = 1;
    frames(1);
    auto* d = Scene::current().find("Cam").get<DateFromGame>();
    until(5);
    // Counted at 5 s, which makes it day 2. The call at 5.5 s comes within the same second and
    // adds nothing; the one at 6.6 s is 1.6 s after the counted one and gives day 3.
    d->InDay();
    until(5.5f);
    d->InDay();
    EXPECT_EQ(DateFromGame::Day, 2);
    until(6.6f);
    d->InDay();
    EXPECT_EQ(DateFromGame::Day, 3);
    struct W {
        int day, week;
    };
    FontControl::_LanguageType = LanguageType::EN;
    // The pairs lie on both sides of each change of week. The week is the day divided by 7,
    // rounded down, plus 1: day 13 gives 1 + 1 = 2, day 14 gives 2 + 1 = 3.
    for (W w : {W{6, 1}, W{7, 2}, W{13, 2}, W{14, 3}, W{20, 3}, W{21, 4}}) {
        DateFromGame::Day = w.day;
        frames(1);
        EXPECT_EQ(DateFromGame::Week, w.week) << w.day;
        EXPECT_EQ(Scene::current().find("DayText").get<TextMesh>()->text,
                  "Day " + std::to_string(w.day));
    }
    FontControl::_LanguageType = LanguageType::Null; // no choice made: Chinese
    DateFromGame::Day = 22;
    frames(1);
    EXPECT_EQ(Scene::current().find("DayText").get<TextMesh>()->text, "\u7b2c22\u5929");
    // The guard runs on game time: frozen at time scale 0.
    Time::setTimeScale(0);
    // The day is read after this call, so it makes no difference whether the call itself counts.
    // What matters is that 120 frames without game time do not let the next call through.
    d->InDay();
    int day = DateFromGame::Day;
    frames(120);
    d->InDay();
    EXPECT_EQ(DateFromGame::Day, day);
}

TEST_F(RunControl, NightCuesAndNightSprites) {
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // scene can ask for the template.
    std::ofstream(dir / "templates" / "Cue.json") << R"({"name":"Cue"})";
    load(
        "L",
        levelScene(
            R"({"name":"A","components":[{"type":"Health"}]})", 100, 5,
            R"(,{"name":"Head","components":[{"type":"SpriteRenderer","sprite":"day"},{"type":"NightChange","NightSprite":"night"}]},
                            {"name":"Clock","components":[{"type":"DateFromGame","DayAudio":"Cue","NightAudio":"Cue"}]})"));
    DateFromGame::IsNight = true; // the level begins at night: no cue in the first frame
    frames(1);
    auto* sr = Scene::current().find("Head").get<SpriteRenderer>();
    EXPECT_EQ(sr->sprite, "night");
    EXPECT_FALSE(Scene::current().find("Cue"));
    // Clock is a DateFromGame beside the one on Cam, and it is the one that names the cues.
    // Morning brings back the sprite Head was loaded with and leaves a Cue entity in the scene.
    Scene::current().find("Clock").get<DateFromGame>()->InDay();
    frames(1);
    EXPECT_EQ(sr->sprite, "day");
    EXPECT_TRUE(Scene::current().find("Cue"));
}

} // namespace
} // namespace sg::test
