#pragma once
// Where the replays of past runs are kept: the data folder's replays/, one file a run, named
// so that they sort oldest first.
#include <filesystem>
#include <optional>

namespace sg {

std::filesystem::path replayFolder();
// The newest replay kept, if any.
std::optional<std::filesystem::path> latestReplay();

} // namespace sg
