/*
 * Runs the asset generator into temporary folders and checks what lands on disk: repeatable bytes,
 * indexes that agree with the page and sound files, and the names that content depends on. The
 * fixture generates once for the suite and shares the folder and both parsed indexes through
 * static members. Tests that need a second run write to a folder of their own, compare it with the
 * shared one through snapshot, and remove it. Page images are read back with the helpers of
 * PngReader.h.
 */
#include "artgen/Generator.h"
#include "PngReader.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <unistd.h>

namespace sg::art {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// CTest runs every case in its own process, several at once: each process gets its own folders.
fs::path freshDir(const std::string& name) {
    fs::path p =
        fs::path(::testing::TempDir()) / ("sg_art_" + std::to_string(::getpid()) + "_" + name);
    // A process id can come round again, so leftovers under the same name are cleared first. Stale
    // files would otherwise show up in snapshot.
    fs::remove_all(p);
    fs::create_directories(p);
    return p;
}

// Parsing throws on a missing or malformed file, so a bad index cannot pass as an empty one.
json readJson(const fs::path& p) {
    std::ifstream f(p);
    return json::parse(f);
}

// Relative path -> contents of every file below dir.
std::map<std::string, std::vector<uint8_t>> snapshot(const fs::path& dir) {
    // Keys are relative to dir, so that the same file has the same key in two output folders.
    std::map<std::string, std::vector<uint8_t>> out;
    for (const auto& e : fs::recursive_directory_iterator(dir))
        if (e.is_regular_file())
            out[fs::relative(e.path(), dir).string()] = test::readBytes(e.path().string());
    return out;
}

// One generation shared by the checks on its content.
class GeneratedAssets : public ::testing::Test {
  protected:
    // Generation comes first because both indexes are read from its output.
    static void SetUpTestSuite() {
        dir_ = new fs::path(freshDir("main"));
        generateAssets(*dir_);
        atlas_ = new json(readJson(*dir_ / "atlas.json"));
        sounds_ = new json(readJson(*dir_ / "sounds.json"));
    }
    static void TearDownTestSuite() {
        delete atlas_;
        delete sounds_;
        // The folder must go while the path that names it still exists.
        fs::remove_all(*dir_);
        delete dir_;
    }
    // An unknown name throws and so fails the test. The reference points into atlas_ and is good
    // until the suite is torn down. Where a name may be absent, ask has first.
    static const json& sprite(const std::string& name) { return (*atlas_)["sprites"].at(name); }
    static bool has(const std::string& name) { return (*atlas_)["sprites"].contains(name); }
    static fs::path* dir_;
    static json* atlas_;
    static json* sounds_;
};
// The pointers are null until SetUpTestSuite fills them.
fs::path* GeneratedAssets::dir_ = nullptr;
json* GeneratedAssets::atlas_ = nullptr;
json* GeneratedAssets::sounds_ = nullptr;

TEST_F(GeneratedAssets, SameSourcesGiveByteIdenticalFiles) {
    fs::path again = freshDir("again");
    generateAssets(again);
    auto a = snapshot(*dir_), b = snapshot(again);
    // Two empty folders would compare as equal, so a run that wrote nothing has to fail here.
    ASSERT_FALSE(a.empty());
    ASSERT_EQ(a.size(), b.size());
    for (const auto& [file, bytes] : a) {
        // As the counts are equal, finding each file of a in b proves that both hold the same
        // names. It also keeps b[file] below from adding an entry.
        ASSERT_TRUE(b.count(file)) << file;
        // Comparing inside EXPECT_TRUE keeps the failure message to the file name instead of
        // printing bytes.
        EXPECT_TRUE(bytes == b[file]) << file << " differs between two runs";
    }
    fs::remove_all(again);
}

#ifdef SG_ARTGEN_PATH
TEST_F(GeneratedAssets, TheBuiltToolWritesTheSameFiles) {
    fs::path out = freshDir("tool");
    // The quotes keep paths with blanks whole in the shell. Only standard output is dropped, so
    // error messages still appear.
    std::string cmd =
        std::string("\"") + SG_ARTGEN_PATH + "\" \"" + out.string() + "\" > /dev/null";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    auto a = snapshot(*dir_), b = snapshot(out);
    ASSERT_EQ(a.size(), b.size());
    // A name that b lacks comes back as an empty vector, which differs from any file with content.
    for (const auto& [file, bytes] : a)
        EXPECT_TRUE(bytes == b[file]) << file;
    fs::remove_all(out);
}
#endif

TEST_F(GeneratedAssets, RegionsLieInsideTheirPagesWithoutOverlap) {
    std::map<std::string, std::pair<int, int>> pageSize;
    for (const json& p : (*atlas_)["pages"]) {
        std::vector<uint8_t> f = test::readBytes((*dir_ / p["file"].get<std::string>()).string());
        auto chunks = test::pngChunks(f);
        // A PNG starts with its IHDR chunk, whose data opens with width and height, four bytes
        // each. Reading them here tests the index against the image and not against itself.
        ASSERT_EQ(chunks.front().type, "IHDR");
        int w = int(test::be32(&chunks.front().data[0])),
            h = int(test::be32(&chunks.front().data[4]));
        EXPECT_EQ(w, p["width"].get<int>());
        EXPECT_EQ(h, p["height"].get<int>());
        EXPECT_LE(w, 2048);
        EXPECT_LE(h, 2048);
        pageSize[p["file"]] = {w, h};
    }
    EXPECT_LE(pageSize.size(), 4u) << "the atlas should stay a few pages";
    struct Box {
        std::string name;
        int x, y, w, h;
    };
    std::map<std::string, std::vector<Box>> byPage;
    for (const std::string name : (*atlas_)["names"]) {
        const json& s = sprite(name);
        Box b{name, s["x"], s["y"], s["w"], s["h"]};
        const std::string file = s["file"];
        // A sprite must name a listed page. Without this check the lookup below would add a page
        // of size 0 by 0.
        ASSERT_TRUE(pageSize.count(file)) << name;
        auto [pw, ph] = pageSize[file];
        EXPECT_GT(b.w, 0);
        EXPECT_GT(b.h, 0);
        EXPECT_TRUE(b.x >= 0 && b.y >= 0 && b.x + b.w <= pw && b.y + b.h <= ph)
            << name << " leaves its page";
        for (float v : s["pivot"])
            EXPECT_TRUE(v >= 0 && v <= 1) << name << " pivot";
        byPage[file].push_back(b);
    }
    for (auto& [file, boxes] : byPage) {
        // Sorting by x lets the inner loop stop at the first box that starts at or beyond the
        // right edge of box i, since all later ones start no further left. If box i runs from 10
        // to 30, a box at 30 ends the scan. Boxes that are reached already share columns with box
        // i, so only the rows are left to compare.
        std::sort(boxes.begin(), boxes.end(), [](const Box& a, const Box& b) { return a.x < b.x; });
        for (size_t i = 0; i < boxes.size(); ++i)
            for (size_t j = i + 1; j < boxes.size() && boxes[j].x < boxes[i].x + boxes[i].w; ++j) {
                const Box &a = boxes[i], &b = boxes[j];
                EXPECT_FALSE(a.y < b.y + b.h && b.y < a.y + a.h)
                    << a.name << " overlaps " << b.name;
            }
    }
}

TEST_F(GeneratedAssets, IndexListsEveryNameOnceAndNoSpriteIsBlank) {
    // The sorted order is checked first because binary_search below depends on it.
    std::vector<std::string> names = (*atlas_)["names"];
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
    // A set drops repeats, so equal sizes mean that no name occurs twice.
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), names.size());
    // An alias repeats its target's entry and is not a name of its own.
    const json& aliases = (*atlas_)["aliases"];
    // Each entry is either a name or an alias, so the two counts must add up to the whole.
    EXPECT_EQ(names.size() + aliases.size(), (*atlas_)["sprites"].size());
    for (const auto& [alias, target] : aliases.items()) {
        EXPECT_FALSE(std::binary_search(names.begin(), names.end(), alias)) << alias;
        EXPECT_TRUE(std::binary_search(names.begin(), names.end(), target.get<std::string>()))
            << alias;
        EXPECT_EQ(sprite(alias), sprite(target.get<std::string>())) << alias;
    }
    EXPECT_EQ((*atlas_)["pixelsPerUnit"], 100);
    // Pages are decoded once up front, because many sprites share a page.
    std::map<std::string, test::DecodedPng> pages;
    for (const json& p : (*atlas_)["pages"])
        pages[p["file"]] =
            test::decodePng(test::readBytes((*dir_ / p["file"].get<std::string>()).string()));
    for (const std::string& n : names) {
        const json& s = sprite(n);
        const test::DecodedPng& pg = pages.at(s["file"]);
        // Counts the pixels of the sprite's rectangle whose alpha, channel 3, is above 0. One is
        // enough for an ordinary sprite, while a 4 by 3 ground tile would need all 12.
        int opaque = 0;
        for (int y = s["y"].get<int>(); y < s["y"].get<int>() + s["h"].get<int>(); ++y)
            for (int x = s["x"].get<int>(); x < s["x"].get<int>() + s["w"].get<int>(); ++x)
                opaque += pg.at(x, y, 3) > 0;
        EXPECT_GT(opaque, 0) << n << " has no visible pixel";
        // Ground and floor tiles cover the whole area they are laid on.
        const bool groundTile = n.rfind("ground/", 0) == 0 || n.rfind("room/floor_", 0) == 0;
        if (groundTile) {
            EXPECT_TRUE(s["tiled"].get<bool>()) << n;
            EXPECT_EQ(opaque, s["w"].get<int>() * s["h"].get<int>()) << n << " tile with holes";
        }
    }
}

