// The day dial and the day-night animation as authored: the dial's pointer stands in the sun's
// half exactly while the game says it is day, and in the moon's half while it says night.
#include "game/GameTypes.h"
#include "platform/Content.h"
#include "platform/Engine.h"
#include "platform/Input.h"
#include "platform/Scene.h"
#include "platform/Time.h"
#include "presentation/DateFromGame.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>

namespace sg::test {
namespace {

namespace fs = std::filesystem;

class DayDial : public ::testing::Test {
  protected:
    fs::path dir;
    void SetUp() override {
        registerGameTypes();
        Engine::reset();
        resetRunState();
        dir = fs::temp_directory_path() / ("sg_dial_" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir / "scenes");
        fs::create_directories(dir / "animations");
        for (const char* a : {"DayNight.json", "DayDial.json"})
            fs::copy_file(fs::path(SG_CONTENT_DIR) / "animations" / a, dir / "animations" / a);
        std::ofstream(dir / "scenes" / "S.json") << R"({"entities":[
          {"name":"Cam","tag":"MainCamera","components":[{"type":"Camera"},
            {"type":"Animator","controller":"DayNight"},{"type":"DateFromGame"}]},
          {"name":"UI_DayAndNight","components":[{"type":"Animator","controller":"DayDial"}],
           "children":[{"name":"Pointer"},{"name":"DayText","components":[{"type":"TextMesh"}]}]}]})";
        Content::setRoot(dir);
        Content::clearCache();
        DateFromGame::Day = 1;
        Scene::current().loadSceneNow("S");
    }
    void TearDown() override {
        Engine::reset();
        fs::remove_all(dir);
    }
    void until(double t) {
        while (Time::timeExact() < t) {
            Input::beginFrame();
            Engine::frame(1.0f / 60.0f);
        }
    }
    // The pointer points up from the dial's centre at rotation 0; up is the sun's half.
    bool pointsAtSun() {
        const float r = Scene::current().find("UI_DayAndNight").find("Pointer").rotation();
        return std::cos(r * 3.14159265f / 180) > 0;
    }
};

TEST_F(DayDial, ThePointerIsInTheSunsHalfByDayAndTheMoonsByNight) {
    struct Case {
        double at;
        bool night;
    };
    // Through two days: early morning, late afternoon, either side of nightfall and of dawn.
    for (Case c :
         {Case{2, false}, Case{58, false}, Case{70, false}, Case{74, true}, Case{100, true},
          Case{118, true}, Case{123, false}, Case{178, false}, Case{220, true}}) {
        until(c.at);
        EXPECT_EQ(DateFromGame::IsNight, c.night) << c.at;
        EXPECT_EQ(pointsAtSun(), !c.night) << c.at;
    }
    EXPECT_EQ(DateFromGame::Day, 2);
}

} // namespace
} // namespace sg::test
