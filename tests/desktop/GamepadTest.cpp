// A game controller as SDL hands it over, played through a virtual one: the pad's events go
// through the same input layer and pointer as a real pad's, into the real game content.
#include "platform/sdl/Gamepad.h"
#include "flow/GameControl.h"
#include "flow/LevelStart.h"
#include "game/GameTypes.h"
#include "game/PointerDriver.h"
#include "platform/Content.h"
#include "platform/Engine.h"
#include "platform/Input.h"
#include "platform/Random.h"
#include "platform/Scene.h"
#include "platform/Time.h"
#include "platform/storage/Storage.h"
#include "survivors/SurvivorGroup.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace sg {
namespace {

namespace fs = std::filesystem;

class Pad : public ::testing::Test {
  protected:
    fs::path dir;
    SDL_Joystick* joystick = nullptr;
    int index = -1;

    void SetUp() override {
        std::string why;
        if (!Gamepad::open(why)) GTEST_SKIP() << why;
        registerGameTypes();
        Engine::reset();
        resetRunState();
        Random::seed(1);
        dir = fs::temp_directory_path() / ("sg_pad_" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        Content::setRoot(SG_CONTENT_DIR);
        storage::setDataDir(dir);
        if (std::string no = plugIn(); !no.empty()) GTEST_SKIP() << no;
    }
    void TearDown() override {
        if (!Gamepad::isOpen()) return;
        unplug();
        Engine::reset();
        Gamepad::close();
        storage::resetDataDir();
        fs::remove_all(dir);
    }
    // A pad with the standard layout: every button and axis SDL's controller layer names.
    // Empty, or why there is none (an SDL built without virtual joysticks).
    std::string plugIn() {
        SDL_VirtualJoystickDesc d{};
        d.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        d.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        d.naxes = SDL_CONTROLLER_AXIS_MAX;
        d.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        d.name = "Stragglers test pad";
        index = SDL_JoystickAttachVirtualEx(&d);
        if (index < 0) return std::string("no virtual joystick: ") + SDL_GetError();
        joystick = SDL_JoystickOpen(index);
        if (!joystick) return std::string("cannot open the virtual joystick: ") + SDL_GetError();
        Gamepad::pump();
        EXPECT_EQ(Gamepad::connected(), 1);
        return {};
    }
    void unplug() {
        if (!joystick) return;
        SDL_JoystickClose(joystick);
        SDL_JoystickDetachVirtual(index);
        joystick = nullptr;
        Gamepad::pump();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            Input::beginFrame();
            Gamepad::pump();
            PointerDriver::frame();
            Engine::frame(1.0f / 60.0f);
        }
    }
    void button(SDL_GameControllerButton b, bool down) {
        SDL_JoystickSetVirtualButton(joystick, b, down ? 1 : 0);
    }
    // A press as a player makes one: held for a few frames.
    void tap(SDL_GameControllerButton b) {
        button(b, true);
        frames(3);
        button(b, false);
        frames(3);
    }
    void stick(float x, float y) {
        SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_LEFTX, Sint16(x * 32767));
        SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_LEFTY, Sint16(-y * 32767));
    }
    void startLevel0() { Scene::current().loadSceneNow(LevelStart::Prepare(0, true, true)); }
    float groupX() {
        Entity g = Scene::current().find("SurvivorGroup");
        float sum = 0;
        int n = 0;
        for (Entity m : g.children()) {
            sum += m.position().x;
            ++n;
        }
        return n ? sum / float(n) : 0;
    }
};

TEST_F(Pad, TheStickWalksTheGroupAndLettingGoOrUnpluggingEndsIt) {
    startLevel0();
    frames(30);
    EXPECT_NEAR(groupX(), 0, 0.3f);
    stick(1, 0);
    frames(120);
    EXPECT_GT(groupX(), 3.0f);
    EXPECT_EQ(Input::lead(), Input::Device::Gamepad);
    EXPECT_TRUE(Input::button(Input::Primary)); // the stick holds the button as a hand would
    stick(0, 0);
    frames(2);
    EXPECT_FALSE(Input::button(Input::Primary));

    // Pulled out mid-walk: nothing stays held, and a pad plugged in again is taken.
    stick(-1, 0);
    frames(10);
    ASSERT_TRUE(Input::button(Input::Primary));
    unplug();
    frames(2);
    EXPECT_EQ(Gamepad::connected(), 0);
    EXPECT_FALSE(Input::button(Input::Primary));
    EXPECT_EQ(Input::stick().x, 0);
    ASSERT_EQ(plugIn(), "");
    EXPECT_EQ(Gamepad::connected(), 1);
    stick(-1, 0);
    frames(10);
    EXPECT_TRUE(Input::button(Input::Primary));
}

TEST_F(Pad, TheWeaponButtonSwitchesModeAndStartPauses) {
    startLevel0();
    frames(10);
    const bool before = SurvivorGroup::IsRemote;
    tap(SDL_CONTROLLER_BUTTON_X);
    EXPECT_NE(SurvivorGroup::IsRemote, before);
    tap(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER);
    EXPECT_EQ(SurvivorGroup::IsRemote, before);

    tap(SDL_CONTROLLER_BUTTON_START);
    EXPECT_TRUE(GameControl::IsPause);
    EXPECT_EQ(Time::timeScale(), 0.0f);
    // The game menu's first button is highlighted: B goes back to the game, as Escape does.
    EXPECT_EQ(PointerDriver::focus().name(), "Return");
    tap(SDL_CONTROLLER_BUTTON_B);
    EXPECT_FALSE(GameControl::IsPause);
    tap(SDL_CONTROLLER_BUTTON_START);
    tap(SDL_CONTROLLER_BUTTON_START);
    EXPECT_FALSE(GameControl::IsPause);
}

// From the main menu to level 0 with the d-pad and A: down to Horde and Options and back up
// to Start (the grey Continue is passed over), Start, then the story page.
TEST_F(Pad, TheMenuIsPlayedToTheFirstLevelWithThePadAlone) {
    Scene::current().loadSceneNow("MainScene");
    frames(30);
    tap(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    EXPECT_EQ(PointerDriver::focus().name(), "Horde");
    tap(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    EXPECT_EQ(PointerDriver::focus().name(), "Option");
    tap(SDL_CONTROLLER_BUTTON_DPAD_UP);
    tap(SDL_CONTROLLER_BUTTON_DPAD_UP);
    EXPECT_EQ(PointerDriver::focus().name(), "Start");
    tap(SDL_CONTROLLER_BUTTON_A);
    for (int i = 0; i < 600 && Scene::current().name() != "Story"; ++i)
        frames(1);
    ASSERT_EQ(Scene::current().name(), "Story");
    for (int i = 0; i < 40 && Scene::current().name() == "Story"; ++i) {
        tap(SDL_CONTROLLER_BUTTON_A);
        frames(30);
    }
    EXPECT_EQ(Scene::current().name(), "Level_0");
}

} // namespace
} // namespace sg
