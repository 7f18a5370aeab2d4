#include "game/PointerDriver.h"

#include "flow/Button.h"
#include "flow/UI_Book.h"
#include "platform/Input.h"
#include "platform/Physics2D.h"
#include "platform/Rendering.h"
#include "platform/Scene.h"
#include "settings/BindingBtn.h"
#include "settings/BindingsReset.h"
#include "settings/KxSlider.h"
#include "settings/LanguageBtn.h"
#include "settings/ResolutionBtn.h"
#include "settings/WindowBtn.h"
#include "survivors/ClickToMove.h"

#include <cmath>
#include <limits>
#include <optional>
#include <vector>

namespace sg {

namespace {
using C = Input::Command;

// How far from the group's middle the steered point lies, in metres, at full push: far enough
// that the survivors at the back walk too, near enough to stay on the screen.
constexpr float kSteerReach = 4.0f;
constexpr float kSteerNear = 1.0f;

struct Target {
    Entity entity;
    Vec2 world; // the middle of its click area, as the interface camera sees it
    Vec2 screen;
};

Camera* interfaceCamera() {
    Entity ui = Scene::current().find("UICamera", true);
    return ui.valid() ? ui.get<Camera>() : nullptr;
}

// What a press does something on; other interface click areas (the minimap's) only keep
// clicks from reaching the world behind them.
bool isControl(Entity e) {
    if (const Button* b = e.get<Button>()) return b->enabled() && !b->isForbidden;
    auto on = [](const Component* c) { return c && c->enabled(); };
    return on(e.get<KxSlider>()) || on(e.get<ResolutionBtn>()) || on(e.get<WindowBtn>()) ||
           on(e.get<LanguageBtn>()) || on(e.get<UI_Book>()) || on(e.get<BindingBtn>()) ||
           on(e.get<BindingsReset>());
}

// The interface's controls that a click would reach now: active click areas on the interface
// layer, except a disabled button.
std::vector<Target> targets(Camera* cam) {
    std::vector<Target> out;
    const int ui = Physics2D::layer("UI");
    if (!cam || ui < 0) return out;
    // Only the interface's own tree is searched (the one holding its camera): a level's
    // thousands of world colliders are none of its business.
    Entity root = cam->entity();
    while (root.parent().valid())
        root = root.parent();
    for (Collider2D* c : root.getAllInChildren<Collider2D>()) {
        if (!c->isActiveAndEnabled()) continue;
        Entity e = c->entity();
        if (e.layer() != ui) continue;
        if (!isControl(e)) continue;
        const Vec2 w = e.transformPoint(c->offset);
        out.push_back({e, w, cam->worldToScreen(w)});
    }
    return out;
}

// The first control a menu offers: the top one, the left one of a row.
const Target* first(const std::vector<Target>& all) {
    const Target* best = nullptr;
    for (const Target& t : all)
        if (!best || t.screen.y < best->screen.y - 1 ||
            (std::abs(t.screen.y - best->screen.y) <= 1 && t.screen.x < best->screen.x))
            best = &t;
    return best;
}

// The nearest control in a direction (screen pixels, y down), those straight ahead before
// those off to the side; none when nothing lies that way.
const Target* next(const std::vector<Target>& all, const Target& from, Vec2 dir) {
    const Target* best = nullptr;
    float bestScore = std::numeric_limits<float>::max();
    for (const Target& t : all) {
        if (t.entity == from.entity) continue;
        const Vec2 d{t.screen.x - from.screen.x, t.screen.y - from.screen.y};
        const float ahead = d.x * dir.x + d.y * dir.y;
        if (ahead <= 1) continue;
        const float side = std::abs(d.x * dir.y - d.y * dir.x);
        const float score = ahead + 1.5f * side;
        if (score < bestScore) {
            bestScore = score;
            best = &t;
        }
    }
    return best;
}

std::optional<Vec2> groupMiddle() {
    Entity group = Scene::current().find("SurvivorGroup");
    if (!group.valid()) return std::nullopt;
    Vec2 sum{};
    int n = 0;
    for (ClickToMove* m : group.getAllInChildren<ClickToMove>()) {
        const Vec2 p = m->entity().position().xy();
        sum.x += p.x;
        sum.y += p.y;
        ++n;
    }
    if (n == 0) return std::nullopt;
    return Vec2{sum.x / float(n), sum.y / float(n)};
}

Vec2 steered() {
    const Vec2 s = Input::stick();
    if (s.x != 0 || s.y != 0) return s;
    Vec2 d{float(Input::action(C::Right)) - float(Input::action(C::Left)),
           float(Input::action(C::Up)) - float(Input::action(C::Down))};
    const float len = std::sqrt(d.x * d.x + d.y * d.y);
    if (len > 0) d = {d.x / len, d.y / len};
    return d;
}
} // namespace

void PointerDriver::reset() {
    focus_ = {};
    recent_.clear();
    steering_ = confirming_ = false;
}

void PointerDriver::frame() {
    // A confirm is a click: down in one frame, up in the next.
    if (confirming_) {
        Input::release(Input::Primary);
        confirming_ = false;
    }
    auto confirm = [&] {
        Input::press(Input::Primary);
        confirming_ = true;
    };
    Camera* ui = interfaceCamera();
    const std::vector<Target> all = targets(ui);
    const bool mouseLeads = Input::lead() == Input::Device::Mouse;

    if (!all.empty()) {
        // A menu is up: no steering through it.
        if (steering_) {
            Input::release(Input::Primary);
            steering_ = false;
        }
        const Target* at = nullptr;
        for (const Target& t : all)
            if (t.entity == focus_) at = &t;
        if (mouseLeads) {
            focus_ = {};
            return;
        }
        // The highlighted control went away (its panel closed, or one opened over it): back to
        // the last one highlighted that is still there, as when a panel closes back onto the
        // button that opened it; else a new menu's first control.
        for (auto it = recent_.rbegin(); !at && it != recent_.rend(); ++it)
            for (const Target& t : all)
                if (t.entity == *it) at = &t;
        if (!at) at = first(all);
        const struct {
            C command;
            Vec2 dir;
        } moves[] = {{C::Up, {0, -1}}, {C::Down, {0, 1}}, {C::Left, {-1, 0}}, {C::Right, {1, 0}}};
        for (const auto& m : moves) {
            if (!Input::actionDown(m.command)) continue;
            KxSlider* slider = at->entity.get<KxSlider>();
            if (slider && m.dir.y == 0) {
                slider->Nudge(m.dir.x > 0 ? 0.1f : -0.1f);
                continue;
            }
            if (const Target* n = next(all, *at, m.dir)) at = n;
        }
        if (focus_ != at->entity) {
            std::erase(recent_, at->entity);
            recent_.push_back(at->entity);
            if (recent_.size() > kRecent) recent_.erase(recent_.begin());
        }
        focus_ = at->entity;
        // The slider's knob moves under a nudge: the pointer follows it.
        const Vec2 w = at->entity.get<KxSlider>() ? at->entity.transformPoint({}) : at->world;
        Input::setPointer(ui->worldToScreen(w));
        Input::setPointerInside(true);
        if (Input::actionDown(C::Confirm)) confirm();
        if (Input::actionDown(C::Back)) {
            // Escape leaves the book alone in the main menu; back shuts it.
            if (UI_Book* book = at->entity.get<UI_Book>())
                book->Close();
            else
                Input::pressEscape();
        }
        return;
    }
    focus_ = {};

    // A page without controls (the story) goes on with confirm or back, as with a click.
    const std::optional<Vec2> middle = groupMiddle();
    if (!middle) {
        if (Input::actionDown(C::Confirm)) confirm();
        if (Input::actionDown(C::Back)) Input::pressEscape();
        return;
    }
    // In play, confirm clicks where the pointer is: on a door whose prompt shows, it goes in.
    // While steering holds the button, the click is a fresh press that keeps it held.
    if (Input::actionDown(C::Confirm)) {
        if (steering_) {
            Input::release(Input::Primary);
            Input::press(Input::Primary);
        } else {
            confirm();
        }
    }
    const Vec2 dir = steered();
    Camera* cam = Camera::main();
    if ((dir.x != 0 || dir.y != 0) && cam) {
        const float push = std::min(1.0f, std::sqrt(dir.x * dir.x + dir.y * dir.y));
        const float reach = kSteerNear + (kSteerReach - kSteerNear) * push;
        const float len = std::sqrt(dir.x * dir.x + dir.y * dir.y);
        const Vec2 goal{middle->x + dir.x / len * reach, middle->y + dir.y / len * reach};
        Input::setPointer(cam->worldToScreen(goal));
        if (!steering_) {
            Input::press(Input::Primary);
            steering_ = true;
        }
    } else if (steering_) {
        Input::release(Input::Primary);
        steering_ = false;
    }
}

} // namespace sg
