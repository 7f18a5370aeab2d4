#pragma once
// The per-user data folder that survives between launches, and whole-file I/O in it.
// Writes replace a file in one step, so a crash or a full disk never leaves half a save.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace sg::storage {

// The data folder, created when missing. Chosen once: an explicit setDataDir() wins, then
// $STRAGGLERS_DATA_DIR, then $XDG_DATA_HOME/stragglers, then $HOME/.local/share/stragglers.
// When it is chosen, what an interrupted write left behind (a process killed while it wrote)
// is cleaned up, unless the process that made it still runs: temporary files are removed, and
// a writeFilesTogether cut short is finished when it got as far as its commit, else undone.
std::filesystem::path dataDir();
// Overrides the folder (the runner's --data-dir, tests). Relative paths are made absolute now.
void setDataDir(std::filesystem::path dir);
// Forgets the override and the cached choice; the next dataDir() looks at the environment again.
void resetDataDir();

// The whole content of a regular file; nullopt when it is missing or cannot be read. Anything
// else at the path (a folder, a pipe, a device) is refused without waiting on it.
std::optional<std::string> readFile(const std::filesystem::path& file);
// The same with a limit: nullopt when the file holds more than maxBytes. why (when given) says
// what went wrong in a few words.
std::optional<std::string> readRegularFile(const std::filesystem::path& file, size_t maxBytes,
                                           std::string* why = nullptr);
// The largest file readFile takes.
inline constexpr size_t kMaxFileBytes = size_t(64) << 20;
// Writes a temporary file next to the target, syncs it and renames it over the target. On
// failure returns false, removes the temporary file and leaves the old target untouched.
bool writeFileAtomic(const std::filesystem::path& file, std::string_view bytes);
// Replaces several files of one folder as a unit: after a failure, or a kill at any moment
// (once the folder is next chosen by dataDir()), either all of them hold the new bytes or all
// the old. Each file is first written whole beside its target; a commit note then lists them
// and they are renamed into place. False when not all is in place now: nothing was replaced,
// or (a rename refused after the commit) the next start finishes it.
bool writeFilesTogether(const std::vector<std::pair<std::filesystem::path, std::string>>& files);

} // namespace sg::storage
