#pragma once
// A scratch folder per test, named after its suite and itself, made before and removed after.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace sg::test {

class ScratchTest : public ::testing::Test {
  protected:
    std::filesystem::path dir;
    void SetUp() override {
        const auto* t = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = "sg_" + std::string(t->test_suite_name()) + "_" +
                           std::to_string(::getpid()) + "_" + t->name();
        for (char& c : name)
            if (c == '/') c = '_'; // parameterised tests' names
        dir = std::filesystem::temp_directory_path() / name;
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    void TearDown() override {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    static void writeFile(const std::filesystem::path& p, const std::string& text) {
        std::ofstream(p) << text;
    }
};

} // namespace sg::test
