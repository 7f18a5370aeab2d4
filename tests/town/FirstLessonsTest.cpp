// The first lessons through a short first minute: each shows when its occasion comes, goes when
// the player has done it, and a data folder that has seen all of them shows none again.
#include "TownFixture.h"

#include "flow/CursorMode.h"
#include "flow/GroupFigures.h"
#include "persistence/SaveStore.h"
#include "platform/Rendering.h"
#include "platform/Time.h"
#include "platform/storage/Storage.h"
#include "presentation/Camera2DFollow.h"
#include "world/FirstHints.h"
#include "world/IndoorCreator.h"

namespace sg::test {
namespace {

const char* kScene = R"({"entities":[
  {"name":"UICamera","components":[{"type":"Camera","orthographicSize":3.6,"depth":1,"clear":false}]},
  {"name":"Cam","tag":"MainCamera","position":[0,0,-10],"components":[{"type":"Camera","orthographicSize":5}],
   "children":[{"name":"ExitPointer","position":[0,4,10],"components":[{"type":"Pointer"}]}]},
  {"name":"NextLevelAndSave","position":[0,100]},
  {"name":"Arrow","components":[{"type":"SpriteRenderer","sortingLayer":"UI"},{"type":"ExitArrow"}]},
  {"name":"Building","position":[60,0],"children":[{"name":"Door","components":[{"type":"IndoorPortal"}]}]},
  {"name":"Wild","tag":"WildSurvivor","position":[-60,0]},
  {"name":"Hints","components":[{"type":"FirstHints","Words":"Hints/Words",
     "EN":["lead","door","recruit","weapons","exit"],"CN":["L","D","R","W","E"]}],
   "children":[{"name":"Words","components":[{"type":"TextMesh"}]}]}]})";

class FirstLessons : public TownTest {
  protected:
    void SetUp() override {
        TownTest::SetUp();
        std::filesystem::create_directories(dir / "save");
        storage::setDataDir(dir / "save");
        Screen::setSize(1280, 720);
        start();
    }
    void TearDown() override {
        storage::resetDataDir();
        TownTest::TearDown();
    }
    void start() {
        CursorMode::_MouseType = MouseType::Game;
        Camera2DFollow::CameraPostion = {0, 0};
        load(kScene);
    }
    std::string shown() { return Scene::current().findPath("Hints/Words").get<TextMesh>()->text; }
    void wait(float seconds) {
        const double until = Time::timeExact() + seconds;
        while (Time::timeExact() < until)
            frames(1);
    }
    void put(const char* name, Vec2 at) { Scene::current().find(name).setPosition({at, 0}); }
};

TEST_F(FirstLessons, EachShowsOnItsOccasionAndGoesOnceDone) {
    frames(2);
    EXPECT_EQ(shown(), "L");
    Input::press(Input::Primary);
    wait(0.5f);
    EXPECT_EQ(shown(), "L"); // not yet held long enough
    wait(0.6f);
    Input::release(Input::Primary);
    frames(1);
    EXPECT_EQ(shown(), "W"); // nothing else applies here
    put("Building", {3, 1}); // its door takes a name of its own
    wait(1.0f);
    EXPECT_EQ(shown(), "W"); // a lesson stays a while before another takes its place
    wait(2.5f);
    EXPECT_EQ(shown(), "D");
    IndoorCreator::RoomsEntered = 1;
    frames(1);
    EXPECT_EQ(shown(), "W");
    put("Wild", {-3, 1});
    wait(3.5f);
    EXPECT_EQ(shown(), "R");
    GroupFigures::SurvivorCount += 1;
    frames(1);
    EXPECT_EQ(shown(), "W");
    Input::beginFrame(); // a right click: down within the frame
    Input::press(Input::Secondary);
    Engine::frame(1.0f / 60.0f);
    Input::release(Input::Secondary);
    frames(1);
    EXPECT_EQ(shown(), "E"); // the arrow shows the way: the exit is far off screen
    Camera2DFollow::CameraPostion = {0, 6};
    frames(1);
    EXPECT_EQ(shown(), "E");
    Camera2DFollow::CameraPostion = {0, 13};
    frames(1);
    EXPECT_EQ(shown(), "");

    // The same data folder later: nothing left to teach.
    start();
    frames(3);
    EXPECT_EQ(shown(), "");
    const FirstHints* h = Scene::current().find("Hints").get<FirstHints>();
    for (int i = 0; i < FirstHints::LessonCount; ++i)
        EXPECT_TRUE(h->done(i)) << FirstHints::lessonName(i);
}

TEST_F(FirstLessons, NoLessonWhileAMenuIsOpen) {
    frames(2);
    EXPECT_EQ(shown(), "L");
    CursorMode::_MouseType = MouseType::Function; // a menu is open
    frames(1);
    EXPECT_EQ(shown(), "");
    CursorMode::_MouseType = MouseType::Game;
    frames(1);
    EXPECT_EQ(shown(), "L");
}

// A record from another version: what this game knows is read, the rest is kept as it was.
TEST_F(FirstLessons, ARecordWithUnknownEntriesKeepsThem) {
    storage::writeFileAtomic(
        dir / "save" / "Hints.json",
        "eyJEb25lIjpbIkZ1dHVyZSIsNywiTGVhZCJdfQ=="); // {"Done":["Future",7,"Lead"]}
    start();
    frames(2);
    EXPECT_EQ(shown(), "W");
    Input::beginFrame();
    Input::press(Input::Secondary);
    Engine::frame(1.0f / 60.0f);
    Input::release(Input::Secondary);
    const Save_Hints saved = SaveStore::Load<Save_Hints>("Hints");
    EXPECT_EQ(saved.Done, (std::vector<std::string>{"Lead", "Weapons", "Future"}));
}

} // namespace
} // namespace sg::test
