/*
 * Runs SaveStore against real files in a scratch folder and checks what each save record looks
 * like on disk, what it loads back as and what gets logged. Sample gives each record type a file
 * name, a filled record and its member names, so the typed tests run the same checks on all the
 * record types. The later tests write chosen bytes by hand, load them and compare the result with
 * a record built in code. The fixture redirects the data folder and the log before a test and must
 * undo both afterwards, since the two are shared by the whole process. A test that feeds in
 * several inputs clears the collected warnings before each one, so that a count belongs to one
 * input.
 */
#include "persistence/SaveStore.h"
#include "persistence/SaveRecords.h"
#include "platform/base/Log.h"
#include "platform/storage/Base64.h"
#include "platform/storage/Storage.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sys/stat.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <vector>

namespace fs = std::filesystem;
using namespace sg;
using nlohmann::json;
using nlohmann::ordered_json;

namespace {

// Builds a survivor for the samples. Only the position and Exp follow the seed: seed 2 gives
// Postion {2.25, -2, 0.1} and Exp 7. Survivors of one group therefore differ, and a swapped or
// repeated list element breaks the comparison.
Save_SurvivorAttribute survivor(Profession p, float seed) {
    Save_SurvivorAttribute s;
    s.Gender = Gender::Female;
    s.Profession = p;
    s.IsBigSurvivor = true;
    s.Postion = {seed + 0.25f, -seed, 0.1f};
    s.Exp = seed * 3.5f;
    s.UpgradeExp = 120.75f;
    s.ExpGrowPre = 11;
    s.Level = 2;
    s.Health = 150;
    s.HealthGrowPre = 12;
    s.AtkGrowPre = 13;
    s.HealthValue = 97;
    // Other professions keep an empty list, which the test of survivors without skins relies on.
    // The non-ASCII name sends a multi-byte character through both JSON and Base64.
    if (p == Profession::Normal) s.SkinList = {{2, "Head"}, {5, "UpperBody"}, {1, "Leg_ü"}};
    s.AI_ATK = 21;
    s.AI_RemoteWeaponLevel = 2;
    s.AI_MeleeIndex = 3;
    s.AI_RemoteIndex = 1;
    s.AI_AttackRange = 1.5f;
    s.AI_ShotRange = 7.3f;
    s.RI_HeadIndex = 6;
    s.RI_BodyIndex = 7;
    s.RI_LegIndex = 8;
    return s;
}

// Per record: a file name, a sample whose every member differs from a fresh record, and the
// members the file must hold, in order.
template <class R> struct Sample;
template <> struct Sample<Save_GameControl> {
    static constexpr const char* id = "GameControl";
    static Save_GameControl make() { return {3}; }
    static std::vector<std::string> members() { return {"Level"}; }
};
template <> struct Sample<Save_SurvivorGroupInfo> {
    static constexpr const char* id = "SurvivorGroup";
    static Save_SurvivorGroupInfo make() {
        Save_SurvivorGroupInfo g;
        g.Ammo = 40;
        g.Food = 12;
        g.Day = 6;
        g.IsNight = true;
        g.DayTime = 5.375f;
        // One survivor with skins and two without, so a full and an empty nested list are both
        // stored.
        g.SurvivorGroup = {survivor(Profession::Normal, 1), survivor(Profession::Dog, 2),
                           survivor(Profession::StrongBlack, 3)};
        g.DeathCount = 2;
        g.KillZombieCount = 240;
        g.KillBossCount = 1;
        g.MaxLvCount = 3;
        return g;
    }
    static std::vector<std::string> members() {
        return {"Ammo",          "Food",          "Day",        "IsNight",
                "DayTime",       "SurvivorGroup", "DeathCount", "KillZombieCount",
                "KillBossCount", "MaxLvCount"};
    }
};
template <> struct Sample<GameSettingInfo> {
    static constexpr const char* id = "GameSetting";
    static GameSettingInfo make() {
        // Each value is away from its default (1.0, -1, false, Null, 0 and no controls), as the
        // round trip test demands.
        return {0.35f, 2, true, LanguageType::CN, 1, {{"Up", "I", "Y"}}};
    }
    static std::vector<std::string> members() {
        return {"Volume",        "ResolutionIndex", "IsWindow",
                "_LanguageType", "ControlsVersion", "Controls"};
    }
};
// Not stored on their own by the game, but the store takes any record.
template <> struct Sample<Save_SurvivorAttribute> {
    static constexpr const char* id = "Survivor";
    // The store does not police which professions carry skins, so one record covers all.
    static Save_SurvivorAttribute make() {
        // A Cook leaves survivor() with no skins, which equals a fresh record. The skin added
        // below makes SkinList differ, or the check on the sample would fail.
        auto s = survivor(Profession::Cook, 4);
        s.SkinList = {{9, "Body"}};
        return s;
    }
    static std::vector<std::string> members() {
        return {"Gender",
                "Profession",
                "IsBigSurvivor",
                "Postion",
                "Exp",
                "UpgradeExp",
                "ExpGrowPre",
                "Level",
                "Health",
                "HealthGrowPre",
                "AtkGrowPre",
                "HealthValue",
                "SkinList",
                "AI_ATK",
                "AI_RemoteWeaponLevel",
                "AI_MeleeIndex",
                "AI_RemoteIndex",
                "AI_AttackRange",
                "AI_ShotRange",
                "RI_HeadIndex",
                "RI_BodyIndex",
                "RI_LegIndex"};
    }
};
template <> struct Sample<Save_RoleSkin> {
    static constexpr const char* id = "RoleSkin";
    static Save_RoleSkin make() { return {4, "Head_Night"}; }
    static std::vector<std::string> members() { return {"_Index", "_Name"}; }
};

// A scratch data folder per test, and the warnings the store logs.
class StoreFixture : public ::testing::Test {
  protected:
    // The data folder is set before Initialise so that the scratch folder is the one it prepares,
    // and the sink is in place by then so that its warnings are collected too.
    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "sg-save-XXXXXX").string();
        // mkdtemp overwrites the XXXXXX in the buffer it is given, so it needs a writable string,
        // and tmpl holds the real path only after the call.
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        root = tmpl;
        data = root / "data";
        storage::setDataDir(data);
        // The sink holds a pointer to this fixture and has to be removed before the fixture is
        // destroyed.
        log::setSink([this](log::Level l, const std::string& m) {
            if (l >= log::Level::Warn) warnings.push_back(m);
        });
        SaveStore::Initialise();
    }
    void TearDown() override {
        // First of all the sink goes, so nothing logged from here on reaches the warnings of a
        // finished test.
        log::setSink({});
        storage::resetDataDir();
        // With an error code remove_all reports failure through ec instead of throwing out of the
        // teardown.
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    fs::path file(const std::string& id) const { return data / (id + ".json"); }
    // Puts bytes in place without going through SaveStore, so a test can store what Save would not
    // write. A failed assertion here ends only this helper, not the calling test.
    void writeRaw(const std::string& id, const std::string& bytes) const {
        ASSERT_TRUE(storage::writeFileAtomic(file(id), bytes));
    }
    // Reads a save back as its JSON text. The checks are EXPECT because ASSERT cannot be used in a
    // function that returns a value; on failure the text is empty and the caller's own comparison
    // or parse fails as well.
    std::string decoded(const std::string& id) const {
        auto raw = storage::readFile(file(id));
        EXPECT_TRUE(raw);
        auto text = storage::base64Decode(raw.value_or(""));
        EXPECT_TRUE(text) << "file is not Base64: " << raw.value_or("");
        return text.value_or("");
    }
    // Lists folders as well as files, as paths relative to dir. Directory iteration has no fixed
    // order, so the list is sorted before it is compared.
    std::vector<std::string> filesUnder(const fs::path& dir) const {
        std::vector<std::string> out;
        for (const auto& e : fs::recursive_directory_iterator(dir))
            out.push_back(fs::relative(e.path(), dir).string());
        std::sort(out.begin(), out.end());
        return out;
    }

    // The data folder sits one level below root, so a file written beside it through "../" still
    // shows up in a listing of root.
    fs::path root, data;
    // Messages of level Warn and above, in the order logged.
    std::vector<std::string> warnings;
};

