/*
 * Turns a text timeline into typed events sorted by time, then feeds the due ones into the Input
 * state. A script is checked whole before the run, so a bad line is reported by its number and not
 * met halfway through. Each frame, apply first lets go of the taps made by its last call, then
 * applies the due events in order, and last puts the pointer back over its world point. That
 * point, and whether it belongs to the interface, are kept between frames and decide which camera
 * projects it.
 */
#include "app/InputScript.h"

#include "platform/Checked.h"
#include "platform/Input.h"
#include "platform/Physics2D.h"
#include "platform/Rendering.h"
#include "platform/Scene.h"
#include "platform/base/Log.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <sstream>

namespace sg {

// Stops at the first bad line and returns nullopt with error filled; on success error is left as
// it was.
std::optional<InputScript> InputScript::parse(const std::string& text, std::string& error) {
    InputScript s;
    std::istringstream in(text);
    std::string line;
    int n = 0;
    while (std::getline(in, line)) {
        // Counted before comments and blank lines are dropped, so the number in a message is the
        // line's place in the text.
        ++n;
        size_t hash = line.find('#');
        if (hash != std::string::npos) line = line.substr(0, hash);
        std::istringstream ls(line);
        std::vector<std::string> w;
        for (std::string x; ls >> x;)
            w.push_back(x);
        if (w.empty()) continue;
        // Fills error and returns nullopt in one step, so a check can leave parse with a single
        // return.
        auto bad = [&](const std::string& why) {
            error = fmt::format("input line {}: {}", n, why);
            return std::nullopt;
        };
        // Plain decimal only: strtod would also take hexadecimal ("0x10" is 16), "inf"
        // and "nan".
        auto number = [](const std::string& x, double& out) {
            // The scan takes an optional sign, digits with an optional point, and an optional
            // exponent: "-1.5e3", ".5" and "2." pass, while "." and "1e" do not.
            size_t i = (!x.empty() && (x[0] == '-' || x[0] == '+')) ? 1 : 0;
            size_t digits = 0;
            for (; i < x.size() && std::isdigit(static_cast<unsigned char>(x[i])); ++i)
                ++digits;
            if (i < x.size() && x[i] == '.')
                for (++i; i < x.size() && std::isdigit(static_cast<unsigned char>(x[i])); ++i)
                    ++digits;
            if (digits == 0) return false;
            if (i < x.size() && (x[i] == 'e' || x[i] == 'E')) {
                ++i;
                if (i < x.size() && (x[i] == '-' || x[i] == '+')) ++i;
                const size_t from = i;
                while (i < x.size() && std::isdigit(static_cast<unsigned char>(x[i])))
                    ++i;
                if (i == from) return false;
            }
            if (i != x.size()) return false;
            // stod throws on a value that a double cannot hold, such as "1e999"; that has to count
            // as a bad number and not end the run.
            try {
                size_t used = 0;
                out = std::stod(x, &used);
                return used == x.size() && std::isfinite(out);
            } catch (...) {
                return false;
            }
        };
        InputEvent e{};
        e.line = n;
        if (!number(w[0], e.time) || e.time < 0) return bad("expected a time in seconds first");
        if (w.size() < 2) return bad("expected an event after the time");
        const std::string& ev = w[1];
        // World points go through the same check as content values: finite floats.
        auto point = [&]() {
            double x, y;
            // The words are time, event, X and Y, so a line with anything after Y is refused.
            if (w.size() != 4 || !number(w[2], x) || !number(w[3], y)) return false;
            float fx = 0, fy = 0;
            if (!checked::real(nlohmann::json(x), fx).empty() ||
                !checked::real(nlohmann::json(y), fy).empty())
                return false;
            e.world = {fx, fy};
            return true;
        };
        // The word count tells the two forms apart: "1.5 hold Door" has three words and names an
        // entity, "1.5 hold 3 4" has four and falls through to the world point.
        if ((ev == "hold" || ev == "move") && w.size() == 3) {
            // Onto an entity, as "press" finds it: a drag on the interface.
            e.kind = ev == "hold" ? InputEvent::Hold : InputEvent::Move;
            e.name = w[2];
        } else if (ev == "hold" || ev == "move" || ev == "click") {
            if (!point()) return bad(fmt::format("\"{}\" takes X Y", ev));
            e.kind = ev == "hold" ? InputEvent::Hold
                                  : (ev == "move" ? InputEvent::Move : InputEvent::Click);
        } else if (ev == "release" || ev == "rclick") {
            if (w.size() != 2) return bad(fmt::format("\"{}\" takes no arguments", ev));
            e.kind = ev == "release" ? InputEvent::Release : InputEvent::RClick;
        } else if (ev == "press") {
            if (w.size() != 3) return bad("\"press\" takes the name or path of an entity");
            e.kind = InputEvent::Press;
            e.name = w[2];
        } else if (ev == "key" || ev == "keydown" || ev == "keyup") {
            // A missing or surplus word gives no key either, so these mistakes also get the list
            // of valid names.
            std::optional<Input::Key> k = w.size() == 3 ? Input::keyNamed(w[2]) : std::nullopt;
            if (!k) {
                std::string names;
                for (int i = 0; i < int(Input::Key::Count); ++i)
                    names += std::string(i ? ", " : "") + Input::keyName(Input::Key(i));
                return bad(fmt::format("\"{}\" takes a key: {}", ev, names));
            }
            e.kind = ev == "key" ? InputEvent::Key
                                 : (ev == "keydown" ? InputEvent::KeyDown : InputEvent::KeyUp);
            e.code = int(*k);
        } else if (ev == "pad" || ev == "paddown" || ev == "padup") {
            int found = -1;
            // With a wrong number of words the loop does not run, found stays -1, and the message
            // is the same as for an unknown button.
            for (int i = 0; w.size() == 3 && i < int(Input::PadButton::Count); ++i)
                if (w[2] == Input::padButtonName(Input::PadButton(i))) found = i;
            if (found < 0) {
                std::string names;
                for (int i = 0; i < int(Input::PadButton::Count); ++i)
                    names += std::string(i ? ", " : "") + Input::padButtonName(Input::PadButton(i));
                return bad(fmt::format("\"{}\" takes a pad button: {}", ev, names));
            }
            e.kind = ev == "pad" ? InputEvent::Pad
                                 : (ev == "paddown" ? InputEvent::PadDown : InputEvent::PadUp);
            e.code = found;
        } else if (ev == "stick") {
            // point() must run first because it fills e.world, which the range tests then read.
            if (!point() || std::abs(e.world.x) > 1 || std::abs(e.world.y) > 1)
                return bad("\"stick\" takes X Y, each from -1 to 1");
            e.kind = InputEvent::Stick;
        } else {
            return bad(fmt::format("unknown event \"{}\"", ev));
        }
        s.events_.push_back(e);
    }
    // Lines may stand in any order in the script. The sort is stable so that events with equal
    // times keep their written order, as a "move" and a "hold" at the same second need.
    std::stable_sort(s.events_.begin(), s.events_.end(),
                     [](const InputEvent& a, const InputEvent& b) { return a.time < b.time; });
    return s;
}

// Falls back to the main camera when the "UICamera" entity or its Camera is absent. Callers test
// the result before they project through it.
Camera* InputScript::camera() const {
    if (onInterface_)
        if (Entity ui = Scene::current().find("UICamera", true); ui.valid())
            if (Camera* c = ui.get<Camera>()) return c;
    return Camera::main();
}

// Besides finding the point it sets onInterface_ from the entity's layer, so the next camera()
// call picks the matching camera. A failed lookup leaves the flag alone. A name with a slash is
// looked up as a path.
std::optional<Vec2> InputScript::pressPoint(const std::string& name) {
    Scene& s = Scene::current();
    Entity e = name.find('/') != std::string::npos ? s.findPath(name) : s.find(name);
    if (!e.valid()) return std::nullopt;
    onInterface_ = e.layer() == Physics2D::layer("UI");
    // The collider's offset is relative to the entity, so it has to be carried into world space.
    if (const Collider2D* c = e.get<Collider2D>()) return e.transformPoint(c->offset);
    return e.position().xy();
}

// Call this once a frame. Letting go comes before the new events, so a tap lasts from one call to
// the next and another click due now begins as a fresh press.
void InputScript::apply(double t) {
    // A click or right click releases in the frame after its press.
    if (releasePrimary_) {
        Input::release(Input::Primary);
        releasePrimary_ = false;
    }
    if (releaseSecondary_) {
        Input::release(Input::Secondary);
        releaseSecondary_ = false;
    }
    // Keys and pad buttons share this list and both keep their number in code, so the kind decides
    // which release to call.
    for (const InputEvent& e : releaseKeys_) {
        if (e.kind == InputEvent::Key) Input::releaseKey(Input::Key(e.code));
        if (e.kind == InputEvent::Pad) Input::releasePad(Input::PadButton(e.code));
    }
    releaseKeys_.clear();
    // next_ only moves forward, so an event is applied once, and the loop stops at the first one
    // not yet due. The small slack covers rounding: ten steps of 0.1 add up to 0.9999999999999999,
    // which must still reach an event at 1.
    while (next_ < events_.size() && events_[next_].time <= t + 1e-9) {
        const InputEvent& e = events_[next_++];
        // The pointer's events are the mouse's: it leads again, as a real one's move does.
        using K = InputEvent;
        if (e.kind == K::Hold || e.kind == K::Move || e.kind == K::Release || e.kind == K::Click ||
            e.kind == K::RClick || e.kind == K::Press)
            Input::setLead(Input::Device::Mouse);
        switch (e.kind) {
        case InputEvent::Hold:
        case InputEvent::Move:
            if (!e.name.empty()) {
                std::optional<Vec2> at = pressPoint(e.name);
                // A missing entity costs only this event: the former target is kept and the script
                // goes on.
                if (!at) {
                    log::warn("input line {}: no entity \"{}\" to point at", e.line, e.name);
                    break;
                }
                target_ = *at;
            } else {
                target_ = e.world;
                // An earlier named target may have set the flag; left on, it would send this scene
                // point through the interface camera.
                onInterface_ = false;
            }
            following_ = true;
            if (Camera* cam = camera()) Input::setPointer(cam->worldToScreen(target_));
            // Pressed after the pointer has moved, so the button goes down on the target and not
            // where the pointer was before.
            if (e.kind == InputEvent::Hold) Input::press(Input::Primary);
            break;
        case InputEvent::Release:
            // following_ stays set, so after the release the pointer still tracks the last target.
            Input::release(Input::Primary);
            break;
        case InputEvent::Click:
            target_ = e.world;
            following_ = true;
            onInterface_ = false;
            if (Camera* cam = camera()) Input::setPointer(cam->worldToScreen(target_));
            Input::press(Input::Primary);
            releasePrimary_ = true;
            break;
        case InputEvent::RClick:
            // A right click has no coordinates of its own and happens wherever the pointer already
            // is.
            Input::press(Input::Secondary);
            releaseSecondary_ = true;
            break;
        case InputEvent::Key:
        case InputEvent::KeyDown:
            Input::pressKey(Input::Key(e.code));
            // Only a tap queues its own release; "keydown" stays down until a "keyup" for the same
            // key.
            if (e.kind == InputEvent::Key) releaseKeys_.push_back(e);
            break;
        case InputEvent::KeyUp:
            Input::releaseKey(Input::Key(e.code));
            break;
        case InputEvent::Pad:
        case InputEvent::PadDown:
            Input::pressPad(Input::PadButton(e.code));
            if (e.kind == InputEvent::Pad) releaseKeys_.push_back(e);
            break;
        case InputEvent::PadUp:
            Input::releasePad(Input::PadButton(e.code));
            break;
        case InputEvent::Stick:
            Input::setStick(e.world);
            break;
        case InputEvent::Press:
            // The entity is looked up when the event falls due, so it may be one that the game
            // created during the run.
            if (std::optional<Vec2> at = pressPoint(e.name)) {
                target_ = *at;
                following_ = true;
                if (Camera* cam = camera()) Input::setPointer(cam->worldToScreen(target_));
                Input::press(Input::Primary);
                releasePrimary_ = true;
            } else {
                log::warn("input line {}: no entity \"{}\" to press", e.line, e.name);
            }
            break;
        }
    }
    // The pointer stays on its world point while the camera moves.
    if (following_)
        if (Camera* cam = camera()) Input::setPointer(cam->worldToScreen(target_));
}

} // namespace sg
