// Several files replaced as one unit: a kill at any step, or a disk with no room, leaves all
// of them old or all of them new once the folder is next chosen.
#include "StorageFixture.h"
#include "platform/storage/Storage.h"

#include <gtest/gtest.h>

#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace sg::storage;

namespace {

class Together : public sg::test::StorageScratch {
  protected:
    void TearDown() override {
        if (mounted) ::umount2(root.c_str(), MNT_DETACH);
        StorageScratch::TearDown();
    }
    std::string read(const char* name) const { return readFile(root / name).value_or("<none>"); }
    // A pid that no process has any more: what a killed writer leaves in its names.
    static pid_t deadPid() {
        pid_t p = ::fork();
        if (p == 0) ::_exit(0);
        ::waitpid(p, nullptr, 0);
        return p;
    }
    bool mounted = false;
};

TEST_F(Together, ReplacesEveryFileAndLeavesNothingElse) {
    ASSERT_TRUE(writeFileAtomic(root / "a.json", "old a"));
    ASSERT_TRUE(writeFilesTogether({{root / "a.json", "new a"}, {root / "b.json", "new b"}}));
    EXPECT_EQ(read("a.json"), "new a");
    EXPECT_EQ(read("b.json"), "new b");
    EXPECT_EQ(names(), (std::vector<std::string>{"a.json", "b.json"}));
}

// What a writer killed at each step leaves, and what the next start makes of it.
TEST_F(Together, TheNextStartFinishesACommittedUnitAndUndoesAnyOther) {
    struct Case {
        const char* label;
        bool stagedA, stagedB, note;
        const char* a; // what a.json holds after the next start
        const char* b;
    };
    const Case cases[] = {
        {"killed while staging the first file", false, false, false, "old a", "old b"},
        {"killed while staging the second file", true, false, false, "old a", "old b"},
        {"killed before the commit note", true, true, false, "old a", "old b"},
        {"killed after the commit note", true, true, true, "new a", "new b"},
        {"killed after moving the first file", false, true, true, "new a", "new b"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        fs::remove_all(root);
        fs::create_directories(root);
        const std::string pid = std::to_string(deadPid());
        ASSERT_TRUE(writeFileAtomic(root / "a.json", "old a"));
        ASSERT_TRUE(writeFileAtomic(root / "b.json", "old b"));
        bool ok = true;
        if (c.stagedA) ok &= writeFileAtomic(root / (".a.json.next-" + pid), "new a");
        if (!c.stagedA && c.note) ok &= writeFileAtomic(root / "a.json", "new a");
        if (c.stagedB) ok &= writeFileAtomic(root / (".b.json.next-" + pid), "new b");
        if (c.note) ok &= writeFileAtomic(root / (".together-" + pid), "a.json\nb.json\n");
        ASSERT_TRUE(ok);
        resetDataDir();
        setDataDir(root);
        EXPECT_EQ(dataDir(), root);
        EXPECT_EQ(read("a.json"), c.a);
        EXPECT_EQ(read("b.json"), c.b);
        EXPECT_EQ(names(), (std::vector<std::string>{"a.json", "b.json"}));
    }
}

// A unit another running copy of the game is writing is left alone, and a note naming
// files outside the folder moves nothing.
TEST_F(Together, ForeignAndStrayNotesAreLeftAlone) {
    const std::string busy = std::to_string(::getppid());
    const std::string dead = std::to_string(deadPid());
    ASSERT_TRUE(writeFileAtomic(root / (".a.json.next-" + busy), "theirs"));
    ASSERT_TRUE(writeFileAtomic(root / (".together-" + busy), "a.json\n"));
    ASSERT_TRUE(writeFileAtomic(root / (".together-" + dead), "../escape\n/etc/passwd\n"));
    setDataDir(root);
    dataDir();
    EXPECT_EQ(names(), (std::vector<std::string>{".a.json.next-" + busy, ".together-" + busy}));
    EXPECT_FALSE(fs::exists(root.parent_path() / "escape"));
}

// A disk with no room left: nothing is replaced and nothing is left behind. Needs a small
// file system of its own, so it runs only where the test may mount one.
TEST_F(Together, AFullDiskReplacesNothing) {
    if (::geteuid() != 0 || ::mount("tmpfs", root.c_str(), "tmpfs", 0, "size=64k") != 0)
        GTEST_SKIP() << "cannot mount a small file system here";
    mounted = true;
    ASSERT_TRUE(writeFileAtomic(root / "a.json", "old a"));
    ASSERT_TRUE(writeFileAtomic(root / "b.json", "old b"));
    {
        std::ofstream fill(root / "fill", std::ios::binary);
        const std::string block(4096, 'x');
        while (fill.write(block.data(), std::streamsize(block.size())) && fill.flush()) {
        }
    }
    const std::string big(8192, 'n');
    EXPECT_FALSE(writeFilesTogether({{root / "b.json", big}, {root / "a.json", big}}));
    EXPECT_EQ(read("a.json"), "old a");
    EXPECT_EQ(read("b.json"), "old b");
    EXPECT_EQ(names(), (std::vector<std::string>{"a.json", "b.json", "fill"}));
}

} // namespace