// Each typed test is compiled once per type in Records. Its base class depends on that type, so
// the test bodies must reach fixture members through this->.
template <class R> class RecordStore : public StoreFixture {};
using Records = ::testing::Types<Save_GameControl, Save_SurvivorGroupInfo, GameSettingInfo,
                                 Save_SurvivorAttribute, Save_RoleSkin>;
TYPED_TEST_SUITE(RecordStore, Records);

TYPED_TEST(RecordStore, SavedRecordLoadsBackEqual) {
    using S = Sample<TypeParam>;
    const TypeParam sample = S::make();
    // Every member must differ from fresh, or a member the file drops would go unnoticed.
    const ordered_json a = sample.toJson(), fresh = TypeParam{}.toJson();
    // Compares member by member so that a failure names the one to change in the sample.
    for (const auto& [name, value] : a.items())
        EXPECT_NE(value, fresh[name]) << "sample leaves " << name << " fresh";

    // With no file there beforehand, the record loaded below can only come from the Save.
    ASSERT_FALSE(fs::exists(this->file(S::id)));
    SaveStore::Save(&sample, S::id);
    EXPECT_EQ(SaveStore::Load<TypeParam>(S::id), sample);
    EXPECT_TRUE(this->warnings.empty());
}

TYPED_TEST(RecordStore, FileHoldsEveryMemberInDeclaredOrder) {
    using S = Sample<TypeParam>;
    const TypeParam sample = S::make();
    SaveStore::Save(&sample, S::id);
    // ordered_json keeps the members as the text has them; plain json would sort them by name and
    // hide a wrong order. Only the outer record's members are compared, not those of nested ones.
    const ordered_json j = ordered_json::parse(this->decoded(S::id));
    std::vector<std::string> keys;
    for (const auto& [name, value] : j.items())
        keys.push_back(name);
    EXPECT_EQ(keys, S::members());
}

