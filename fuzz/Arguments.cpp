// A command line: the input's lines are the arguments (after --headless), parsed as main()
// parses them and, when they parse, run headless for at most a few frames. Every file or
// folder an argument names is moved into this process's scratch folder, so an input can
// neither read nor write anything outside it; the names keep their last part, so two options
// can still name one file. The run must end with one of the documented exit statuses.
#include "QuickLevels.h"
#include "app/Runner.h"

#include <algorithm>
#include <cstdio>
#include <set>

namespace {

// The options whose value is a file or a folder.
const std::set<std::string> kPathOptions = {"--data-dir", "--input",      "--bot-record", "--trace",
                                            "--report",   "--screenshot", "--content"};

// The scratch name for a path: its last part, with nothing that could climb out.
std::string inScratch(const std::string& value) {
    using namespace sg;
    if (value.empty()) return value; // an empty value is refused by name
    std::string leaf = fuzz::fs::path(value).filename().string();
    if (leaf.empty() || leaf == "." || leaf == "..") leaf = "x";
    return (fuzz::kit().dir / "files" / leaf).string();
}

void prepareScratch() {
    using namespace sg;
    static bool done = false;
    if (done) return;
    done = true;
    const fuzz::fs::path files = fuzz::kit().dir / "files";
    fuzz::fs::create_directories(files / "data");
    fuzz::writeAll(files / "script", "0.5 hold 3 2\n1 release\n1.5 rclick\n2 press RoomDoor\n");
    fuzz::writeAll(files / "bad", "0x10 rclick\n");
    // "content" names the scratch copy of the shipped content.
    std::error_code ec;
    fuzz::fs::create_symlink(fuzz::kit().content, files / "content", ec);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace sg;
    fuzz::kit();
    prepareScratch();
    fuzz::quickLevels();
    std::vector<std::string> args{"--headless"};
    std::string cur;
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == '\n') {
            args.push_back(cur);
            cur.clear();
        } else {
            cur += char(data[i]);
        }
    }
    if (!cur.empty()) args.push_back(cur);
    if (args.size() > 64) return 0;
    for (size_t i = 1; i + 1 < args.size(); ++i)
        if (kPathOptions.count(args[i])) {
            args[i + 1] = inScratch(args[i + 1]);
            ++i;
        }

    std::string error;
    std::optional<RunOptions> o = parseArguments(args, error);
    if (!o) {
        if (error.empty()) {
            std::fprintf(stderr, "arguments refused without a message\n");
            std::abort();
        }
        return 0;
    }
    if (o->help) return 0;
    // The benchmark scenes hold tens of thousands of zombies: seconds a frame here, and no
    // command-line handling of their own.
    if (o->scene.rfind("Bench_", 0) == 0) return 0;
    // A few frames at most, and the same ones every time.
    o->frames = std::min<long long>(o->frames.value_or(3), 3);
    o->seconds.reset();
    if (!o->seed) o->seed = 1;
    if (o->dataDir.empty()) o->dataDir = (fuzz::kit().dir / "files" / "data").string();
    if (o->contentDir.empty()) o->contentDir = fuzz::kit().content.string();
    fuzz::fresh();
    const int rc = runHeadless(*o);
    Engine::reset();
    storage::setDataDir(fuzz::kit().data);
    if (rc != ExitOk && rc != ExitFailure && rc != ExitBadArguments && rc != ExitContentError) {
        std::fprintf(stderr, "exit status %d is none of the documented ones\n", rc);
        std::abort();
    }
    return 0;
}
