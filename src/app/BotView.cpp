/*
 * Copies what the main camera frames into one plain value that the bot can decide from. The panels
 * and the camera's rectangle are read first, because each later list of roles, items and doors is
 * filtered against that rectangle. Scenes that are not levels stop after this step, with counters
 * and lists at their defaults. In a level the minimap is read next, and an exit inside the view
 * then replaces the minimap's marker. The trace line at the end is separate: it reads the scene
 * directly and ignores the view.
 */
#include "app/BotView.h"

#include "flow/GameControl.h"
#include "platform/Physics2D.h"
#include "platform/Rendering.h"
#include "platform/Scene.h"
#include "presentation/DateFromGame.h"
#include "props/Pickup.h"
#include "survivors/SurvivorGroup.h"
#include "world/IndoorPortal.h"
#include "world/Map.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace sg {

// A positive margin shrinks the rectangle on all four sides, edges included: with viewHalf {8,
// 4.5} and margin 1, a point passes up to 7 across and 3.5 up from the centre. viewCentre and
// viewHalf must be set before this is asked.
bool BotView::onScreen(Vec2 p, float margin) const {
    return std::abs(p.x - viewCentre.x) <= viewHalf.x - margin &&
           std::abs(p.y - viewCentre.y) <= viewHalf.y - margin;
}

namespace {
bool shown(Entity e) {
    return e.valid() && e.activeInHierarchy();
}

// The minimap's streets and exit marker in world units: the pin's mapping read backwards.
void lookAtMinimap(const Scene& s, BotView& v) {
    const MapPin* pin = s.findComponent<MapPin>();
    if (!pin || !shown(pin->entity())) return;
    Entity map = pin->entity().parent();
    // The scale is divided by further down, so a zero or negative one ends here with minimap still
    // false.
    if (!map.valid() || pin->Scale <= 0) return;
    if (const Map* m = map.get<Map>(); m && m->hidden()) return;
    v.minimap = true;
    // The map's frame seen through the interface's camera, then read back into the world.
    const Entity uic = s.find("UICamera");
    const Camera* ui = uic ? uic.get<Camera>() : nullptr;
    const Camera* cam = Camera::main();
    if (const auto* box = map.get<BoxCollider2D>(); box && ui && cam) {
        // The first corner sets both bounds. Starting from the default zeros would stretch the box
        // to the world's origin whenever the map lies away from it.
        bool first = true;
        for (Vec2 corner : box->worldOutline()) {
            const Vec2 w = cam->screenToWorld(ui->worldToScreen(corner));
            v.mapLo = first ? w : Vec2{std::min(v.mapLo.x, w.x), std::min(v.mapLo.y, w.y)};
            v.mapHi = first ? w : Vec2{std::max(v.mapHi.x, w.x), std::max(v.mapHi.y, w.y)};
            first = false;
        }
    }
    // With Origin (10, 20) and Scale 0.5, a marker at local (1, 2) stands for world (12, 24).
    auto world = [&](Vec2 local) { return pin->Origin + local * (1.0f / pin->Scale); };
    for (Entity c : map.children()) {
        const std::string& n = c.name();
        const Vec2 local = c.localPosition().xy();
        if (n == "Exit") {
            v.exitKnown = true;
            v.exitAt = world(local);
        } else if (n.rfind("Street_", 0) == 0) {
            const auto* sr = c.get<SpriteRenderer>();
            if (!sr) continue;
            // A bar of size 6 by 0.2 at local (1, 2) gives the ends (-2, 2) and (4, 2), which are
            // then mapped to the world.
            const Vec2 half = sr->size * 0.5f;
            // A street is drawn as a long thin bar: its line runs along the longer side.
            if (half.x >= half.y)
                v.streets.push_back(
                    {world({local.x - half.x, local.y}), world({local.x + half.x, local.y})});
            else
                v.streets.push_back(
                    {world({local.x, local.y - half.y}), world({local.x, local.y + half.y})});
        }
    }
}
} // namespace

