#pragma once
// The command line and the headless runner.
#include <optional>
#include <string>
#include <vector>

namespace sg {

struct RunOptions {
    bool headless = false;
    std::optional<int> level;
    std::string scene;
    std::optional<long long> frames;
    std::optional<double> seconds;
    std::optional<unsigned long long> seed;
    std::string dataDir;
    std::string inputFile;
    std::vector<std::string> sets;
    std::vector<std::string> watches;
    std::string reportFile;
    std::string screenshot;
    std::string contentDir;
    bool help = false;
};

// Exit codes of the program.
enum ExitCode { ExitOk = 0, ExitFailure = 1, ExitBadArguments = 2, ExitContentError = 3 };

// Parses the arguments; on failure fills error with a message naming the argument.
std::optional<RunOptions> parseArguments(const std::vector<std::string>& args, std::string& error);
std::string usage();

// Runs without a window or sound at a fixed frame time of 1/60 s.
int runHeadless(const RunOptions& o);

} // namespace sg
