// The player's keys and pad buttons: chosen in the options panel, kept in the settings record
// and read back safely from an older or a damaged one.
#include "GameFixture.h"

#include <nlohmann/json.hpp>

#include "persistence/SaveStore.h"
#include "platform/Input.h"
#include "platform/Rendering.h"
#include "settings/BindingBtn.h"
#include "settings/BindingsReset.h"
#include "settings/BindingsText.h"
#include "settings/GameSetting.h"

#include <set>

namespace sg::test {
namespace {

using C = Input::Command;
using K = Input::Key;
using P = Input::PadButton;

int at(C c) {
    return Input::bindableIndex(c);
}

// No key or button is ever chosen for two actions.
void expectWhole(const Input::Choice& c, const std::string& what) {
    std::set<K> keys;
    std::set<P> pads;
    for (int a = 0; a < Input::kBindableCount; ++a) {
        if (c.key[a] != K::Count) {
            EXPECT_TRUE(keys.insert(c.key[a]).second) << what;
        }
        if (c.pad[a] != P::Count) {
            EXPECT_TRUE(pads.insert(c.pad[a]).second) << what;
        }
    }
}

TEST(Controls, ARecordReadsAsItsChoiceOrTheDefaultsForWhatCannotBeRead) {
    struct Case {
        const char* what;
        const char* json;
        // What changes from the defaults: action, key, pad (Count: unchanged from the default).
        std::vector<std::tuple<C, K, P>> changed;
        bool noted;
    };
    const Input::Choice defaults = Input::defaultChoice();
    const K none = K::Count;
    const Case cases[] = {
        {"an older file", R"({"Volume":0.5,"IsWindow":true})", {}, false},
        {"no version", R"({"Controls":[{"Action":"Up","Key":"I"}]})", {}, false},
        {"a key and a button",
         R"({"ControlsVersion":1,"Controls":[
            {"Action":"Up","Key":"I","Pad":"Y"}]})",
         {{C::Up, K::I, P::Y}},
         false},
        {"an empty name keeps the default",
         R"({"ControlsVersion":1,"Controls":[
            {"Action":"Up","Key":"","Pad":""}]})",
         {},
         false},
        {"None is none",
         R"({"ControlsVersion":1,"Controls":[{"Action":"Back","Key":"None"}]})",
         {{C::Back, none, P::Count}},
         false},
        {"an unknown key",
         R"({"ControlsVersion":1,"Controls":[{"Action":"Up","Key":"Banana"}]})",
         {},
         true},
        {"an unknown pad button",
         R"({"ControlsVersion":1,"Controls":[{"Action":"Up","Pad":"Paddle7"}]})",
         {},
         true},
        {"a button by number",
         R"({"ControlsVersion":1,"Controls":[{"Action":"Up","Pad":42}]})",
         {},
         true},
        {"the menu's Escape",
         R"({"ControlsVersion":1,"Controls":[{"Action":"Up","Key":"Escape"}]})",
         {},
         true},
        {"the menu's Back",
         R"({"ControlsVersion":1,"Controls":[{"Action":"Confirm","Pad":"Back"}]})",
         {},
         true},
        {"an unknown action",
         R"({"ControlsVersion":1,"Controls":[{"Action":"Jump","Key":"J"}]})",
         {},
         true},
        {"an action twice",
         R"({"ControlsVersion":1,"Controls":[{"Action":"Up","Key":"I"},
            {"Action":"Up","Key":"K"}]})",
         {{C::Up, K::I, P::Count}},
         true},
        {"one key for two actions",
         R"({"ControlsVersion":1,"Controls":[
            {"Action":"Up","Key":"I"},{"Action":"Down","Key":"I"}]})",
         {{C::Up, K::I, P::Count}},
         true},
        {"a key another's default",
         R"({"ControlsVersion":1,"Controls":[
            {"Action":"Up","Key":"S"}]})",
         {{C::Up, K::S, P::Count}, {C::Down, none, P::Count}},
         true},
        {"a list that is no list", R"({"ControlsVersion":1,"Controls":5})", {}, true},
        {"an entry that is no object",
         R"({"ControlsVersion":1,"Controls":[7,
            {"Action":"Left","Key":"J"}]})",
         {{C::Left, K::J, P::Count}},
         true},
        {"a newer version",
         R"({"ControlsVersion":9,"Controls":[{"Action":"Up","Key":"I"},
            {"Action":"Dodge","Key":"LeftShift"}]})",
         {{C::Up, K::I, P::Count}},
         true},
    };
    for (const Case& c : cases) {
        GameSettingInfo info;
        std::vector<std::string> notes;
        ASSERT_TRUE(info.fromJson(nlohmann::json::parse(c.json), &notes)) << c.what;
        const Input::Choice got = GameSetting::ChoiceFrom(info, &notes);
        Input::Choice want = defaults;
        for (const auto& [action, key, pad] : c.changed) {
            if (key != K::Count || pad == P::Count) want.key[at(action)] = key;
            if (pad != P::Count) want.pad[at(action)] = pad;
        }
        for (int a = 0; a < Input::kBindableCount; ++a) {
            EXPECT_EQ(got.key[a], want.key[a])
                << c.what << ": " << Input::commandName(Input::kBindable[a]);
            EXPECT_EQ(got.pad[a], want.pad[a])
                << c.what << ": " << Input::commandName(Input::kBindable[a]);
        }
        EXPECT_EQ(!notes.empty(), c.noted) << c.what;
        expectWhole(got, c.what);
    }
}