// Loading an id with no file also writes the fresh record, so the second Load takes the other
// path, reading a file that exists, and must give the same result.
TYPED_TEST(RecordStore, NeverSavedIdGivesFreshRecordAndLeavesAFile) {
    using S = Sample<TypeParam>;
    EXPECT_EQ(SaveStore::Load<TypeParam>(S::id), TypeParam{});
    ASSERT_TRUE(fs::is_regular_file(this->file(S::id)));
    // Both sides go through plain json, so the content is compared without regard to member order
    // or spacing.
    EXPECT_EQ(json::parse(this->decoded(S::id)), json::parse(TypeParam{}.toJson().dump()));
    EXPECT_EQ(SaveStore::Load<TypeParam>(S::id), TypeParam{});
    EXPECT_TRUE(this->warnings.empty());
}

TYPED_TEST(RecordStore, SavingNothingClearsTheRecord) {
    using S = Sample<TypeParam>;
    const TypeParam sample = S::make();
    SaveStore::Save(&sample, S::id);
    // A bare nullptr gives the compiler no record type to deduce, so this spelling names it. The
    // call further down leaves it out, and both have to clear the save.
    SaveStore::Save<TypeParam>(nullptr, S::id);
    // Clearing leaves a file of zero bytes rather than removing it. Such a file counts as no
    // record and loads fresh without a warning.
    EXPECT_EQ(storage::readFile(this->file(S::id)), "");
    EXPECT_EQ(SaveStore::Load<TypeParam>(S::id), TypeParam{});

    // Saved again so that the second way of clearing has something to clear.
    SaveStore::Save(&sample, S::id);
    SaveStore::Save(nullptr, S::id);
    EXPECT_EQ(SaveStore::Load<TypeParam>(S::id), TypeParam{});
    EXPECT_TRUE(this->warnings.empty());
}

