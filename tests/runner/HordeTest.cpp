// The horde as a player meets it: from the menu's button, through waves that grow, to the best
// scores that a later launch reads from the same data folder.
#include "HeadlessRun.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

using sg::headless::Outcome;

class Horde : public sg::headless::HeadlessRun {};

// A group that runs out of food falls in its second day, whatever it killed.
const std::string kStarving = "--scene Horde --seed 1 --seconds 200 "
                              "--set \"SurvivorGroup:SurvivorGroup.Food=20\"";

TEST_F(Horde, TheMenuButtonStartsAFreshHordeAndLeavesTheRoadsSaveAlone) {
    writeFile(dir / "data" / "GameControl.json", "eyJMZXZlbCI6M30="); // {"Level":3}
    writeFile(dir / "in.txt", "4 press UI/MenuPanel/Horde\n");
    Outcome r = run("--seconds 8 --seed 1 --input '" + (dir / "in.txt").string() + "'");
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(r.report["scenes"], nlohmann::json::parse(R"(["Splash","MainScene","Horde"])"));
    EXPECT_FALSE(r.report["is_peaceful"]);
    EXPECT_EQ(r.report["day"], 1);
    EXPECT_EQ(r.report["horde"]["wave"], 1);
    EXPECT_EQ(r.report["horde"]["cap"], 12);
    EXPECT_FALSE(r.report["horde"]["over"]);

    // Falling in the horde scores the horde only: the saved road run is still there.
    Outcome fell = run(kStarving);
    ASSERT_EQ(fell.status, 0) << fell.output;
    EXPECT_TRUE(fell.report["is_game_over"]);
    EXPECT_EQ(fell.report["saved"]["GameControl"]["Level"], 3);
    EXPECT_EQ(fell.report["panels"],
              nlohmann::json::parse(R"(["CounterPanel","Dim","HordeOver"])"));

    // The panel's "Try again" starts another horde, fresh, with the first one scored.
    writeFile(dir / "again.txt", "3 press UI/HordeOver/Again\n");
    Outcome again = run("--scene Horde --seed 1 --seconds 6 --set "
                        "\"SurvivorGroup:SurvivorGroup.Food=0\" --input '" +
                        (dir / "again.txt").string() + "'");
    ASSERT_EQ(again.status, 0) << again.output;
    EXPECT_EQ(again.report["scenes"], nlohmann::json::parse(R"(["Horde","Horde"])"));
    EXPECT_FALSE(again.report["horde"]["over"]);
    EXPECT_FALSE(again.report["is_game_over"]);
    EXPECT_EQ(again.report["horde"]["runs"], 2);
    EXPECT_EQ(again.output.find("[error]"), std::string::npos) << again.output;
}

// A group that neither starves nor falls: the horde's growth is seen over days.
std::string standing() {
    std::string s = " --set \"SurvivorGroup:SurvivorGroup.Food=100000\"";
    for (const char* m : {"Survivor_1", "Survivor_2", "Survivor_3"})
        for (const char* f : {"SurvivorAttributes.Health", "Health.MaxHealth", "Health.Value"})
            s += std::string(" --set \"SurvivorGroup/") + m + ":" + f + "=1000000\"";
    return s;
}

TEST_F(Horde, WavesGrowEveryDayAndSpreadTheHordeOut) {
    struct Case {
        int seconds;
        int wave, cap;
    } cases[] = {{60, 1, 12}, {130, 2, 16}, {370, 4, 29}};
    for (const Case& c : cases) {
        Outcome r =
            run("--scene Horde --seed 2 --seconds " + std::to_string(c.seconds) + standing());
        ASSERT_EQ(r.status, 0) << r.output;
        EXPECT_EQ(r.report["horde"]["wave"], c.wave) << c.seconds;
        EXPECT_EQ(r.report["horde"]["cap"], c.cap) << c.seconds;
        EXPECT_EQ(r.report["day"], c.wave) << c.seconds;
    }
    // A horde of thousands patrols a wide ground and is kept at its cap: the spawner's pace
    // follows the cap.
    Outcome big = run("--scene Horde --seed 2 --seconds 110 --set "
                      "\"Horde:HordeMode.FirstCap=3000\" --set "
                      "\"Horde:HordeMode.FirstResultTime=0\"" +
                      standing());
    ASSERT_EQ(big.status, 0) << big.output;
    EXPECT_EQ(big.report["horde"]["cap"], 3000);
    EXPECT_EQ(big.report["horde"]["move_range"], 31); // sqrt(3000 / pi), one zombie a unit
    EXPECT_GE(big.report["horde"]["alive"].get<int>(), 3000);
    EXPECT_FALSE(big.report["horde"]["over"]);
}

TEST_F(Horde, BestScoresOutliveTheProcessAndADamagedRecordStartsAfresh) {
    Outcome first = run(kStarving);
    ASSERT_EQ(first.status, 0) << first.output;
    const nlohmann::json& h = first.report["horde"];
    ASSERT_TRUE(h["over"]);
    EXPECT_EQ(h["days"], 2);
    EXPECT_GT(h["kills"].get<int>(), 0);
    EXPECT_TRUE(h["new_best"]);
    EXPECT_EQ(h["best_days"], h["days"]);
    EXPECT_EQ(h["best_kills"], h["kills"]);

    // A second process reads the same data folder.
    Outcome later = run("--scene Horde --frames 5");
    EXPECT_EQ(later.report["horde"]["best_days"], h["days"]);
    EXPECT_EQ(later.report["horde"]["best_kills"], h["kills"]);
    EXPECT_EQ(later.report["horde"]["runs"], 1);

    // A worse run keeps the best scores and counts itself.
    Outcome worse = run("--scene Horde --seed 1 --seconds 5 "
                        "--set \"SurvivorGroup:SurvivorGroup.Food=0\"");
    EXPECT_TRUE(worse.report["horde"]["over"]);
    EXPECT_EQ(worse.report["horde"]["days"], 1);
    EXPECT_FALSE(worse.report["horde"]["new_best"]);
    EXPECT_EQ(worse.report["horde"]["best_days"], h["days"]);
    EXPECT_EQ(worse.report["horde"]["best_kills"], h["kills"]);
    EXPECT_EQ(worse.report["horde"]["runs"], 2);

    // Damaged files: each reads as a fresh record, the log says so, and the next fall scores
    // against nothing.
    for (const char* damaged : {"%%% not base64 %%%", "eyJCZXN0RGF5cyI6LTR9" /* {"BestDays":-4} */,
                                "bm90IGpzb24=" /* not json */}) {
        writeFile(dir / "data" / "HordeBest.json", damaged);
        Outcome r = run("--scene Horde --seed 1 --seconds 5 "
                        "--set \"SurvivorGroup:SurvivorGroup.Food=0\"");
        ASSERT_EQ(r.status, 0) << r.output;
        EXPECT_NE(r.output.find("HordeBest"), std::string::npos) << damaged << "\n" << r.output;
        EXPECT_EQ(r.report["horde"]["best_days"], 1) << damaged;
        EXPECT_EQ(r.report["horde"]["runs"], 1) << damaged;
        EXPECT_TRUE(r.report["horde"]["new_best"]) << damaged;
    }
}

} // namespace
