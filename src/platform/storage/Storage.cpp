#include "platform/storage/Storage.h"

#include "platform/base/Log.h"

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sg::storage {
namespace fs = std::filesystem;

namespace {

std::optional<fs::path> g_override;
std::optional<fs::path> g_resolved;

// A variable that is set but empty counts as unset.
const char* env(const char* name) {
    const char* v = std::getenv(name);
    return (v && *v) ? v : nullptr;
}

// The password database covers a process started without HOME; the working directory is the last
// resort.
fs::path homeDir() {
    if (const char* h = env("HOME")) return h;
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir && *pw->pw_dir) return pw->pw_dir;
    return fs::current_path();
}

fs::path resolve() {
    if (g_override) return *g_override;
    if (const char* d = env("STRAGGLERS_DATA_DIR")) return d;
    // XDG asks that a relative XDG_DATA_HOME be ignored.
    if (const char* x = env("XDG_DATA_HOME"); x && fs::path(x).is_absolute())
        return fs::path(x) / "stragglers";
    return homeDir() / ".local" / "share" / "stragglers";
}

// Call this straight after the failing call, since a later one may change errno.
std::string errnoText() {
    return std::strerror(errno);
}

// write() may take only part of the data, so the loop goes on from where it stopped; a signal that
// interrupts it is no failure.
bool writeAll(int fd, std::string_view bytes) {
    const char* p = bytes.data();
    size_t left = bytes.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    return true;
}

// Makes the rename itself durable; a failure here does not undo the write, so it is ignored.
void syncFolder(const fs::path& dir) {
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// writeFileAtomic's temporary names: ".<target>.tmp-<pid>-<counter>".
std::optional<pid_t> leftoverOwner(const std::string& name) {
    if (name.size() < 2 || name[0] != '.') return std::nullopt;
    // The last tag is the one that counts, because the target's own name may contain ".tmp-" too.
    // For ".a.tmp-b.tmp-12-3" the rest is "12-3" and the owner is 12.
    const size_t tag = name.rfind(".tmp-");
    if (tag == std::string::npos || tag == 0) return std::nullopt;
    const std::string rest = name.substr(tag + 5);
    const size_t dash = rest.find('-');
    if (dash == std::string::npos || dash == 0 || dash + 1 == rest.size()) return std::nullopt;
    long long pid = 0;
    for (size_t i = 0; i < rest.size(); ++i) {
        if (i == dash) continue;
        // A second dash fails here as well, so exactly one separates the two numbers.
        if (rest[i] < '0' || rest[i] > '9') return std::nullopt;
        // No more digits are added once pid reaches 2^40, so a long run of them cannot overflow
        // it.
        if (i < dash && pid < (1ll << 40)) pid = pid * 10 + (rest[i] - '0');
    }
    return pid_t(pid);
}

// A pid that writes in this folder and still runs (another copy of the game).
bool otherWriterRuns(pid_t owner) {
    return owner != ::getpid() && (::kill(owner, 0) == 0 || errno == EPERM);
}

// writeFilesTogether's names: ".<target>.next-<pid>" beside each target, and the commit note
// ".together-<pid>", which lists the targets one a line.
constexpr std::string_view kNextTag = ".next-";
constexpr std::string_view kCommitTag = ".together-";

std::optional<pid_t> pidAfter(const std::string& name, size_t at) {
    if (at >= name.size() || name.size() - at > 10) return std::nullopt;
    long long pid = 0;
    for (size_t i = at; i < name.size(); ++i) {
        if (name[i] < '0' || name[i] > '9') return std::nullopt;
        pid = pid * 10 + (name[i] - '0');
    }
    return pid_t(pid);
}

std::optional<pid_t> stagedOwner(const std::string& name) {
    const size_t tag = name.rfind(kNextTag);
    if (name.size() < 2 || name[0] != '.' || tag == std::string::npos || tag < 2)
        return std::nullopt;
    return pidAfter(name, tag + kNextTag.size());
}

std::optional<pid_t> commitOwner(const std::string& name) {
    if (name.rfind(kCommitTag, 0) != 0) return std::nullopt;
    return pidAfter(name, kCommitTag.size());
}

fs::path stagedFor(const fs::path& target, pid_t pid) {
    return target.parent_path() / fmt::format(".{}{}{}", target.filename().string(), kNextTag, pid);
}

// A plain name in the folder, as a commit note may list it.
bool plainName(const std::string& n) {
    return !n.empty() && n != "." && n != ".." && n.find('/') == std::string::npos &&
           n.find('\0') == std::string::npos;
}

// Renames the staged files a commit note lists into place; the note goes last.
void finishCommit(const fs::path& dir, const fs::path& note, pid_t pid) {
    std::string why;
    const std::optional<std::string> list = readRegularFile(note, 1 << 16, &why);
    size_t moved = 0;
    if (list) {
        size_t start = 0;
        while (start < list->size()) {
            size_t end = list->find('\n', start);
            if (end == std::string::npos) end = list->size();
            const std::string name = list->substr(start, end - start);
            start = end + 1;
            if (!plainName(name)) continue;
            const fs::path staged = stagedFor(dir / name, pid);
            if (::rename(staged.c_str(), (dir / name).c_str()) == 0) ++moved;
        }
    }
    syncFolder(dir);
    ::unlink(note.c_str());
    log::info("storage: finished a save of several files that was interrupted ({} moved)", moved);
}

void removeLeftovers(const fs::path& dir) {
    std::error_code ec;
    // Commits first: their staged files are to be kept.
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        const std::optional<pid_t> owner = commitOwner(name);
        if (owner && !otherWriterRuns(*owner)) finishCommit(dir, it->path(), *owner);
    }
    ec.clear();
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        std::optional<pid_t> owner = leftoverOwner(name);
        if (!owner) owner = stagedOwner(name);
        if (!owner) continue;
        // Another copy of the game may be writing this one right now.
        if (otherWriterRuns(*owner)) continue;
        if (!it->is_regular_file(ec)) continue;
        if (fs::remove(it->path(), ec))
            log::info("storage: removed {}, left by an interrupted save", name);
    }
}

} // namespace

