/*
 * Checks how the data folder is chosen and how single files are read and replaced, on real files
 * in a scratch folder per test. A choice of folder sticks for the whole process, so the tests set
 * the environment or an override first, then call dataDir(), and the fixture drops the choice
 * afterwards. Several write tests end by listing the scratch folder, so a temporary file left by a
 * good or a failed write shows up as an extra name.
 */
#include "platform/storage/Storage.h"
#include "StorageFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using namespace sg::storage;

namespace {

class StorageTest : public sg::test::StorageScratch {};

// Sets or clears an environment variable for one scope.
class EnvVar {
  public:
    EnvVar(const char* name, std::optional<std::string> value) : name_(name) {
        // Copied into a string at once, because a later setenv or unsetenv may invalidate the
        // pointer getenv returned.
        if (const char* old = std::getenv(name)) old_ = old;
        if (value)
            setenv(name, value->c_str(), 1);
        else
            unsetenv(name);
    }
    ~EnvVar() {
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }
    // A second copy would put the old value back twice, the later time perhaps over a newer
    // setting.
    EnvVar(const EnvVar&) = delete;
    EnvVar& operator=(const EnvVar&) = delete;

  private:
    // Only the pointer is kept, so the name must outlive the object; the callers pass literals.
    const char* name_;
    // Empty when the variable was not set at all, which is restored with unsetenv and differs from
    // being set to "".
    std::optional<std::string> old_;
};

struct DirCase {
    const char* label;
    bool override_;
    bool stragglersEnv;
    // nullopt unsets XDG_DATA_HOME, while "" sets it to an empty value; both must fall through to
    // HOME.
    std::optional<std::string> xdg; // "xdg" stands for root/xdg
    const char* expected;           // relative to root
};

// Each row leaves the lower-ranked sources set, so the result shows precedence and not just the
// one source available.
TEST_F(StorageTest, DataDirFollowsOverrideThenEnvironmentThenXdgThenHome) {
    const DirCase cases[] = {
        {"override wins", true, true, "xdg", "override"},
        {"STRAGGLERS_DATA_DIR", false, true, "xdg", "env"},
        {"XDG_DATA_HOME", false, false, "xdg", "xdg/stragglers"},
        {"relative XDG ignored", false, false, "relative/xdg", "home/.local/share/stragglers"},
        {"empty XDG ignored", false, false, "", "home/.local/share/stragglers"},
        {"HOME", false, false, std::nullopt, "home/.local/share/stragglers"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Drops the folder and the override of the row before; otherwise the first row's override
        // would win in every later row.
        resetDataDir();
        EnvVar home("HOME", (root / "home").string());
        EnvVar env("STRAGGLERS_DATA_DIR", c.stragglersEnv
                                              ? std::optional<std::string>((root / "env").string())
                                              : std::nullopt);
        std::optional<std::string> xdg = c.xdg;
        // The table cannot know root, so only the exact word "xdg" is expanded; "relative/xdg" and
        // "" go through as they are.
        if (xdg && *xdg == "xdg") xdg = (root / "xdg").string();
        EnvVar x("XDG_DATA_HOME", xdg);
        if (c.override_) setDataDir(root / "override");

        const fs::path dir = dataDir();
        EXPECT_EQ(dir, root / c.expected);
        // The test creates none of these folders, so dataDir() must have made them, missing
        // parents included.
        EXPECT_TRUE(fs::is_directory(dir));
    }
}

TEST_F(StorageTest, DataDirIsChosenOnceAndRecreatedWhenRemoved) {
    EnvVar env("STRAGGLERS_DATA_DIR", (root / "first").string());
    resetDataDir();
    EXPECT_EQ(dataDir(), root / "first");
    {
        // The changed variable must not move a folder already chosen: the answer stays root/first.
        EnvVar later("STRAGGLERS_DATA_DIR", (root / "second").string());
        EXPECT_EQ(dataDir(), root / "first");
    }
    fs::remove_all(root / "first");
    EXPECT_TRUE(fs::is_directory(dataDir()));
}

TEST_F(StorageTest, RelativeOverrideIsMadeAbsolute) {
    const fs::path cwd = fs::current_path();
    fs::current_path(root);
    setDataDir("rel");
    // The working folder changes back before dataDir() is asked, so "rel" must have been resolved
    // when it was set.
    fs::current_path(cwd);
    EXPECT_EQ(dataDir(), root / "rel");
}

TEST_F(StorageTest, ReadsBackExactlyWhatWasWritten) {
    // The explicit length of 10 keeps the NUL; without it the string would end after "a".
    const std::string bytes("a\0b\xff\n\r\nend", 10);
    ASSERT_TRUE(writeFileAtomic(root / "f.bin", bytes));
    EXPECT_EQ(readFile(root / "f.bin"), bytes);
    // Seven bytes over ten: a write in place without truncation would leave the old tail "end".
    ASSERT_TRUE(writeFileAtomic(root / "f.bin", "shorter"));
    EXPECT_EQ(readFile(root / "f.bin"), "shorter");
    ASSERT_TRUE(writeFileAtomic(root / "f.bin", ""));
    EXPECT_EQ(readFile(root / "f.bin"), "");
    EXPECT_EQ(names(), std::vector<std::string>{"f.bin"}) << "no temporary file may remain";
}

TEST_F(StorageTest, LargeFileRoundTrips) {
    std::string big(1 << 20, '\0');
    // The pattern repeats every 251 bytes, which divides no power-of-two block, so a lost or
    // swapped block changes the content.
    for (size_t i = 0; i < big.size(); ++i)
        big[i] = static_cast<char>(i * 131 % 251);
    ASSERT_TRUE(writeFileAtomic(root / "big", big));
    EXPECT_EQ(readFile(root / "big"), big);
}

TEST_F(StorageTest, MissingOrNonRegularFilesReadAsNothing) {
    EXPECT_EQ(readFile(root / "missing"), std::nullopt);
    fs::create_directory(root / "dir");
    EXPECT_EQ(readFile(root / "dir"), std::nullopt);
    // A pipe nobody writes to: opening it to read would wait for ever.
    ASSERT_EQ(::mkfifo((root / "pipe").c_str(), 0600), 0);
    EXPECT_EQ(readFile(root / "pipe"), std::nullopt);
    EXPECT_EQ(readFile("/dev/zero"), std::nullopt); // endless
}

TEST_F(StorageTest, ReadsStopAtTheirLimit) {
    ASSERT_TRUE(writeFileAtomic(root / "f", std::string(100, 'x')));
    std::string why;
    // The limit is inclusive: 100 bytes pass at 100, and at 99 the read is refused, not cut short.
    EXPECT_EQ(readRegularFile(root / "f", 100, &why), std::string(100, 'x'));
    EXPECT_EQ(readRegularFile(root / "f", 99, &why), std::nullopt);
    EXPECT_NE(why.find("larger than 99 bytes"), std::string::npos) << why;
    EXPECT_EQ(readRegularFile(root, 1000, &why), std::nullopt);
    EXPECT_NE(why.find("folder"), std::string::npos) << why;
}

// A process killed while it saved leaves its temporary file; the next start removes it,
// but not one that a process still running is writing.
TEST_F(StorageTest, LeftoverTemporaryFilesGoWhenTheFolderIsChosen) {
    pid_t dead = ::fork();
    ASSERT_GE(dead, 0);
    if (dead == 0) ::_exit(0);
    // Until it is waited for, an exited child still holds its pid as a zombie.
    ASSERT_EQ(::waitpid(dead, nullptr, 0), dead);
    const std::string mine = ".GameControl.json.tmp-" + std::to_string(dead) + "-3";
    // The parent of the test process serves as the writer that is still running.
    const std::string busy = ".GameSetting.json.tmp-" + std::to_string(::getppid()) + "-0";
    // The last two names only resemble temporary files: one has "x" where the pid belongs, the
    // other lacks the leading dot. Both must stay.
    for (const std::string& n : {mine, busy, std::string("GameControl.json"),
                                 std::string(".notes.tmp-x-1"), std::string("a.tmp-1-1")})
        ASSERT_TRUE(writeFileAtomic(root / n, "text")) << n;
    setDataDir(root);
    EXPECT_EQ(dataDir(), root);
    EXPECT_EQ(names(),
              (std::vector<std::string>{busy, ".notes.tmp-x-1", "GameControl.json", "a.tmp-1-1"}));
}

TEST_F(StorageTest, WriteOverADirectoryFailsAndLeavesIt) {
    fs::create_directory(root / "target");
    ASSERT_TRUE(writeFileAtomic(root / "target" / "inside", "kept"));
    EXPECT_FALSE(writeFileAtomic(root / "target", "new"));
    EXPECT_TRUE(fs::is_directory(root / "target"));
    EXPECT_EQ(readFile(root / "target" / "inside"), "kept");
    EXPECT_EQ(names(), std::vector<std::string>{"target"}) << "no temporary file may remain";
}

TEST_F(StorageTest, WriteIntoMissingFolderFails) {
    EXPECT_FALSE(writeFileAtomic(root / "no" / "such" / "file", "x"));
    EXPECT_FALSE(fs::exists(root / "no"));
}

// A write that runs out of space part way must not cost the old file. The file size limit
// stands in for a full disk and holds even for root, unlike permissions.
TEST_F(StorageTest, WriteCutShortKeepsOldFileWhole) {
    const std::string old = "old content";
    ASSERT_TRUE(writeFileAtomic(root / "save", old));

    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // By default SIGXFSZ would end the test process; ignored, it lets the write past the limit
    // fail with an error.
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // Only the soft limit drops, so it can be raised again without privileges. The 11 old bytes
    // fit under 64, the 4096 new ones do not.
    small.rlim_cur = 64;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool wrote = writeFileAtomic(root / "save", std::string(4096, 'n'));
    // The limit is lifted before any check, since it would also apply to test output sent to a
    // file.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(wrote);
    EXPECT_EQ(readFile(root / "save"), old);
    EXPECT_EQ(names(), std::vector<std::string>{"save"}) << "no temporary file may remain";
}

} // namespace