// The cases fail at successive stages: nothing in the file, bad Base64, bad JSON, JSON that is not
// an object, and text that is not valid UTF-8. Each one must end in a fresh record.
TYPED_TEST(RecordStore, UnreadableFileGivesFreshRecordAndIsKept) {
    using S = Sample<TypeParam>;
    using storage::base64Encode;
    const struct {
        const char* label;
        std::string bytes;
        // False for the blank files, which are treated as a cleared save. Any other unreadable
        // content must log exactly one warning.
        bool warns;
    } cases[] = {
        {"empty file", "", false},
        {"only a line break", "\n", false},
        {"not Base64", "this is not base64!", true},
        {"plain JSON, not Base64", R"({"Level":3})", true},
        {"Base64 of text that is not JSON", base64Encode("hello"), true},
        {"Base64 of cut-off JSON", base64Encode(R"({"Level":3)"), true},
        {"Base64 of JSON with trailing junk", base64Encode(R"({"Level":3} x)"), true},
        {"Base64 of a JSON array", base64Encode("[1,2]"), true},
        {"Base64 of JSON null", base64Encode("null"), true},
        {"Base64 of bytes that are not UTF-8", base64Encode("{\"x\":\"\xff\xfe\"}"), true},
        {"Base64 of an overlong UTF-8 form", base64Encode("{\"x\":\"\xc0\xaf\"}"), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        this->warnings.clear();
        this->writeRaw(S::id, c.bytes);
        EXPECT_EQ(SaveStore::Load<TypeParam>(S::id), TypeParam{});
        EXPECT_EQ(this->warnings.size(), c.warns ? 1u : 0u);
        // Unlike a missing file, an unreadable one is not replaced by a fresh record, so whatever
        // it holds can still be recovered.
        EXPECT_EQ(storage::readFile(this->file(S::id)), c.bytes) << "the file was rewritten";
    }
}

using SaveStoreTest = StoreFixture;

// The runner's acceptance test writes this file by hand.
TEST_F(SaveStoreTest, HandWrittenGameControlIsRead) {
    // The second text ends in a line break, as editors and shell commands tend to leave one, and
    // must load the same.
    for (const char* bytes : {"eyJMZXZlbCI6M30=", "eyJMZXZlbCI6M30=\n"}) {
        writeRaw("GameControl", bytes);
        EXPECT_EQ(SaveStore::Load<Save_GameControl>("GameControl").Level, 3);
    }
}

TEST_F(SaveStoreTest, FreshSettingsFileHasTheDefaults) {
    EXPECT_EQ(SaveStore::Load<GameSettingInfo>("GameSetting"),
              (GameSettingInfo{1.0f, -1, false, LanguageType::Null}));
    // Compared as exact text: no spaces, declared order, a float that keeps its ".0" and the
    // enumeration as a number. Any change to the written format shows here.
    EXPECT_EQ(decoded("GameSetting"),
              R"({"Volume":1.0,"ResolutionIndex":-1,"IsWindow":false,"_LanguageType":0,)"
              R"("ControlsVersion":0,"Controls":[]})");
}

TEST_F(SaveStoreTest, EnumerationsAreStoredAsIntegers) {
    Save_SurvivorGroupInfo g;
    g.SurvivorGroup = {survivor(Profession::Dog, 1)};
    g.SurvivorGroup[0].Gender = Gender::Male;
    SaveStore::Save(&g, "SurvivorGroup");

    const json j = json::parse(decoded("SurvivorGroup"));
    const json& s = j.at("SurvivorGroup").at(0);
    EXPECT_TRUE(s.at("Profession").is_number_integer());
    // These numbers are part of the file format. Renumbering an enumeration would make existing
    // saves load as something else, even though a save and load within one build would still
    // agree.
    EXPECT_EQ(s.at("Profession"), 15);
    EXPECT_EQ(s.at("Gender"), 1);
    EXPECT_EQ(
        SaveStore::Load<Save_SurvivorGroupInfo>("SurvivorGroup").SurvivorGroup.at(0).Profession,
        Profession::Dog);

    GameSettingInfo settings;
    settings._LanguageType = LanguageType::EN;
    SaveStore::Save(&settings, "GameSetting");
    EXPECT_EQ(json::parse(decoded("GameSetting")).at("_LanguageType"), 1);
}

TEST_F(SaveStoreTest, SurvivorWithoutSkinsComesBackWithEmptySkinList) {
    Save_SurvivorGroupInfo g;
    g.SurvivorGroup = {survivor(Profession::Normal, 1), survivor(Profession::Police, 2)};
    ASSERT_TRUE(g.SurvivorGroup[1].SkinList.empty());
    SaveStore::Save(&g, "SurvivorGroup");

    // The list must be written as [] and not left out: indexing a missing member here would give
    // null, which is not equal to an empty array.
    EXPECT_EQ(json::parse(decoded("SurvivorGroup"))["SurvivorGroup"][1]["SkinList"], json::array());
    const auto back = SaveStore::Load<Save_SurvivorGroupInfo>("SurvivorGroup");
    ASSERT_EQ(back.SurvivorGroup.size(), 2u);
    EXPECT_EQ(back.SurvivorGroup[0].SkinList.size(), 3u);
    EXPECT_TRUE(back.SurvivorGroup[1].SkinList.empty());
}

TEST_F(SaveStoreTest, MissingMembersKeepFreshValues) {
    // One member is given and the others must come out at their defaults, not at zero: Volume
    // stays 1.0 and ResolutionIndex -1.
    writeRaw("GameSetting", storage::base64Encode(R"({"IsWindow":true})"));
    EXPECT_EQ(SaveStore::Load<GameSettingInfo>("GameSetting"),
              (GameSettingInfo{1.0f, -1, true, LanguageType::Null}));

    // Another member order, unknown members and lists left out or null are all accepted.
    writeRaw("SurvivorGroup",
             storage::base64Encode(
                 R"({"Food":2,"Extra":{"a":1},"SurvivorGroup":[{"Profession":15,"SkinList":null},)"
                 R"({"Postion":{"y":2.5}}],"Ammo":5})"));
    const auto g = SaveStore::Load<Save_SurvivorGroupInfo>("SurvivorGroup");
    // The expected group starts fresh and gets only what the text names. The second survivor's
    // position has just y, so x and z stay 0. A null SkinList counts as empty without a warning,
    // whereas null for a number is refused in the wrong type test.
    Save_SurvivorGroupInfo want;
    want.Ammo = 5;
    want.Food = 2;
    want.SurvivorGroup.resize(2);
    want.SurvivorGroup[0].Profession = Profession::Dog;
    want.SurvivorGroup[1].Postion = {0, 2.5f, 0};
    EXPECT_EQ(g, want);

    // Here the list of survivors is missing altogether, which is also no cause for a warning.
    writeRaw("SurvivorGroup", storage::base64Encode(R"({"Day":4})"));
    EXPECT_TRUE(SaveStore::Load<Save_SurvivorGroupInfo>("SurvivorGroup").SurvivorGroup.empty());
    EXPECT_TRUE(warnings.empty());
}

TEST_F(SaveStoreTest, WholeNumbersWrittenAsFloatsAreAccepted) {
    // 3.0 has no fraction and so fits an integer member; 2.5 for Day is refused in the next test.
    // The other direction, the integer 1 for the float Volume, is accepted too.
    writeRaw("GameControl", storage::base64Encode(R"({"Level":3.0})"));
    EXPECT_EQ(SaveStore::Load<Save_GameControl>("GameControl").Level, 3);
    writeRaw("GameSetting", storage::base64Encode(R"({"Volume":1,"ResolutionIndex":-2})"));
    EXPECT_EQ(SaveStore::Load<GameSettingInfo>("GameSetting"),
              (GameSettingInfo{1.0f, -2, false, LanguageType::Null}));
}

// A member of the wrong type reads fresh and the rest of the record is kept; a list element
// that is refused is left out. The log names the file and the member.
TEST_F(SaveStoreTest, AnyWrongTypeMakesThatMemberFresh) {
    struct Case {
        const char* text;
        const char* member;
        size_t members;   // survivors left in the group
        size_t skins = 0; // body parts the first one keeps
    };
    // Numbers that do not fit count as the wrong type. 4294967296 is 2^32 and would become 0 if
    // cut to 32 bits, -2147483649 is one below the smallest 32-bit integer, and 1e300 is beyond a
    // float. In [1,{}] the 1 is dropped and the empty survivor stays, so one is left, while the
    // warning gives the index the element had in the file.
    const Case cases[] = {
        {R"({"Ammo":5,"Food":"7"})", "Food", 0},
        {R"({"Ammo":5,"Day":2.5})", "Day", 0},
        {R"({"Ammo":5,"Day":4294967296})", "Day", 0},
        {R"({"Ammo":5,"Day":-2147483649})", "Day", 0},
        {R"({"Ammo":5,"IsNight":1})", "IsNight", 0},
        {R"({"Ammo":5,"IsNight":"true"})", "IsNight", 0},
        {R"({"Ammo":5,"DayTime":"noon"})", "DayTime", 0},
        {R"({"Ammo":5,"DayTime":1e300})", "DayTime", 0},
        {R"({"Ammo":5,"DeathCount":null})", "DeathCount", 0},
        {R"({"Ammo":5,"SurvivorGroup":{}})", "SurvivorGroup", 0},
        {R"({"Ammo":5,"SurvivorGroup":[1,{}]})", "SurvivorGroup[0]", 1},
        {R"({"Ammo":5,"SurvivorGroup":[{"Profession":"Dog"}]})", "SurvivorGroup[0].Profession", 1},
        {R"({"Ammo":5,"SurvivorGroup":[{"Postion":[1,2,3]}]})", "SurvivorGroup[0].Postion", 1},
        {R"({"Ammo":5,"SurvivorGroup":[{"Postion":{"x":"1"}}]})", "Postion.x", 1},
        {R"({"Ammo":5,"SurvivorGroup":[{"SkinList":[{"_Name":5}]}]})", "SkinList[0]._Name", 1, 1},
        {R"({"Ammo":5,"SurvivorGroup":[{"SkinList":{"_Index":1}}]})", "SkinList", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        warnings.clear();
        writeRaw("SurvivorGroup", storage::base64Encode(c.text));
        const auto g = SaveStore::Load<Save_SurvivorGroupInfo>("SurvivorGroup");
        // Every case carries Ammo 5, which shows that a refused member does not take the rest of
        // the record with it.
        EXPECT_EQ(g.Ammo, 5);
        Save_SurvivorGroupInfo want;
        want.Ammo = 5;
        want.SurvivorGroup.resize(c.members);
        // A skin with a bad _Name stays in the list as a fresh skin, so one is expected. A
        // SkinList that is no list at all gives an empty one.
        if (c.skins) want.SurvivorGroup[0].SkinList.resize(c.skins);
        EXPECT_EQ(g, want);
        // One bad value gives one warning, even when it lies three levels down; the records around
        // it add none of their own.
        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_NE(warnings[0].find(c.member), std::string::npos) << warnings[0];
        EXPECT_NE(warnings[0].find("SurvivorGroup.json"), std::string::npos) << warnings[0];
    }
    // A boolean is not taken for the number 1, so the language stays Null while Volume is kept.
    writeRaw("GameSetting", storage::base64Encode(R"({"Volume":0.5,"_LanguageType":true})"));
    EXPECT_EQ(SaveStore::Load<GameSettingInfo>("GameSetting"),
              (GameSettingInfo{0.5f, -1, false, LanguageType::Null}));
}

TEST_F(SaveStoreTest, IdsThatCouldLeaveTheDataFolderAreRefused) {
    const Save_GameControl rec{4};
    // The id with a null character is built with its length, 3, since a plain literal would end
    // after the "a". The empty id and "x..y" are refused as well, though neither names another
    // folder.
    const std::string ids[] = {"../escape", "..", "a/b", "/tmp/abs", "a\\b", std::string("a\0b", 3),
                               "x..y",      ""};
    for (const auto& id : ids) {
        SCOPED_TRACE(id);
        warnings.clear();
        SaveStore::Save(&rec, id);
        EXPECT_EQ(SaveStore::Load<Save_GameControl>(id), Save_GameControl{});
        // One warning from the Save and one from the Load.
        EXPECT_EQ(warnings.size(), 2u);
    }
    // The data folder itself is the only entry: no file was made in it or beside it, not even the
    // fresh one that Load writes for an unknown id.
    EXPECT_EQ(filesUnder(root), std::vector<std::string>{"data"});
}

TEST_F(SaveStoreTest, FailedWriteIsLoggedAndKeepsThePreviousSave) {
    const auto sample = Sample<Save_SurvivorGroupInfo>::make();
    SaveStore::Save(&sample, "SurvivorGroup");
    const auto before = storage::readFile(file("SurvivorGroup"));

    Save_SurvivorGroupInfo bigger = sample;
    // The larger group differs from the first save, so the comparisons below can tell which of the
    // two is on disk.
    for (int i = 0; i < 50; ++i)
        bigger.SurvivorGroup.push_back(survivor(Profession::Normal, 1));
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Writing past the file size limit raises SIGXFSZ, which ends the process by default. While it
    // is ignored the write fails with an error instead, which is the case the store has to handle.
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // Only the soft limit is lowered, because a process without privileges could not raise the
    // hard limit again. 256 bytes is far less than the group needs.
    small.rlim_cur = 256;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    SaveStore::Save(&bigger, "SurvivorGroup");
    // Restored before any check runs, since the limit holds for the whole process, including a
    // test report written to a file.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(warnings.empty());
    EXPECT_EQ(storage::readFile(file("SurvivorGroup")), before);
    EXPECT_EQ(SaveStore::Load<Save_SurvivorGroupInfo>("SurvivorGroup"), sample);
    // The failed attempt must not leave a partial or temporary file behind either.
    EXPECT_EQ(filesUnder(data), std::vector<std::string>{"SurvivorGroup.json"});
}

// Something that is not a file where a save belongs is neither read nor replaced.
TEST_F(SaveStoreTest, FolderInPlaceOfASaveReadsFreshAndStays) {
    fs::create_directory(file("GameControl"));
    EXPECT_EQ(SaveStore::Load<Save_GameControl>("GameControl"), Save_GameControl{});
    const Save_GameControl rec{2};
    SaveStore::Save(&rec, "GameControl");
    EXPECT_TRUE(fs::is_directory(file("GameControl")));
    // At least one warning from the Load and one from the Save.
    EXPECT_GE(warnings.size(), 2u);
}

// A pipe where a save belongs: opening it to read would wait for a writer for ever.
TEST_F(SaveStoreTest, PipeInPlaceOfASaveReadsFreshWithoutWaiting) {
    ASSERT_EQ(::mkfifo(file("GameSetting").c_str(), 0600), 0);
    // A store that opened the pipe in the usual blocking way would hang the test run here, as
    // googletest sets no time limit of its own.
    EXPECT_EQ(SaveStore::Load<GameSettingInfo>("GameSetting"), GameSettingInfo{});
    ASSERT_FALSE(warnings.empty());
    EXPECT_NE(warnings[0].find("not a regular file"), std::string::npos) << warnings[0];
}

// Values of the right type that no build of the game writes: each such member reads fresh,
// the others are kept, and the log names the member.
TEST_F(SaveStoreTest, ValuesOutsideWhatTheyMeanMakeTheMemberFresh) {
    struct Case {
        const char* id;
        const char* text;
        const char* member;
    };
    // A value can fit its type and still be refused. 3e38 fits a float but is too far out for a
    // position, while 1e39 does not fit a float at all. Some names carry "[0]." because "Level"
    // alone would also be found in AI_RemoteWeaponLevel.
    const Case cases[] = {
        {"GameControl", R"({"Level":6})", "Level"},
        {"GameControl", R"({"Level":-1})", "Level"},
        {"SurvivorGroup", R"({"Ammo":5,"Food":-3})", "Food"},
        {"SurvivorGroup", R"({"Ammo":5,"DayTime":-0.5})", "DayTime"},
        {"SurvivorGroup", R"({"Ammo":5,"DayTime":1e39})", "DayTime"},
        {"SurvivorGroup", R"({"Ammo":5,"SurvivorGroup":[{},{"Profession":99}]})",
         "SurvivorGroup[1].Profession"},
        {"SurvivorGroup", R"({"Ammo":5,"SurvivorGroup":[{"Gender":3}]})", "Gender"},
        {"SurvivorGroup", R"({"Ammo":5,"SurvivorGroup":[{"AI_ShotRange":-1}]})", "AI_ShotRange"},
        // The ranges the game's own fields declare hold for what a save carries of them.
        {"SurvivorGroup", R"({"Ammo":5,"SurvivorGroup":[{"Level":-1}]})", "[0].Level"},
        {"SurvivorGroup", R"({"Ammo":5,"SurvivorGroup":[{"Level":4}]})", "[0].Level"},
        {"SurvivorGroup", R"({"Ammo":5,"SurvivorGroup":[{"AI_ATK":-7}]})", "AI_ATK"},
        {"SurvivorGroup", R"({"Ammo":5,"SurvivorGroup":[{"AtkGrowPre":-20}]})", "AtkGrowPre"},
        {"SurvivorGroup", R"({"Ammo":5,"SurvivorGroup":[{"HealthGrowPre":-1}]})", "HealthGrowPre"},
        {"SurvivorGroup", R"({"Ammo":5,"SurvivorGroup":[{"AI_MeleeIndex":-100000}]})",
         "AI_MeleeIndex"},
        {"SurvivorGroup", R"({"Ammo":5,"SurvivorGroup":[{"RI_HeadIndex":-100000}]})",
         "RI_HeadIndex"},
        {"SurvivorGroup", R"({"Ammo":5,"SurvivorGroup":[{"SkinList":[{"_Index":-2}]}]})",
         "SkinList[0]._Index"},
        {"SurvivorGroup", R"({"Ammo":5,"SurvivorGroup":[{"Postion":{"x":3e38,"y":0}}]})",
         "Postion.x"},
        {"GameSetting", R"({"IsWindow":true,"Volume":2})", "Volume"},
        {"GameSetting", R"({"IsWindow":true,"_LanguageType":7})", "_LanguageType"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        warnings.clear();
        writeRaw(c.id, storage::base64Encode(c.text));
        const std::string id = c.id;
        if (id == "GameControl") {
            EXPECT_EQ(SaveStore::Load<Save_GameControl>(id), Save_GameControl{});
        } else if (id == "SurvivorGroup") {
            const auto g = SaveStore::Load<Save_SurvivorGroupInfo>(id);
            EXPECT_EQ(g.Ammo, 5);
            // Taken by copy so that the skins can be checked and then cleared. What remains must
            // equal a fresh survivor whichever member the case spoiled, as the text sets nothing
            // else in it.
            for (auto m : g.SurvivorGroup) {
                for (const auto& k : m.SkinList)
                    EXPECT_EQ(k, Save_RoleSkin{});
                m.SkinList.clear();
                EXPECT_EQ(m, Save_SurvivorAttribute{});
            }
        } else {
            EXPECT_EQ(SaveStore::Load<GameSettingInfo>(id),
                      (GameSettingInfo{1.0f, -1, true, LanguageType::Null}));
        }
        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_NE(warnings[0].find(c.member), std::string::npos) << warnings[0];
        // The message must also say what became of the member, not only name it.
        EXPECT_NE(warnings[0].find("fresh"), std::string::npos) << warnings[0];
    }
    // The edges are values a game writes.
    writeRaw("GameControl", storage::base64Encode(R"({"Level":5})"));
    // Level 5 is the highest accepted, next to the refused 6 above.
    EXPECT_EQ(SaveStore::Load<Save_GameControl>("GameControl").Level, 5);
}

TEST_F(SaveStoreTest, InitialiseCreatesTheDataFolder) {
    storage::setDataDir(root / "deeper" / "folder");
    // Choosing the folder creates nothing on disk; that is left to Initialise, which must also
    // make the missing parent.
    EXPECT_FALSE(fs::exists(root / "deeper"));
    SaveStore::Initialise();
    // The second call finds the folder already there and must accept that.
    SaveStore::Initialise();
    EXPECT_TRUE(fs::is_directory(root / "deeper" / "folder"));
}

TEST_F(SaveStoreTest, RecordJsonRoundTripsWithoutTheStore) {
    const auto g = Sample<Save_SurvivorGroupInfo>::make();
    Save_SurvivorGroupInfo back;
    // The list of refused members is optional and left out here. Going through text turns the
    // ordered JSON into the plain kind and covers the printed form as well.
    ASSERT_TRUE(back.fromJson(json::parse(g.toJson().dump())));
    EXPECT_EQ(back, g);

    // Only what is no record at all leaves the record as it was; a refused member reads fresh
    // and is named.
    Save_GameControl c{5};
    std::vector<std::string> refused;
    // An array is not a record, so fromJson returns false and Level keeps its 5.
    EXPECT_FALSE(c.fromJson(json::parse("[]"), &refused));
    EXPECT_EQ(c.Level, 5);
    EXPECT_TRUE(c.fromJson(json::parse(R"({"Level":"x"})"), &refused));
    // Back to the fresh value 0, not the 5 it held before: fromJson does not merge into the old
    // content. It still returns true, so a caller learns of the refusal only from the list.
    EXPECT_EQ(c.Level, 0);
    ASSERT_EQ(refused.size(), 1u);
    // rfind from position 0 matches only at the start, so the entry must begin with the member's
    // name and a colon.
    EXPECT_EQ(refused[0].rfind("Level:", 0), 0u) << refused[0];
}

} // namespace
