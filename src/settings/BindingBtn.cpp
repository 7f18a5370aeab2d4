/*
 * Lets a player rebind an action by pressing a control and then a key or pad button. onPointerDown
 * marks the control in the static waiting_ and starts the input capture; onFrame polls that
 * capture, stores the result in Input and has GameSetting copy it into the edited settings.
 * Because waiting_ is shared by the controls, it and the capture have to start and end together,
 * which cancelWait does for callers outside onFrame.
 */
#include "settings/BindingBtn.h"

#include "platform/Audio.h"
#include "platform/Input.h"
#include "platform/Rendering.h"
#include "settings/ControlColours.h"
#include "settings/GameSetting.h"
#include "settings/Language.h"

namespace sg {

namespace {
const std::vector<std::string>& bindableNames() {
    // Built on the first call and kept, in the order of Input::kBindable; describe offers these
    // names as the values of Action.
    static const std::vector<std::string> names = [] {
        std::vector<std::string> v;
        for (Input::Command c : Input::kBindable)
            v.emplace_back(Input::commandName(c));
        return v;
    }();
    return names;
}

// The pad's buttons as players call them; the record keeps the short names.
std::string padLabel(Input::PadButton b, bool english) {
    using P = Input::PadButton;
    switch (b) {
    case P::DpadUp:
        return english ? "D-pad up" : "十字键上";
    case P::DpadDown:
        return english ? "D-pad down" : "十字键下";
    case P::DpadLeft:
        return english ? "D-pad left" : "十字键左";
    case P::DpadRight:
        return english ? "D-pad right" : "十字键右";
    default:
        return Input::padButtonName(b);
    }
}
} // namespace

void BindingBtn::describe(TypeBuilder<BindingBtn>& t) {
    t.field("Action", &BindingBtn::Action, Names{bindableNames}).field("Pad", &BindingBtn::Pad);
}

void BindingBtn::onStart() {
    sr = get<SpriteRenderer>();
    _audio = get<AudioSource>();
    text = entity().getInChildren<TextMesh>();
}

// The waiting prompt comes before the binding. An Action that is not a bindable command gives an
// empty label, and a stored value of Count means that nothing is bound.
std::string BindingBtn::label() const {
    const bool english = Language::shownLanguage() == LanguageType::EN;
    if (waiting_ == entity()) return english ? "Press..." : "请按键…";
    const std::optional<Input::Command> c = Input::commandNamed(Action);
    const int a = c ? Input::bindableIndex(*c) : -1;
    if (a < 0) return "";
    const Input::Choice now = Input::choice();
    if (Pad) {
        if (now.pad[a] >= Input::PadButton::Count) return english ? "None" : "无";
        return padLabel(now.pad[a], english);
    }
    if (now.key[a] >= Input::Key::Count) return english ? "None" : "无";
    return Input::keyName(now.key[a]);
}

void BindingBtn::onFrame() {
    if (waiting_ == entity()) {
        const Input::Captured got = Input::takeCaptured();
        // A click elsewhere cancels; one on this control is its own press (onPointerDown).
        const bool clicked = !justBegan && !hovered && Input::buttonDown(Input::Primary);
        justBegan = false;
        // The wait also ends when the capture was stopped from elsewhere; otherwise the control
        // would go on showing its prompt with nothing listening.
        if (got.done || clicked || !Input::capturing()) {
            waiting_ = {};
            Input::cancelCapture();
            const std::optional<Input::Command> c = Input::commandNamed(Action);
            // What was pressed decides which binding changes, not Pad: a pad button pressed while
            // a key control waits changes the action's pad button.
            if (c && !got.cancelled && (got.key || got.pad)) {
                if (got.key) Input::chooseKey(*c, *got.key);
                if (got.pad) Input::choosePad(*c, *got.pad);
                GameSetting::ChoiceChanged();
                if (AudioSource* s = _audio.get()) s->play();
            }
        }
    }
    colour();
    if (TextMesh* t = text.get()) {
        const std::string l = label();
        if (t->text != l) t->text = l;
    }
}

void BindingBtn::onDisabled() {
    // Another control may be the one waiting, and its wait must survive this one being switched
    // off.
    if (waiting_ == entity()) cancelWait();
    hovered = false;
}

void BindingBtn::cancelWait() {
    if (!waiting_.valid()) return;
    waiting_ = {};
    Input::cancelCapture();
}

void BindingBtn::onPointerDown() {
    // A press on the one waiting cancels it; on another, that one waits instead.
    if (waiting_ == entity()) {
        cancelWait();
        return;
    }
    // The old capture is cancelled before the new one begins, so that a press left over from the
    // other control's wait does not land here.
    cancelWait();
    waiting_ = entity();
    justBegan = true;
    Input::beginCapture();
    if (AudioSource* a = _audio.get()) a->play();
}

void BindingBtn::onPointerEnter() {
    hovered = true;
    if (AudioSource* a = _audio.get()) a->play();
}

void BindingBtn::onPointerExit() {
    hovered = false;
}

void BindingBtn::colour() {
    // The waiting control keeps the hover colour after the pointer has left it, which marks the
    // one that will take the press.
    if (SpriteRenderer* s = sr.get())
        s->color = hovered || waiting_ == entity() ? kControlHover : kControlNormal;
}

} // namespace sg
