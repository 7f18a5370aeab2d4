#include "app/Desktop.h"
#include "app/Replay.h"
#include "app/Runner.h"
#include "platform/Application.h"
#include "platform/base/Heap.h"
#include "platform/base/Log.h"
#include "platform/storage/Storage.h"

#include <fmt/format.h>
#include <unistd.h>

#include <iostream>

namespace {
// Starts the game afresh in this process with these arguments (the window closes and opens
// again): the menu's replay, and the menu again after it. Returns only on failure.
void restart(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    std::string self = "stragglers";
    argv.push_back(self.data());
    std::vector<std::string> copy = args;
    for (std::string& a : copy)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    ::execv("/proc/self/exe", argv.data());
    sg::log::error("cannot start the game again: {}", std::strerror(errno));
}
} // namespace

int main(int argc, char** argv) {
    sg::heap::preferHugePages();
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    auto o = sg::parseArguments(args, error);
    if (!o) {
        std::cerr << "error: " << error << "\n" << sg::usage();
        return sg::ExitBadArguments;
    }
    if (o->help) {
        std::cout << sg::usage();
        return sg::ExitOk;
    }
    // What the player's own window and data folder are, for a restart.
    std::vector<std::string> keep;
    if (!o->dataDir.empty()) keep = {"--data-dir", o->dataDir};
    if (o->windowGiven) {
        keep.push_back("--window");
        keep.push_back(fmt::format("{}x{}", o->windowWidth, o->windowHeight));
    }
    // A replay is checked whole before anything opens: a damaged or foreign one is refused.
    std::optional<sg::Replay> replay;
    if (!o->replayFile.empty()) {
        replay = sg::Replay::load(o->replayFile,
                                  o->contentDir.empty() ? sg::contentDir() : o->contentDir,
                                  sg::assetDir(), error);
        if (!replay) {
            std::cerr << "error: --replay " << o->replayFile << ": " << error << "\n";
            return sg::ExitBadArguments;
        }
        replay->applyTo(*o);
        sg::Replay::playing = &*replay;
    }
    if (o->headless) return sg::runHeadless(*o);
    const int rc = sg::runWindowed(*o);
    if (replay && o->thenMenu) restart(keep);
    if (!replay && rc == sg::ExitOk && !sg::Application::replayRequested().empty()) {
        std::vector<std::string> next = {"--replay", sg::Application::replayRequested(),
                                         "--then-menu", "--data-dir",
                                         sg::storage::dataDir().string()};
        if (o->windowGiven) next.insert(next.end(), keep.end() - 2, keep.end());
        restart(next);
    }
    return rc;
}