fs::path dataDir() {
    if (!g_resolved) {
        std::error_code ec;
        fs::path dir = resolve();
        fs::path abs = fs::absolute(dir, ec);
        g_resolved = ec ? dir : abs;
        // Runs once per choice of folder, not on each call.
        removeLeftovers(*g_resolved);
    }
    // Checked on every use: the folder may have been removed while the game runs.
    std::error_code ec;
    if (!fs::is_directory(*g_resolved, ec)) {
        // A failure is only logged and the path is returned all the same, so callers meet the
        // error when they open a file there.
        fs::create_directories(*g_resolved, ec);
        if (ec)
            log::warn("storage: cannot create data folder {}: {}", g_resolved->string(),
                      ec.message());
    }
    return *g_resolved;
}

// Making the path absolute here keeps a later change of working directory from moving the folder.
void setDataDir(fs::path dir) {
    std::error_code ec;
    fs::path abs = fs::absolute(dir, ec);
    g_override = ec ? std::move(dir) : std::move(abs);
    g_resolved.reset();
}

void resetDataDir() {
    g_override.reset();
    g_resolved.reset();
}

std::optional<std::string> readRegularFile(const fs::path& file, size_t maxBytes,
                                           std::string* why) {
    auto refuse = [&](const std::string& what) -> std::optional<std::string> {
        if (why) *why = what;
        return std::nullopt;
    };
    // Non-blocking, so a pipe or a device at the path cannot stall the open.
    int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    // readFile compares against the exact text "no such file", so the two must change together.
    if (fd < 0) return refuse(errno == ENOENT ? "no such file" : errnoText());
    struct stat st {};
    // The check uses the open descriptor, not the path, so the file examined is the file read. st
    // starts zeroed, so a failed fstat reports "not a regular file".
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return refuse(S_ISDIR(st.st_mode) ? "a folder, not a file" : "not a regular file");
    }
    if (st.st_size < 0 || static_cast<unsigned long long>(st.st_size) > maxBytes) {
        ::close(fd);
        return refuse(fmt::format("larger than {} bytes", maxBytes));
    }
    std::string out;
    out.reserve(static_cast<size_t>(st.st_size));
    char buf[8192];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            // The text is taken before close(), which may overwrite errno.
            std::string e = errnoText();
            ::close(fd);
            return refuse(e);
        }
        // The file may grow while it is read; the limit holds all the same.
        if (out.size() + static_cast<size_t>(n) > maxBytes) {
            ::close(fd);
            return refuse(fmt::format("larger than {} bytes", maxBytes));
        }
        out.append(buf, static_cast<size_t>(n));
    }
    ::close(fd);
    return out;
}

