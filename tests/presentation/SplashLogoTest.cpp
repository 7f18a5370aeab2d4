// The splash's display set-up: the system cursor goes and the best quality preset applies.
#include "game/GameTypes.h"
#include "platform/Content.h"
#include "platform/Engine.h"
#include "platform/Graphics.h"
#include "platform/Input.h"
#include "platform/Scene.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace sg::test {
namespace {

// Loads a scene holding just a Logo, runs one frame and checks that the cursor is hidden, both in
// the state Graphics keeps and in the call to the cursor backend, and that the quality level has
// changed.
TEST(SplashLogo, HidesTheSystemCursorAndAppliesTheBestPreset) {
    namespace fs = std::filesystem;
    registerGameTypes();
    Engine::reset();
    resetRunState();
    const fs::path dir = fs::temp_directory_path() / ("sg_logo_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "scenes");
    std::ofstream(dir / "scenes" / "S.json")
        << R"({"entities":[{"name":"Logo","components":[{"type":"Logo"}]}]})";
    Content::setRoot(dir);
    Content::clearCache();
    bool shown = true;
    Graphics::setCursorBackend([&](bool v) { shown = v; });
    // Cursor and quality start away from the expected result, shown and at level 1, so the checks
    // cannot pass unless something changed them.
    Graphics::setCursorVisible(true);
    Graphics::SetQualityLevel(1, false);
    Scene::current().loadSceneNow("S");
    Input::beginFrame();
    Engine::frame(1.0f / 60.0f);
    EXPECT_FALSE(shown);
    EXPECT_FALSE(Graphics::cursorVisible());
    EXPECT_EQ(Graphics::qualityLevel(), 5);
    // The cursor backend refers to a local variable, so it must not outlive this test.
    Graphics::reset();
    Engine::reset();
    fs::remove_all(dir);
}

} // namespace
} // namespace sg::test