TEST_F(GeneratedAssets, SoundIndexMatchesTheWaveFiles) {
    ASSERT_FALSE(sounds_->empty());
    for (const auto& [name, s] : sounds_->items()) {
        std::vector<uint8_t> w = test::readBytes((*dir_ / s["file"].get<std::string>()).string());
        // A plain wave file has a 44 byte header, so anything longer holds some sound data.
        ASSERT_GT(w.size(), 44u) << name;
        // The header keeps the sample rate in bytes 24 to 27, low byte first: 22050 is stored as
        // 0x22, 0x56, 0, 0. The last byte is made unsigned before the shift, so it cannot run into
        // the sign bit of an int.
        const uint32_t rate = w[24] | (w[25] << 8) | (w[26] << 16) | (uint32_t(w[27]) << 24);
        // Counts two bytes per sample on one channel: 44100 data bytes at a rate of 22050 last one
        // second.
        const double seconds = double(w.size() - 44) / 2 / rate;
        EXPECT_NEAR(s["length"].get<double>(), seconds, 1e-3) << name;
        EXPECT_TRUE(rate == 22050 || rate == 44100) << name;
        // A search from position 0 can match only at the start, which makes this a prefix test.
        if (name.rfind("music/", 0) == 0) {
            EXPECT_TRUE(s["loop"].get<bool>()) << name;
            EXPECT_GE(seconds, 8.0) << name;
            EXPECT_LE(seconds, 20.0) << name;
        } else {
            EXPECT_LT(seconds, 4.0) << name << " is long for an effect";
        }
    }
}

