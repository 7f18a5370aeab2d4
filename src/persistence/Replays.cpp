/*
 * Picks the newest replay by one scan for the greatest file name; file times play no part.
 */
#include "persistence/Replays.h"

#include "platform/storage/Storage.h"

namespace sg {

namespace fs = std::filesystem;

fs::path replayFolder() {
    return storage::dataDir() / "replays";
}

std::optional<fs::path> latestReplay() {
    // With no folder yet, ec is set instead of an exception thrown, and the result is empty.
    std::error_code ec;
    std::optional<fs::path> best;
    for (auto it = fs::directory_iterator(replayFolder(), ec);
         !ec && it != fs::directory_iterator(); it.increment(ec))
        if (it->path().extension() == ".replay" && it->is_regular_file(ec) &&
            (!best || it->path().filename() > best->filename()))
            best = it->path();
    return best;
}

} // namespace sg
