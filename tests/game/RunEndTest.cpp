/*
 * Checks what the player sees when a run is over: a panel that opens one second after
 * GameControl::IsGameOver is set, and a page that copies the run's counters into text labels. Both
 * scenes are small JSON texts without a survivor group, so the tests set the static flag and
 * counters themselves.
 */
#include "GameFixture.h"

#include "flow/GameControl.h"
#include "flow/GameOverUI.h"
#include "flow/GroupFigures.h"
#include "platform/Rendering.h"
#include "presentation/DateFromGame.h"

namespace sg::test {
namespace {

class RunEnd : public GameTest {
  protected:
    static Entity find(const char* n) { return Scene::current().find(n, true); }
};

TEST_F(RunEnd, TheGameOverPanelComesOneSecondLateAndOnce) {
    load("L", R"({"entities":[{"name":"Panel","active":false},
        {"name":"Over","components":[{"type":"GameOverUI","ui":"Panel"}]}]})");
    frames(2);
    EXPECT_FALSE(find("Panel").activeSelf());
    GameControl::IsGameOver = true;
    // until takes a point in time, so the moment of the game over is kept as the base for the
    // checks just before and just after one second.
    const float at = Time::time();
    until(at + 0.9f);
    EXPECT_FALSE(find("Panel").activeSelf());
    until(at + 1.1f);
    EXPECT_TRUE(find("Panel").activeSelf());
    // Closed again (a button leaving it), it is not asked for a second time in this scene.
    find("Panel").setActive(false);
    until(at + 3);
    EXPECT_FALSE(find("Panel").activeSelf());
}

TEST_F(RunEnd, TheStatisticsPageShowsTheRunsFiveNumbers) {
    // Five different values, so that two counters shown in each other's label would be noticed.
    DateFromGame::Day = 12;
    GroupFigures::SurvivorCount = 5;
    GroupFigures::DeathCount = 3;
    GroupFigures::KillZombieCount = 240;
    GroupFigures::KillBossCount = 2;
    auto label = [](const char* n) {
        return std::string(R"({"name":")") + n + R"(","components":[{"type":"TextMesh"}]})";
    };
    load("S", "{\"entities\":[" + label("D") + "," + label("S") + "," + label("X") + "," +
                  label("K") + "," + label("B") +
                  R"(,{"name":"Page","components":[{"type":"Statistics","DaysCount":"D",
                     "SurvivorCount":"S","DeathCount":"X","KillZombieCount":"K",
                     "KillBossCount":"B"}]}]})");
    frames(1);
    std::vector<std::string> shown;
    for (const char* n : {"D", "S", "X", "K", "B"})
        shown.push_back(find(n).get<TextMesh>()->text);
    // The order follows the labels in the loop above, where X holds the deaths.
    EXPECT_EQ(shown, (std::vector<std::string>{"12", "5", "3", "240", "2"}));
}

} // namespace
} // namespace sg::test