// What content authors rely on being there.
TEST_F(GeneratedAssets, EveryProfessionHasItsLivingAndZombieLooks) {
    const char* profs[] = {"Cook",        "Doctor",  "Nurse",     "Police",       "Soldier",
                           "Express",     "Homeboy", "OldHunter", "CKS",          "Strong",
                           "StrongBlack", "Knight",  "HammerMan", "MachineGunner"};
    const char* parts[] = {"head",   "head_hit", "head_dead",  "body",
                           "leg",    "melee",    "z_head_day", "z_head_night",
                           "z_body", "z_leg",    "z_arm_1",    "z_arm_2"};
    // Every profession is paired with every part, 14 times 12 names. EXPECT rather than ASSERT
    // lets one run list all the gaps.
    for (const char* p : profs)
        for (const char* part : parts)
            EXPECT_TRUE(has(std::string("prof/") + p + "/" + part)) << p << " " << part;
}

TEST_F(GeneratedAssets, RandomPartListsLineUpWithTheirZombieVersions) {
    // Risen survivors take the zombie picture at the index of their living choice.
    for (std::string base : {"", "big/"})
        for (std::string g : {"male", "female"}) {
            // Pictures are numbered from 0, and counting stops at the first missing number: head_0
            // to head_2 give 3. Entries after a gap would not be counted, so the numbering has to
            // be unbroken.
            int heads = 0, bodies = 0, legs = 0;
            while (has("survivor/" + base + g + "/head_" + std::to_string(heads)))
                ++heads;
            while (has("survivor/" + base + g + "/body_" + std::to_string(bodies)))
                ++bodies;
            while (has("survivor/" + base + g + "/leg_" + std::to_string(legs)))
                ++legs;
            EXPECT_GE(heads, 3) << base << g;
            EXPECT_GE(bodies, 3) << base << g;
            EXPECT_GE(legs, 3) << base << g;
            // Each living head needs its hit and dead pictures, and a day and a night zombie head
            // under the same number.
            for (int i = 0; i < heads; ++i) {
                std::string n = std::to_string(i);
                EXPECT_TRUE(has("survivor/" + base + g + "/head_" + n + "_hit"));
                EXPECT_TRUE(has("survivor/" + base + g + "/head_" + n + "_dead"));
                EXPECT_TRUE(has("zombie/" + base + g + "/head_day_" + n));
                EXPECT_TRUE(has("zombie/" + base + g + "/head_night_" + n));
            }
            // One living body corresponds to three zombie pictures: the body and two separate
            // arms.
            for (int i = 0; i < bodies; ++i) {
                std::string n = std::to_string(i);
                EXPECT_TRUE(has("zombie/" + base + g + "/body_" + n));
                EXPECT_TRUE(has("zombie/" + base + g + "/arm_1_" + n));
                EXPECT_TRUE(has("zombie/" + base + g + "/arm_2_" + n));
            }
            for (int i = 0; i < legs; ++i)
                EXPECT_TRUE(has("zombie/" + base + g + "/leg_" + std::to_string(i)));
        }
}

