/*
 * Words the controls help from the live bindings. Each frame onFrame asks wording for an English
 * and Chinese pair and passes it on only when it differs from what the text holds. The helpers
 * read two sources: keysFor, padsFor and the steering checks go through Input's binding tables,
 * while chosenKey and chosenPad read the single key or button the player chose for an action.
 */
#include "settings/BindingsText.h"

#include "platform/Input.h"
#include "platform/Rendering.h"
#include "settings/Language.h"

#include <vector>

namespace sg {

namespace {
using C = Input::Command;
using K = Input::Key;
using P = Input::PadButton;

const std::vector<std::string>& lineNames() {
    static const std::vector<std::string> names = {"Walk", "Weapon", "Pause", "Menus", "Doors"};
    return names;
}

std::string keyWord(K k) {
    // The help page uses the short form; the other keys go by Input's own names.
    if (k == K::Escape) return "Esc";
    return Input::keyName(k);
}

// Every key (or button) that gives the command now, in the tables' order.
std::vector<K> keysFor(C c) {
    // Tests each key in turn, since several keys may give one command; the result is empty when
    // none does.
    std::vector<K> out;
    for (int i = 0; i < int(K::Count); ++i)
        if (Input::keyBinding(K(i)) == c) out.push_back(K(i));
    return out;
}
std::vector<P> padsFor(C c) {
    std::vector<P> out;
    for (int i = 0; i < int(P::Count); ++i)
        if (Input::padBinding(P(i)) == c) out.push_back(P(i));
    return out;
}

// Empty words are skipped together with their separator: \"Arrows\" and an empty word joined with
// \", \" give just \"Arrows\".
std::string join(const std::vector<std::string>& words, const std::string& between) {
    std::string out;
    for (const std::string& w : words)
        if (!w.empty()) out += (out.empty() ? "" : between) + w;
    return out;
}

// The chosen key of an action, or empty for none.
std::string chosenKey(C c) {
    // The index is used unchecked, so c must be one of the bindable commands.
    const K k = Input::choice().key[Input::bindableIndex(c)];
    return k < K::Count ? keyWord(k) : std::string();
}
std::string chosenPad(C c) {
    const P p = Input::choice().pad[Input::bindableIndex(c)];
    return p < P::Count ? Input::padButtonName(p) : std::string();
}

// True only if all four arrows give their own direction; with one of them rebound the help no
// longer mentions arrows.
bool arrowsSteer() {
    return Input::keyBinding(K::Up) == C::Up && Input::keyBinding(K::Down) == C::Down &&
           Input::keyBinding(K::Left) == C::Left && Input::keyBinding(K::Right) == C::Right;
}
bool dpadSteers() {
    return Input::padBinding(P::DpadUp) == C::Up && Input::padBinding(P::DpadDown) == C::Down &&
           Input::padBinding(P::DpadLeft) == C::Left && Input::padBinding(P::DpadRight) == C::Right;
}

// The four steering keys, "WASD" when each is one letter.
std::string steerKeys() {
    // Up, Left, Down, Right is the order that makes W, A, S, D read \"WASD\". One longer name
    // among them puts spaces between all of them, and a direction without a key is left out.
    std::vector<std::string> four;
    bool letters = true;
    for (C c : {C::Up, C::Left, C::Down, C::Right}) {
        const std::string k = chosenKey(c);
        if (k.empty()) continue;
        letters = letters && k.size() == 1;
        four.push_back(k);
    }
    return join(four, letters ? "" : " ");
}

std::string orNone(const std::string& s, bool english) {
    return s.empty() ? (english ? "None" : "无") : s;
}
} // namespace

void BindingsText::describe(TypeBuilder<BindingsText>& t) {
    t.field("Line", &BindingsText::Line, Names{lineNames}).field("Pad", &BindingsText::Pad);
}

// Returns the English wording first, then the Chinese. The names tested here have to match
// lineNames; a name that matches no test gets the Doors wording.
std::pair<std::string, std::string> BindingsText::wording(const std::string& line, bool pad) {
    std::vector<std::string> words;
    if (line == "Walk") {
        if (pad) return {"Left stick", "左摇杆"};
        // With W, A, S, D chosen and the arrows steering, the English is \"WASD / arrows\"; with
        // no keys chosen it is \"Arrows\", and if the arrows do not steer either it is \"None\".
        const std::string keys = steerKeys();
        if (!arrowsSteer()) return {orNone(keys, true), orNone(keys, false)};
        return {keys.empty() ? "Arrows" : keys + " / arrows",
                keys.empty() ? "方向键" : keys + " / 方向键"};
    }
    if (line == "Weapon" || line == "Pause") {
        // These lines list every key or button that gives the command, not just the chosen one.
        const C c = line == "Weapon" ? C::Weapon : C::Menu;
        if (pad)
            for (P p : padsFor(c))
                words.push_back(Input::padButtonName(p));
        else
            for (K k : keysFor(c))
                words.push_back(keyWord(k));
        const std::string en = join(words, ", "), cn = join(words, "、");
        return {orNone(en, true), orNone(cn, false)};
    }
    if (line == "Menus") {
        if (pad) {
            const std::string way = dpadSteers() ? "D-pad" : "Left stick";
            const std::string wayCn = dpadSteers() ? "十字键" : "左摇杆";
            std::vector<std::string> rest;
            for (C c : {C::Confirm, C::Back})
                if (std::string p = chosenPad(c); !p.empty()) rest.push_back(p);
            return {join({way, join(rest, ", ")}, ", "), join({wayCn, join(rest, "、")}, "、")};
        }
        const bool arrows = arrowsSteer();
        // The steering keys stand in only when the arrows do not steer. If those are missing too,
        // way is empty and join drops it, leaving the confirm key and Esc.
        const std::string way = arrows ? "Arrows" : steerKeys();
        std::vector<std::string> rest;
        if (std::string k = chosenKey(C::Confirm); !k.empty()) rest.push_back(k);
        // Esc is listed whatever is bound. With the arrows steering and a confirm key named
        // \"Enter\" the line reads \"Arrows, Enter, Esc\".
        rest.push_back("Esc");
        return {join({way, join(rest, ", ")}, ", "),
                join({arrows ? "方向键" : way, join(rest, "、")}, "、")};
    }
    // Doors: steered into, or confirmed while the prompt shows.
    const std::string k = pad ? chosenPad(C::Confirm) : chosenKey(C::Confirm);
    if (k.empty()) return {"Steer at it", "朝门走"};
    return {"Steer at it, " + k, "朝门走，按 " + k};
}

void BindingsText::onFrame() {
    const auto [en, cn] = wording(Line, Pad);
    if (Language* l = get<Language>()) {
        // Without this test the text would be laid out anew in every frame.
        if (l->EN == en && l->CN == cn) return;
        l->EN = en;
        l->CN = cn;
        // Laid out again in its next frame, in its font and size.
        l->tempType = LanguageType::Null;
        return;
    }
    // A text without a Language component gets the English wording only.
    if (TextMesh* t = get<TextMesh>(); t && t->text != en) t->text = en;
}

} // namespace sg
