#pragma once
// A fresh game (every game type, the run state, a seeded generator) in a scratch content folder
// with its own save folder, run a frame at a time as the front ends run it.
#include "ContentFolder.h"
#include "game/GameTypes.h"
#include "platform/Input.h"
#include "platform/Random.h"
#include "platform/Time.h"
#include "platform/storage/Storage.h"

#include <cstdint>

namespace sg::test {

class GameContentTest : public ContentFolderTest {
  protected:
    void SetUp() override {
        registerGameTypes();
        ContentFolderTest::SetUp();
        resetRunState();
        Random::seed(1);
        std::filesystem::create_directories(dir / "save");
        storage::setDataDir(dir / "save");
    }
    void TearDown() override {
        ContentFolderTest::TearDown();
        resetRunState();
        storage::resetDataDir();
    }
    // The game's own templates, animations and physics layers in place of the folder's; the
    // templates one by one, so that a test can add its own beside them.
    void linkShippedContent() {
        const std::filesystem::path real = SG_CONTENT_DIR;
        std::filesystem::remove(dir / "animations");
        for (const char* shared : {"animations", "physics.json"})
            std::filesystem::create_symlink(real / shared, dir / shared);
        for (const auto& f : std::filesystem::directory_iterator(real / "templates"))
            std::filesystem::create_symlink(f.path(), dir / "templates" / f.path().filename());
        Content::clearCache();
    }
    static void frames(int n, float dt = 1.0f / 60.0f) {
        for (int i = 0; i < n; ++i) {
            Input::beginFrame();
            Engine::frame(dt);
        }
    }
    // Runs until game time passes t.
    static void until(float t) {
        while (Time::time() < t)
            frames(1);
    }
};

} // namespace sg::test