TEST_F(GeneratedAssets, SpecialZombiesAreCompleteAndBossesLarge) {
    std::set<std::string> elites, bosses;
    for (const auto& [name, s] : (*atlas_)["sprites"].items()) {
        // The kind is the path part behind the prefix, which is 13 characters long here and 12 for
        // bosses. In "zombie/elite/x/body" the next slash is at 14, so one character, x, is taken.
        // The set folds all parts of a kind into one entry.
        if (name.rfind("zombie/elite/", 0) == 0)
            elites.insert(name.substr(13, name.find('/', 13) - 13));
        if (name.rfind("zombie/boss/", 0) == 0)
            bosses.insert(name.substr(12, name.find('/', 12) - 12));
    }
    EXPECT_GE(elites.size(), 3u);
    EXPECT_GE(bosses.size(), 2u);
    // The base must end in a slash, because part names are appended directly.
    auto complete = [&](const std::string& base) {
        for (const char* part : {"head_day", "head_night", "body", "leg", "arm_1", "arm_2"})
            EXPECT_TRUE(has(base + part)) << base << part;
    };
    for (const std::string& e : elites)
        complete("zombie/elite/" + e + "/");
    complete("zombie/spitter/");
    // Height is body plus leg, taken from the first ordinary male zombie. Bosses are measured the
    // same way below, so the ratio compares like with like.
    const int survivorHeight =
        sprite("zombie/male/body_0")["h"].get<int>() + sprite("zombie/male/leg_0")["h"].get<int>();
    for (const std::string& b : bosses) {
        complete("zombie/boss/" + b + "/");
        const std::string base = "zombie/boss/" + b + "/";
        const double ratio =
            double(sprite(base + "body")["h"].get<int>() + sprite(base + "leg")["h"].get<int>()) /
            survivorHeight;
        // If the ordinary zombie is 60 pixels high, a boss must be between 120 and 180.
        EXPECT_GE(ratio, 2.0) << b;
        EXPECT_LE(ratio, 3.0) << b;
    }
}