std::optional<std::string> readFile(const fs::path& file) {
    std::string why;
    std::optional<std::string> out = readRegularFile(file, kMaxFileBytes, &why);
    // A missing file is left to the caller without a log line; other failures are logged.
    if (!out && why != "no such file") log::warn("storage: cannot read {}: {}", file.string(), why);
    return out;
}

bool writeFileAtomic(const fs::path& file, std::string_view bytes) {
    // Shared by all calls, so two writes to the same target in this process get different
    // temporary names.
    static std::atomic<unsigned> counter{0};
    const fs::path dir = file.has_parent_path() ? file.parent_path() : fs::path(".");

    // A hidden name in the same folder, so the rename stays on one file system.
    fs::path tmp;
    int fd = -1;
    for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
        // leftoverOwner parses this pattern, so both must keep the same shape: target "a.txt",
        // process 12 and counter 0 give ".a.txt.tmp-12-0".
        tmp = dir / fmt::format(".{}.tmp-{}-{}", file.filename().string(), ::getpid(),
                                counter.fetch_add(1));
        // O_EXCL refuses a name already in use, and the next attempt takes a new counter value.
        // Other errors end the loop at once.
        fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) {
        log::warn("storage: cannot create a temporary file for {}: {}", file.string(), errnoText());
        return false;
    }

    // The content must reach the disk before the rename; otherwise a crash could leave the
    // target's name on incomplete data.
    bool ok = writeAll(fd, bytes) && ::fsync(fd) == 0;
    std::string why = ok ? std::string() : errnoText();
    // close() can still report a write error. An earlier error keeps its own text.
    if (::close(fd) != 0 && ok) {
        ok = false;
        why = errnoText();
    }
    if (ok && ::rename(tmp.c_str(), file.c_str()) != 0) {
        ok = false;
        why = errnoText();
    }
    if (!ok) {
        ::unlink(tmp.c_str());
        log::warn("storage: cannot write {}: {}", file.string(), why);
        return false;
    }
    syncFolder(dir);
    return true;
}

bool writeFilesTogether(const std::vector<std::pair<fs::path, std::string>>& files) {
    if (files.empty()) return true;
    const fs::path dir =
        files[0].first.has_parent_path() ? files[0].first.parent_path() : fs::path(".");
    const pid_t pid = ::getpid();
    std::string list;
    for (const auto& [target, bytes] : files) {
        const fs::path here = target.has_parent_path() ? target.parent_path() : fs::path(".");
        if (here != dir || !plainName(target.filename().string())) {
            log::warn("storage: {} is not a file of {}", target.string(), dir.string());
            return false;
        }
        list += target.filename().string() + "\n";
    }
    auto unstage = [&] {
        for (const auto& f : files)
            ::unlink(stagedFor(f.first, pid).c_str());
    };
    // Each staged file is itself written atomically, so a staged name always holds all of it.
    for (const auto& [target, bytes] : files)
        if (!writeFileAtomic(stagedFor(target, pid), bytes)) {
            unstage();
            return false;
        }
    const fs::path note = dir / fmt::format("{}{}", kCommitTag, pid);
    if (!writeFileAtomic(note, list)) {
        unstage();
        return false;
    }
    // Committed: from here on the files are replaced, now or by the next start.
    bool ok = true;
    for (const auto& f : files)
        if (::rename(stagedFor(f.first, pid).c_str(), f.first.c_str()) != 0) {
            log::warn("storage: cannot move {} into place: {}; the next start finishes it",
                      f.first.string(), errnoText());
            ok = false;
        }
    // Left for the next start, which moves the rest; until then this process reads what it
    // meant to write from its own memory.
    if (!ok) return false;
    syncFolder(dir);
    ::unlink(note.c_str());
    syncFolder(dir);
    return true;
}

} // namespace sg::storage
