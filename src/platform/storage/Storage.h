#pragma once
// The per-user data folder that survives between launches, and whole-file I/O in it.
// Writes replace a file in one step, so a crash or a full disk never leaves half a save.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace sg::storage {

// The data folder, created when missing. Chosen once: an explicit setDataDir() wins, then
// $STRAGGLERS_DATA_DIR, then $XDG_DATA_HOME/stragglers, then $HOME/.local/share/stragglers.
std::filesystem::path dataDir();
// Overrides the folder (the runner's --data-dir, tests). Relative paths are made absolute now.
void setDataDir(std::filesystem::path dir);
// Forgets the override and the cached choice; the next dataDir() looks at the environment again.
void resetDataDir();

// The whole content of a regular file; nullopt when it is missing or cannot be read.
std::optional<std::string> readFile(const std::filesystem::path& file);
// Writes a temporary file next to the target, syncs it and renames it over the target. On
// failure returns false, removes the temporary file and leaves the old target untouched.
bool writeFileAtomic(const std::filesystem::path& file, std::string_view bytes);

} // namespace sg::storage
