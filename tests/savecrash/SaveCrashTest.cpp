// A child process saves the three records in a loop and is killed at random moments, some of
// them just as it creates a file. After every kill each save file must read as a whole record
// of one of the writes (never a mix, never a torn file), and once the game has started again
// on that folder no temporary file may be left in it.
#include "../common/Command.h"

#include "persistence/SaveRecords.h"
#include "persistence/SaveStore.h"
#include "platform/storage/Base64.h"
#include "platform/storage/Storage.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <thread>

namespace sg {
namespace {
namespace fs = std::filesystem;

// The records of write number i. The group record is large, so a write takes a while.
Save_GameControl control(int i) {
    Save_GameControl r;
    r.Level = i % 5;
    return r;
}
Save_SurvivorGroupInfo group(int i) {
    Save_SurvivorGroupInfo r;
    r.Food = i;
    r.Ammo = 2 * i;
    r.Day = i % 7;
    for (int k = 0; k < 40 + i % 9; ++k) {
        Save_SurvivorAttribute s;
        s.Level = 1 + i % 3;
        s.Postion = {float(k), float(i), 0};
        s.SkinList.assign(6, Save_RoleSkin{k, "Skin_" + std::to_string(i)});
        r.SurvivorGroup.push_back(s);
    }
    return r;
}
GameSettingInfo setting(int i) {
    GameSettingInfo r;
    r.ResolutionIndex = i;
    return r;
}

[[noreturn]] void saveForever(const fs::path& dir) {
    storage::setDataDir(dir);
    for (int i = 1;; ++i) {
        const auto c = control(i);
        const auto g = group(i);
        const auto s = setting(i);
        SaveStore::Save(&c, "GameControl");
        SaveStore::Save(&g, "SurvivorGroup");
        SaveStore::Save(&s, "GameSetting");
    }
}

// The level exit: the group and the level written as one unit, again and again.
[[noreturn]] void saveLevelExitsForever(const fs::path& dir) {
    storage::setDataDir(dir);
    for (int i = 1;; ++i) {
        const auto c = control(i);
        const auto g = group(i);
        SaveStore::SaveTogether(
            {{"SurvivorGroup", SaveStore::Text(&g)}, {"GameControl", SaveStore::Text(&c)}});
    }
}

// The record in a file exactly as written, or nothing when the file is not a whole record.
template <class R> std::optional<R> readWhole(const fs::path& file) {
    const auto raw = storage::readFile(file);
    if (!raw) return std::nullopt;
    const auto text = storage::base64Decode(*raw);
    if (!text) return std::nullopt;
    const auto j = nlohmann::json::parse(*text, nullptr, false);
    R r{};
    if (j.is_discarded() || !r.fromJson(j)) return std::nullopt;
    return r;
}

std::string listing(const fs::path& dir) {
    std::string s;
    for (const auto& e : fs::directory_iterator(dir))
        s += " " + e.path().filename().string();
    return s;
}

class SaveCrash : public ::testing::Test {
  protected:
    fs::path dir;
    void SetUp() override {
        dir = fs::temp_directory_path() / ("sg_savecrash_" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    // Every record file present holds a whole record of one write.
    void expectWholeRecords(int round) {
        SCOPED_TRACE("after kill " + std::to_string(round) + ":" + listing(dir));
        if (fs::exists(dir / "GameControl.json")) {
            auto r = readWhole<Save_GameControl>(dir / "GameControl.json");
            ASSERT_TRUE(r) << "GameControl.json is not a whole record";
            EXPECT_GE(r->Level, 0);
            EXPECT_LT(r->Level, 5);
        }
        if (fs::exists(dir / "SurvivorGroup.json")) {
            auto r = readWhole<Save_SurvivorGroupInfo>(dir / "SurvivorGroup.json");
            ASSERT_TRUE(r) << "SurvivorGroup.json is not a whole record";
            EXPECT_EQ(*r, group(r->Food)) << "a group record mixes two writes";
        }
        if (fs::exists(dir / "GameSetting.json")) {
            auto r = readWhole<GameSettingInfo>(dir / "GameSetting.json");
            ASSERT_TRUE(r) << "GameSetting.json is not a whole record";
            EXPECT_EQ(*r, setting(r->ResolutionIndex));
        }
    }
};

// Kills the writer forty times, at random moments and just as it creates a file, checking
// the folder after each kill; creations left over from one round do not trigger the next.
template <class Check>
void killRepeatedly(const fs::path& dir, void (*writer)(const fs::path&), Check check) {
    std::mt19937 rng(7);
    const int inotifyFd = inotify_init1(IN_CLOEXEC);
    ASSERT_GE(inotifyFd, 0);
    ASSERT_GE(inotify_add_watch(inotifyFd, dir.c_str(), IN_CREATE), 0);
    for (int round = 0; round < 40; ++round) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) writer(dir);
        if (round % 2 == 0) {
            // At a random moment.
            std::this_thread::sleep_for(std::chrono::microseconds(rng() % 30000));
        } else {
            // The moment the writer creates its next file, mid-save.
            const unsigned skip = rng() % 6;
            alignas(inotify_event) char buf[4096];
            for (unsigned seen = 0; seen <= skip;) {
                pollfd p{inotifyFd, POLLIN, 0};
                ASSERT_GT(::poll(&p, 1, 10000), 0) << "the writer stopped writing";
                const ssize_t n = ::read(inotifyFd, buf, sizeof buf);
                ASSERT_GT(n, 0);
                for (ssize_t off = 0; off < n;) {
                    const auto* ev = reinterpret_cast<const inotify_event*>(buf + off);
                    ++seen;
                    off += ssize_t(sizeof(inotify_event) + ev->len);
                }
            }
        }
        ::kill(child, SIGKILL);
        int st = 0;
        ASSERT_EQ(::waitpid(child, &st, 0), child);
        ASSERT_TRUE(WIFSIGNALED(st));
        check(round);
        while (true) {
            pollfd p{inotifyFd, POLLIN, 0};
            if (::poll(&p, 1, 0) <= 0) break;
            char buf[4096];
            if (::read(inotifyFd, buf, sizeof buf) <= 0) break;
        }
    }
    ::close(inotifyFd);
}

// The game started on the folder: its output, and what it left in it.
std::string startGameOn(const fs::path& dir) {
    const std::string cmd = std::string(SG_BINARY_DIR) +
                            "/stragglers --headless --scene MainScene --frames 2 --data-dir '" +
                            dir.string() + "' 2>&1";
    const sg::test::Captured run = sg::test::runCommand(cmd);
    EXPECT_EQ(run.status, 0) << run.output;
    return run.output;
}

// Nothing but the three records (and the folder of the runs' replays) is left in the folder.
void expectOnlyRecordsIn(const fs::path& dir) {
    for (const auto& e : fs::directory_iterator(dir)) {
        const std::string name = e.path().filename().string();
        EXPECT_TRUE(name == "GameControl.json" || name == "SurvivorGroup.json" ||
                    name == "GameSetting.json" || (name == "replays" && e.is_directory()))
            << "left in the save folder after the next start: " << name;
    }
}

// A level exit killed at any moment: once the game has started again the two files are of
// one exit, never the level of one and the group of another.
TEST_F(SaveCrash, AKilledLevelExitLeavesTheLevelAndTheGroupOfOneExit) {
    auto pairOfOneExit = [](const fs::path& folder, int round) {
        SCOPED_TRACE("after kill " + std::to_string(round) + ":" + listing(folder));
        auto c = readWhole<Save_GameControl>(folder / "GameControl.json");
        auto g = readWhole<Save_SurvivorGroupInfo>(folder / "SurvivorGroup.json");
        if (!c || !g) {
            EXPECT_EQ(bool(c), bool(g)) << "one file of the pair is missing";
            return;
        }
        EXPECT_EQ(*g, group(g->Food)) << "a group record mixes two writes";
        EXPECT_EQ(*c, control(g->Food)) << "the level is of another exit than the group";
    };
    killRepeatedly(dir, saveLevelExitsForever, [&](int round) {
        // The next start settles what the kill left: on a copy of the folder, so that the
        // next round goes on from what the kill left.
        const fs::path copy = dir.string() + "_copy";
        fs::remove_all(copy);
        fs::copy(dir, copy);
        storage::setDataDir(copy);
        storage::dataDir();
        storage::resetDataDir();
        pairOfOneExit(copy, round);
        fs::remove_all(copy);
    });
    startGameOn(dir);
    pairOfOneExit(dir, -1);
    expectOnlyRecordsIn(dir);
}

TEST_F(SaveCrash, AKilledWriterLeavesWholeRecordsAndTheNextStartNoTemporaryFiles) {
    killRepeatedly(dir, saveForever, [&](int round) { expectWholeRecords(round); });
    // The game starts on that folder (the menu reads the level record), and then only the
    // records are left.
    startGameOn(dir);
    expectWholeRecords(-1);
    expectOnlyRecordsIn(dir);
}

} // namespace
} // namespace sg