TEST_F(GeneratedAssets, BuildingsExistForEveryKindAndPlotSizeTheyMayTake) {
    // Gun shops, restaurants and shops only stand on small plots.
    const std::pair<const char*, bool> kinds[] = {
        {"Houses", true}, {"Hospital", true},    {"Police", true}, {"GunShop", false},
        {"School", true}, {"Restaurant", false}, {"Shop", false},  {"NotEnter", true}};
    // The flag tells whether the kind also comes in the 4x6 size, which decides how many rounds
    // the inner loop makes.
    for (auto [kind, large] : kinds) {
        const std::string base = std::string("building/") + kind;
        const bool enterable = std::string(kind) != "NotEnter";
        // Two looks of every kind for each plot size it may take.
        for (int v = 0; v < 2; ++v)
            for (int big = 0; big < (large ? 2 : 1); ++big) {
                const std::string n = base + (big ? "/4x6_" : "/2x3_") + std::to_string(v);
                // Stops the test here, since sprite would throw on a missing name.
                ASSERT_TRUE(has(n)) << n;
                // One plot unit is 100 pixels, so 2x3 gives 200 by 300 and 4x6 gives 400 by 600.
                EXPECT_EQ(sprite(n)["w"], big ? 400 : 200) << n;
                EXPECT_EQ(sprite(n)["h"], big ? 600 : 300) << n;
                const json& s = sprite(n);
                // The key is looked up with contains first, because indexing a const json object
                // with a missing key is undefined. The comparison works both ways: NotEnter must
                // have no door anchor and every other kind must have one.
                EXPECT_EQ(s.contains("anchors") && s["anchors"].contains("door"), enterable) << n;
                if (enterable) {
                    // The door opens onto the front edge, the bottom of the picture.
                    EXPECT_LT(s["anchors"]["door"][1].get<double>(), 0.1) << n;
                    // Across the picture the door may lie anywhere from 0.25 to 0.75.
                    EXPECT_NEAR(s["anchors"]["door"][0].get<double>(), 0.5, 0.25) << n;
                }
            }
        // Equality also catches a large picture for a kind that only stands on small plots.
        EXPECT_EQ(has(base + "/4x6_0"), large) << kind;
    }
    // Numbering starts at 0, so this asks for a fourth look beyond the two checked above.
    EXPECT_TRUE(has("building/Houses/2x3_3")) << "houses come in several colours";
}

TEST_F(GeneratedAssets, SoundsCoverEveryWeaponFamilyAndVoice) {
    for (const char* n : {"sfx/shot_pistol",     "sfx/shot_shotgun",
                          "sfx/shot_rifle",      "sfx/shot_machinegun",
                          "sfx/shot_grenade",    "sfx/melee_swing_0",
                          "sfx/melee_hit_0",     "sfx/zombie_groan_0",
                          "sfx/zombie_groan_1",  "sfx/zombie_groan_2",
                          "sfx/male_hit",        "sfx/male_death",
                          "sfx/female_hit",      "sfx/female_death",
                          "sfx/zombie_hit",      "sfx/zombie_death_0",
                          "sfx/pickup_food",     "sfx/pickup_ammo",
                          "sfx/pickup_medicine", "sfx/levelup",
                          "sfx/explosion",       "sfx/day",
                          "sfx/night",           "sfx/ui_hover",
                          "sfx/ui_click",        "music/menu",
                          "music/level"})
        EXPECT_TRUE(sounds_->contains(n)) << n;
}

TEST_F(GeneratedAssets, TheCatalogueInTheDocsNamesEverything) {
    // The path is built from a source folder macro, so the test does not depend on the working
    // directory.
    std::ifstream f(std::string(SG_SOURCE_DIR) + "/docs/art.md");
    ASSERT_TRUE(f) << "docs/art.md missing";
    std::stringstream ss;
    ss << f.rdbuf();
    const std::string doc = ss.str();
    // The backticks on both sides keep a name from matching inside a longer one: leg_1 is not
    // satisfied by leg_10. A new sprite, sound or alias therefore fails this test until the
    // catalogue lists it.
    for (const std::string n : (*atlas_)["names"])
        EXPECT_NE(doc.find("`" + n + "`"), std::string::npos) << n;
    for (const auto& [n, s] : sounds_->items())
        EXPECT_NE(doc.find("`" + n + "`"), std::string::npos) << n;
    for (const auto& [n, t] : (*atlas_)["aliases"].items())
        EXPECT_NE(doc.find("`" + n + "`"), std::string::npos) << n;
}

} // namespace
} // namespace sg::art
