#pragma once
// A scratch folder per test for data folders to live in, and the data-folder choice restored
// afterwards.
#include "../common/Scratch.h"
#include "platform/storage/Storage.h"

#include <algorithm>
#include <string>
#include <vector>

namespace sg::test {

class StorageScratch : public ScratchTest {
  protected:
    std::filesystem::path root; // the scratch folder
    void SetUp() override {
        ScratchTest::SetUp();
        root = dir;
    }
    void TearDown() override {
        storage::resetDataDir();
        ScratchTest::TearDown();
    }
    // The names in the scratch folder, sorted.
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const auto& e : std::filesystem::directory_iterator(root))
            out.push_back(e.path().filename());
        std::sort(out.begin(), out.end());
        return out;
    }
};

} // namespace sg::test