TEST(Controls, WhatIsStoredReadsBackAsTheSameChoice) {
    Input::Choice c = Input::defaultChoice();
    c.key[at(C::Up)] = K::I;
    c.key[at(C::Back)] = K::Count;
    c.pad[at(C::Weapon)] = P::RightShoulder;
    GameSettingInfo info;
    GameSetting::StoreChoice(info, c);
    GameSettingInfo back;
    ASSERT_TRUE(back.fromJson(nlohmann::json::parse(info.toJson().dump())));
    std::vector<std::string> notes;
    EXPECT_EQ(GameSetting::ChoiceFrom(back, &notes), c);
    EXPECT_TRUE(notes.empty());
}

class ControlsPanel : public GameTest {
  protected:
    void TearDown() override {
        Input::reset();
        GameTest::TearDown();
    }
    void panel() {
        load("L", R"({"entities":[{"name":"Settings","components":[{"type":"GameSetting"}]},
            {"name":"UICamera","components":[{"type":"Camera","orthographicSize":3.6}]},
            {"name":"UpKey","components":[{"type":"BindingBtn","Action":"Up"}],
             "children":[{"name":"Name","components":[{"type":"TextMesh"}]}]},
            {"name":"WeaponPad","components":[{"type":"BindingBtn","Action":"Weapon","Pad":true}],
             "children":[{"name":"Name","components":[{"type":"TextMesh"}]}]},
            {"name":"Reset","components":[{"type":"BindingsReset"}]},
            {"name":"Book","components":[{"type":"TextMesh"},
                {"type":"BindingsText","Line":"Walk"}]}]})");
        frames(1);
    }
    static Entity find(const char* n) { return Scene::current().find(n, true); }
    static std::string shown(const char* n) { return find(n).getInChildren<TextMesh>()->text; }
    static void tap(K k) {
        Input::pressKey(k);
        Input::releaseKey(k);
    }
};

