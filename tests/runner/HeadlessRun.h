// The real binary run headless on a test's own scratch folder, as the runner tests use it.
#pragma once
#include "../common/Command.h"
#include "../common/Scratch.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace sg::headless {

namespace fs = std::filesystem;

struct Outcome {
    int status = -1;
    std::string output;
    nlohmann::json report; // null when the run wrote none, or none that reads as JSON
};

// A scratch folder per test with a data folder in it.
class HeadlessRun : public test::ScratchTest {
  protected:
    void SetUp() override {
        ScratchTest::SetUp();
        fs::create_directories(dir / "data");
    }

    // The game headless on this test's data folder, what it printed, its exit status and,
    // unless asked not to, its report.
    Outcome run(const std::string& args, bool wantReport = true) {
        const fs::path report = dir / "report.json";
        fs::remove(report);
        std::string cmd = std::string(SG_BINARY_DIR) + "/stragglers --headless --data-dir '" +
                          (dir / "data").string() + "' " + args;
        if (wantReport) cmd += " --report '" + report.string() + "'";
        cmd += " 2>&1";
        Outcome r;
        const test::Captured c = test::runCommand(cmd);
        r.output = c.output;
        r.status = c.status;
        if (wantReport && fs::exists(report)) {
            std::ifstream in(report);
            r.report = nlohmann::json::parse(in, nullptr, false);
            if (r.report.is_discarded()) r.report = nullptr;
        }
        return r;
    }
};

} // namespace sg::headless
