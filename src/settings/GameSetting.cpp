/*
 * Moves the player's settings between the save file, the edited record, the screen and the input
 * bindings. onCreated loads the file and sets the language and bindings from it; ChoiceChanged
 * copies later rebinding into InfoChange, and Apply makes that record current, saves it and
 * adjusts the screen. ChoiceFrom and StoreChoice are the two directions of the binding format, so
 * a change to one needs the other.
 */
#include "settings/GameSetting.h"

#include "persistence/SaveStore.h"
#include "platform/base/Log.h"
#include "settings/FontControl.h"

#include <algorithm>

namespace sg {

void GameSetting::describe(TypeBuilder<GameSetting>&) {}

// Drops modes narrower than 800 and repeats of the size just kept: 640x480, 1280x720, 1280x720,
// 1920x1080 leaves two entries. Only neighbours are compared, so equal sizes have to be adjacent
// in the device's list. ResolutionIndex counts into this result, so another filter would change
// what a stored index means.
std::vector<DisplayMode> GameSetting::offered(const std::vector<DisplayMode>& device) {
    std::vector<DisplayMode> out;
    for (const DisplayMode& m : device) {
        if (m.width <= 799) continue;
        if (!out.empty() && out.back().width == m.width && out.back().height == m.height) continue;
        out.push_back(m);
    }
    return out;
}

void GameSetting::onCreated() {
    SaveStore::Initialise();
    resolutionArray = DisplayModes::supported();
    ResolutionList = offered(resolutionArray);
    // Each scene with settings starts from the file: edits not applied are dropped.
    Info = std::make_shared<GameSettingInfo>(SaveStore::Load<GameSettingInfo>(SaveFile));
    // Both pointers now share one record: until InfoChange is given another, an edit through it
    // shows in Info as well.
    InfoChange = Info;
    FontControl::_LanguageType = Info->_LanguageType;
    std::vector<std::string> notes;
    Input::setChoice(ChoiceFrom(*Info, &notes));
    for (const std::string& n : notes)
        log::warn("settings: controls: {}", n);
}

void GameSetting::Apply() {
    // The live bindings go into the record first, so that the save below includes them.
    StoreChoice(*InfoChange, Input::choice());
    Info = InfoChange;
    SaveStore::Save(Info.get(), SaveFile);
    FontControl::_LanguageType = Info->_LanguageType;
    setScreen(*Info, true);
}

void GameSetting::setScreen(const GameSettingInfo& info, bool keepSize) {
    // An index outside the list, such as -1 or one stored when more modes were offered, counts as
    // no size chosen. Apply then keeps the present size and may still switch between window and
    // full screen; ApplyAtStart leaves the screen alone.
    const int32_t i = info.ResolutionIndex;
    const bool chosen = i >= 0 && size_t(i) < ResolutionList.size();
    // Not chosen (or none offered): the window keeps its size, and only the mode may change.
    if (!chosen && !keepSize) return;
    const DisplayMode now = DisplayModes::current();
    const DisplayMode want = chosen ? ResolutionList[size_t(i)] : now;
    const bool full = !info.IsWindow;
    // What the player did not change stays as it is: nothing to ask of the screen.
    if (want.width == now.width && want.height == now.height && full == DisplayModes::fullScreen())
        return;
    DisplayModes::apply(want, full);
}

void GameSetting::ApplyAtStart(const GameSettingInfo& stored) {
    // The list has to be filled before setScreen, which looks the stored index up in it.
    ResolutionList = offered(DisplayModes::supported());
    setScreen(stored, false);
}

void GameSetting::resetRunState() {
    Info = std::make_shared<GameSettingInfo>();
    InfoChange = Info;
    ResolutionList.clear();
    Input::defaultBindings();
}

// Reads the stored bindings over the defaults, so an entry that is missing or refused leaves its
// action's default in place at first. Each refusal adds a note when notes is given; null drops
// them. The last pass then settles clashes between defaults and the entries that were read.
Input::Choice GameSetting::ChoiceFrom(const GameSettingInfo& info,
                                      std::vector<std::string>* notes) {
    const Input::Choice defaults = Input::defaultChoice();
    Input::Choice out = defaults;
    // A record with no controls version yields the plain defaults, whatever its Controls hold.
    if (info.ControlsVersion < 1) return out;
    auto note = [&](std::string n) {
        if (notes) notes->push_back(std::move(n));
    };
    if (info.ControlsVersion > GameSettingInfo::kControlsVersion)
        note("written by a newer version (" + std::to_string(info.ControlsVersion) +
             "); reading what this one knows");
    constexpr int n = Input::kBindableCount;
    // Indexed by action. keyRead and padRead are set only for a value that was accepted, which is
    // what separates a choice from a default later on.
    bool seen[n] = {}, keyRead[n] = {}, padRead[n] = {};
    for (const Save_Binding& b : info.Controls) {
        const std::optional<Input::Command> c = Input::commandNamed(b.Action);
        const int a = c ? Input::bindableIndex(*c) : -1;
        if (a < 0) {
            note("unknown action \"" + b.Action + "\"; ignored");
            continue;
        }
        if (seen[a]) {
            note(b.Action + " is listed twice; the second is ignored");
            continue;
        }
        seen[a] = true;
        const bool menu = *c == Input::Command::Menu;
        // An empty key keeps the default without a note, while \"None\" becomes Count and leaves
        // the action without a key on purpose.
        if (!b.Key.empty()) {
            const std::optional<Input::Key> k =
                b.Key == "None" ? std::optional(Input::Key::Count) : Input::keyNamed(b.Key);
            // Only keys accepted from earlier entries count as taken, so the first entry in the
            // list wins and a clash with a default is left to the last pass. Count is exempt,
            // since several actions may have no key.
            bool taken = false;
            for (int o = 0; k && o < n; ++o)
                taken =
                    taken || (o != a && keyRead[o] && out.key[o] == *k && *k != Input::Key::Count);
            if (!k)
                note(b.Action + ": unknown key \"" + b.Key + "\"; the default is kept");
            else if (*k != Input::Key::Count && Input::reserved(*k) && !menu)
                note(b.Action + ": the key " + b.Key + " is the menu's; the default is kept");
            else if (taken)
                note(b.Action + ": the key " + b.Key + " is another action's; the default is kept");
            else {
                out.key[a] = *k;
                keyRead[a] = true;
            }
        }
        // The pad button follows the same rules on its own: a refused key does not stop the
        // entry's button from being accepted.
        if (!b.Pad.empty()) {
            const std::optional<Input::PadButton> p = b.Pad == "None"
                                                          ? std::optional(Input::PadButton::Count)
                                                          : Input::padButtonNamed(b.Pad);
            bool taken = false;
            for (int o = 0; p && o < n; ++o)
                taken = taken ||
                        (o != a && padRead[o] && out.pad[o] == *p && *p != Input::PadButton::Count);
            if (!p)
                note(b.Action + ": unknown pad button \"" + b.Pad + "\"; the default is kept");
            else if (*p != Input::PadButton::Count && Input::reserved(*p) && !menu)
                note(b.Action + ": the button " + b.Pad + " is the menu's; the default is kept");
            else if (taken)
                note(b.Action + ": the button " + b.Pad +
                     " is another action's; the default is kept");
            else {
                out.pad[a] = *p;
                padRead[a] = true;
            }
        }
    }
    // A default left in place gives way to an entry that chose its key.
    for (int a = 0; a < n; ++a)
        for (int o = 0; o < n; ++o) {
            // Suppose Up still has W by default and the record gave W to Down: keyRead is false
            // for Up and true for Down, so Up ends with no key. Two accepted entries cannot meet
            // here, because the taken test above refused the second.
            if (o == a) continue;
            if (!keyRead[a] && keyRead[o] && out.key[a] != Input::Key::Count &&
                out.key[o] == out.key[a]) {
                note(std::string(Input::commandName(Input::kBindable[a])) + " gives its key " +
                     Input::keyName(out.key[a]) + " to " + Input::commandName(Input::kBindable[o]) +
                     " and has none");
                out.key[a] = Input::Key::Count;
            }
            if (!padRead[a] && padRead[o] && out.pad[a] != Input::PadButton::Count &&
                out.pad[o] == out.pad[a]) {
                note(std::string(Input::commandName(Input::kBindable[a])) + " gives its button " +
                     Input::padButtonName(out.pad[a]) + " to " +
                     Input::commandName(Input::kBindable[o]) + " and has none");
                out.pad[a] = Input::PadButton::Count;
            }
        }
    return out;
}

// Replaces the whole list with one entry for each bindable action. Keys and buttons are stored by
// name, and one that is not set is written as \"None\", which ChoiceFrom turns back into Count.
void GameSetting::StoreChoice(GameSettingInfo& info, const Input::Choice& choice) {
    info.ControlsVersion = GameSettingInfo::kControlsVersion;
    info.Controls.clear();
    for (int a = 0; a < Input::kBindableCount; ++a) {
        Save_Binding b;
        b.Action = Input::commandName(Input::kBindable[a]);
        b.Key = choice.key[a] < Input::Key::Count ? Input::keyName(choice.key[a]) : "None";
        b.Pad =
            choice.pad[a] < Input::PadButton::Count ? Input::padButtonName(choice.pad[a]) : "None";
        info.Controls.push_back(std::move(b));
    }
}

void GameSetting::ChoiceChanged() {
    // Only the edited record changes here; the file is written by Apply. Without a record there is
    // nothing to update.
    if (InfoChange) StoreChoice(*InfoChange, Input::choice());
}

} // namespace sg