BotView BotView::look() {
    BotView v;
    const Scene& s = Scene::current();
    v.scene = s.name();
    v.statisticsPage = v.scene == "Statistics";
    Entity groupEntity = s.find("SurvivorGroup", true);
    const SurvivorGroup* group = groupEntity.valid() ? groupEntity.get<SurvivorGroup>() : nullptr;
    // The rest of look() uses group without a null check and relies on this flag for it.
    v.level = group != nullptr && v.scene.rfind("Level_", 0) == 0;
    if (Entity menu = s.findPath("UI/GameMenu"); menu.valid()) v.paused = menu.activeInHierarchy();
    if (Entity over = s.findPath("UI/GameOver"); over.valid())
        v.gameOver = over.activeInHierarchy();

    const Camera* cam = Camera::main();
    if (cam) {
        v.viewCentre = cam->entity().position().xy();
        const float h = cam->orthographicSize;
        // A height of zero would divide by zero, so 16:9 stands in. At 1280x720 and an
        // orthographicSize of 5, viewHalf is about {8.89, 5}.
        const float aspect =
            Screen::height() > 0 ? float(Screen::width()) / float(Screen::height()) : 16.0f / 9.0f;
        v.viewHalf = {h * aspect, h};
    }
    if (!v.level) return v;

    v.indoor = GameControl::IsIndoor;
    v.food = group->Food;
    v.ammo = group->Ammo;
    v.survivors = SurvivorGroup::SurvivorCount;
    v.day = DateFromGame::Day;
    v.ranged = SurvivorGroup::IsRemote;

    for (Entity m : groupEntity.children())
        if (m.activeInHierarchy() && m.compareTag("Survivor"))
            if (Vec2 p = m.position().xy(); v.onScreen(p)) v.members.push_back(p);
    for (Vec2 p : v.members)
        v.centre += p;
    // With nobody on screen there is no mean to take, so the view's centre is used and the
    // division by zero is avoided.
    v.centre = v.members.empty() ? v.viewCentre : v.centre * (1.0f / float(v.members.size()));

    for (Entity z : s.findAllWithTag("Zombie"))
        if (Vec2 p = z.position().xy(); v.onScreen(p))
            v.zombies.push_back({z, p, z.name().rfind("Boss", 0) == 0});
    for (Entity w : s.findAllWithTag("WildSurvivor"))
        if (Vec2 p = w.position().xy(); v.onScreen(p)) {
            // wild and wildAt are parallel: index i in both means the same survivor, so they must
            // grow together.
            v.wild.push_back(w);
            v.wildAt.push_back(p);
        }
    for (const Pickup* p : s.findComponents<Pickup>())
        if (shown(p->entity()))
            if (Vec2 at = p->entity().position().xy(); v.onScreen(at))
                v.items.push_back({p->entity(), at, p->propType});
    for (const IndoorPortal* d : s.findComponents<IndoorPortal>())
        if (shown(d->entity()))
            if (Vec2 at = d->entity().position().xy(); v.onScreen(at))
                v.doors.push_back(
                    {d->entity(), at, d->entity().name(), d->BuildTag, d->isRoomDoor});

    lookAtMinimap(s, v);
    // Runs after lookAtMinimap so that the exit's real position wins over the marker's. An exit
    // outside the view changes nothing, and a marker found on the minimap stays.
    if (Entity exit = s.find("NextLevelAndSave"); exit.valid())
        if (Vec2 p = exit.position().xy(); v.onScreen(p)) {
            v.exitOnScreen = true;
            v.exitKnown = true;
            v.exitAt = p;
        }
    return v;
}

std::string stateTraceLine(long long frame) {
    const Scene& s = Scene::current();
    std::string line = fmt::format("{} {} food {} ammo {} n {} kills {} deaths {} day {}", frame,
                                   s.name(), SurvivorGroup::FoodCount, SurvivorGroup::AmmoCount,
                                   SurvivorGroup::SurvivorCount, SurvivorGroup::KillZombieCount,
                                   SurvivorGroup::DeathCount, DateFromGame::Day);
    if (Entity g = s.find("SurvivorGroup", true); g.valid())
        for (Entity m : g.children()) {
            const Vec2 p = m.position().xy();
            // Nine significant digits are enough to tell any two different floats apart, so the
            // smallest drift shows in the text.
            line += fmt::format(" {:.9g},{:.9g}", p.x, p.y);
        }
    // Every zombie's position, folded: a zombie that moves differently changes it.
    uint64_t h = 14695981039346656037ull;
    int zombies = 0;
    for (Entity z : s.findAllWithTag("Zombie")) {
        const Vec2 p = z.position().xy();
        for (float f : {p.x, p.y}) {
            uint32_t bits;
            // The raw bits are folded, not a rounded value, so a change in the last bit counts.
            // The result also depends on the order in which the zombies are listed.
            std::memcpy(&bits, &f, sizeof bits);
            h = (h ^ bits) * 1099511628211ull;
        }
        ++zombies;
    }
    line += fmt::format(" zombies {} {:016x}", zombies, h);
    return line;
}

} // namespace sg
