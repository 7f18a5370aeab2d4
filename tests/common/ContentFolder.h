#pragma once
// A fresh engine reading its content from the test's scratch folder, where the test writes the
// scenes and templates it needs.
#include "Scratch.h"
#include "platform/Content.h"
#include "platform/Engine.h"
#include "platform/Scene.h"

#include <string>

namespace sg::test {

class ContentFolderTest : public ScratchTest {
  protected:
    void SetUp() override {
        Engine::reset();
        ScratchTest::SetUp();
        for (const char* d : {"scenes", "templates", "animations"})
            std::filesystem::create_directories(dir / d);
        Content::setRoot(dir);
    }
    void TearDown() override {
        Engine::reset();
        ScratchTest::TearDown();
    }
    // A content file, read afresh from then on.
    void write(const std::string& rel, const std::string& text) {
        writeFile(dir / rel, text);
        Content::clearCache();
    }
    void loadScene(const std::string& name, const std::string& json) {
        write("scenes/" + name + ".json", json);
        Scene::current().loadSceneNow(name);
    }
};

} // namespace sg::test