// A press waits; the next key is taken and does nothing else; Escape cancels without reaching
// the menu; a key another action had swaps; the record the apply button saves holds it and a
// restart reads it; reset brings the defaults back.
TEST_F(ControlsPanel, APressWaitsForTheNextKeyWhichTheActionTakes) {
    panel();
    EXPECT_EQ(shown("UpKey"), "W");
    EXPECT_EQ(shown("Book"), "WASD / arrows");
    find("UpKey").get<BindingBtn>()->onPointerDown();
    frames(1);
    EXPECT_EQ(shown("UpKey"), "请按键…");
    Input::pressKey(K::Escape);
    EXPECT_FALSE(Input::escapeDown()); // the wait took it: no menu
    Input::releaseKey(K::Escape);
    frames(1);
    EXPECT_EQ(shown("UpKey"), "W");
    EXPECT_EQ(Input::keyBinding(K::W), C::Up);

    // Tab is the weapon's: the weapon takes W.
    find("UpKey").get<BindingBtn>()->onPointerDown();
    frames(1);
    Input::pressKey(K::Tab);
    EXPECT_FALSE(Input::buttonDown(Input::Secondary)); // no weapon switch
    Input::releaseKey(K::Tab);
    frames(1);
    EXPECT_EQ(shown("UpKey"), "Tab");
    EXPECT_EQ(Input::keyBinding(K::Tab), C::Up);
    EXPECT_EQ(Input::keyBinding(K::W), C::Weapon);
    Input::pressKey(K::Tab);
    EXPECT_TRUE(Input::action(C::Up));
    Input::releaseKey(K::Tab);
    frames(2);
    EXPECT_EQ(shown("Book"), "Tab A S D / arrows");

    // A pad button pressed while a key button waits binds the pad's.
    find("WeaponPad").get<BindingBtn>()->onPointerDown();
    frames(1);
    Input::pressPad(P::LeftShoulder);
    Input::releasePad(P::LeftShoulder);
    frames(1);
    EXPECT_EQ(shown("WeaponPad"), "LB");
    // The pad's Back cancels.
    find("WeaponPad").get<BindingBtn>()->onPointerDown();
    frames(1);
    Input::pressPad(P::Back);
    Input::releasePad(P::Back);
    frames(1);
    EXPECT_EQ(shown("WeaponPad"), "LB");
    EXPECT_FALSE(Input::capturing());

    // Not applied: the next scene has the file's (the defaults).
    panel();
    EXPECT_EQ(shown("UpKey"), "W");
    find("UpKey").get<BindingBtn>()->onPointerDown();
    frames(1);
    tap(K::I);
    frames(1);
    GameSetting::Apply();
    // A restart: the defaults until the settings are read again.
    resetRunState();
    EXPECT_EQ(Input::keyBinding(K::I), C::None);
    panel();
    EXPECT_EQ(shown("UpKey"), "I");
    EXPECT_EQ(Input::keyBinding(K::I), C::Up);
    EXPECT_EQ(Input::keyBinding(K::W), C::None);

    find("Reset").get<BindingsReset>()->onPointerDown();
    frames(1);
    EXPECT_EQ(Input::choice(), Input::defaultChoice());
    EXPECT_EQ(shown("UpKey"), "W");
}

// Swaps keep every key to one action, and nothing takes the menu's Escape or the pad's Back.
TEST(ControlsChoice, ChoosingSwapsAndTheMenusKeysStayTheMenus) {
    Input::defaultBindings();
    Input::chooseKey(C::Up, K::Escape); // refused: the menu's
    EXPECT_EQ(Input::choice().key[at(C::Up)], K::W);
    Input::chooseKey(C::Menu, K::Tab); // the weapon would take Escape: it has none
    EXPECT_EQ(Input::choice().key[at(C::Weapon)], K::Count);
    EXPECT_EQ(Input::keyBinding(K::Escape), C::Menu);
    EXPECT_EQ(Input::keyBinding(K::Tab), C::Menu);
    Input::chooseKey(C::Left, K::Up); // an arrow: taken over from the fixed steering
    EXPECT_EQ(Input::keyBinding(K::Up), C::Left);
    EXPECT_EQ(Input::keyBinding(K::A), C::None);
    Input::choosePad(C::Confirm, P::B); // the back's: swapped
    EXPECT_EQ(Input::padBinding(P::B), C::Confirm);
    EXPECT_EQ(Input::padBinding(P::A), C::Back);
    expectWhole(Input::choice(), "after the swaps");
    Input::defaultBindings();

    // The same choice set again (a scene starts) leaves a held key held; a new one lets it go.
    Input::pressKey(K::W);
    Input::setChoice(Input::defaultChoice());
    EXPECT_TRUE(Input::action(C::Up));
    Input::chooseKey(C::Up, K::I);
    EXPECT_FALSE(Input::action(C::Up));
    Input::reset();
    Input::defaultBindings();
}

} // namespace
} // namespace sg::test
