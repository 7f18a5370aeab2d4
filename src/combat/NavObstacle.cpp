/*
 * Cuts a collider's world outline, grown by ExtraOffset, out of the current navigation map as a
 * hole and keeps that hole in step with the entity. Enabling and the late frame both go through
 * sync(), which adds the hole once there is a usable outline and afterwards sends changed ones.
 * Disabling and destroying touch the hole only while registered() confirms it belongs to the
 * current map. Both contact handlers lead to removeNewRole(), and the pointer handlers switch the
 * shared cursor mode.
 */
#include "combat/NavObstacle.h"

#include "combat/Obstacle.h"
#include "flow/Const.h"
#include "flow/GameControl.h"
#include "platform/Navigation.h"
#include "platform/Physics2D.h"
#include "platform/Scene.h"
#include "platform/base/Log.h"
#include "survivors/Mouse.h"
#include "survivors/SurvivorAI.h"
#include "zombies/ZombieAI.h"

namespace sg {

void NavObstacle::describe(TypeBuilder<NavObstacle>& t) {
    t.field("ExtraOffset", &NavObstacle::ExtraOffset);
}

namespace {

// Moves every edge of a convex outline outwards by d (mitred corners).
NavPolygon grow(const NavPolygon& p, float d) {
    size_t n = p.size();
    if (d == 0 || n < 3) return p;
    float area = 0;
    for (size_t i = 0; i < n; ++i) {
        const Vec2 &a = p[i], &b = p[(i + 1) % n];
        area += a.x * b.y - b.x * a.y;
    }
    // The sum is positive for a counter-clockwise outline. For the unit square from (0, 0) through
    // (1, 0) it is 2, and the bottom edge (1, 0) gets the normal (0, -1), pointing down and out.
    float side = area >= 0 ? 1.0f : -1.0f; // outward normal of edge (dx, dy) is side*(dy, -dx)
    auto normal = [&](Vec2 a, Vec2 b) {
        Vec2 e = (b - a).normalized();
        return Vec2{e.y, -e.x} * side;
    };
    NavPolygon out(n);
    for (size_t i = 0; i < n; ++i) {
        Vec2 n1 = normal(p[(i + n - 1) % n], p[i]), n2 = normal(p[i], p[(i + 1) % n]);
        Vec2 m = n1 + n2;
        // Dividing by k puts the corner at distance d from both edges. At a right angle with
        // normals (0, -1) and (1, 0), k is 1 and the corner moves by (d, -d). Nearly opposite
        // normals bring k close to 0, where the division would throw the corner far away, so it
        // moves along one normal instead.
        float k = 1 + Vec2::dot(n1, n2);
        out[i] = k > 1e-4f ? p[i] + m * (d / k) : p[i] + n1 * d;
    }
    return out;
}

} // namespace

const Collider2D* NavObstacle::collider() const {
    return collider_.get(*this);
}

NavPolygon NavObstacle::shape() const {
    const Collider2D* c = collider();
    if (!c) return {};
    return grow(c->worldOutline(), ExtraOffset);
}

void NavObstacle::onCreated() {
    entity().setTag(_Const::Scene);
    int layer = Physics2D::layer(_Const::Scene);
    if (layer < 0) {
        log::error("NavObstacle on \"{}\": no physics layer named \"Scene\"", entity().name());
        return;
    }
    if (entity().layer() == layer) return;
    entity().setLayer(layer);
    // Colliders take the layer when they attach; attach again so shots see the new one.
    for (Component* c : entity().components())
        if (auto* col = dynamic_cast<Collider2D*>(c)) col->refresh();
}

// An id means something only in the map that issued it, so a leftover id is not used on a later
// map.
bool NavObstacle::registered() const {
    const NavMap* map = Navigation::current();
    return id_ != kNoObstacle && map && map->id() == map_;
}

void NavObstacle::sync() {
    NavMap* map = Navigation::current();
    const NavMapId now = map ? map->id() : NavMapId{};
    if (now != map_) {
        // A map that went took its obstacles with it.
        map_ = now;
        id_ = kNoObstacle;
    }
    if (!map) return;
    NavPolygon poly = shape();
    // Without a collider the outline is empty and nothing is sent; a hole already added keeps its
    // last outline.
    if (poly.size() < 3) return;
    if (id_ == kNoObstacle) {
        id_ = map->addObstacle(poly);
        last_ = poly;
    } else if (poly != last_) {
        // Sent only on a difference, so scenery at rest does not touch the map.
        map->updateObstacle(id_, poly);
        last_ = poly;
    }
}

void NavObstacle::onEnabled() {
    sync();
    // Disabling leaves the hole in the map switched off, so it has to be switched on again here,
    // after sync() has made sure of the id.
    if (registered()) Navigation::current()->setObstacleEnabled(id_, true);
}

void NavObstacle::onDisabled() {
    if (registered()) Navigation::current()->setObstacleEnabled(id_, false);
}

void NavObstacle::onLateFrame() {
    // Late work comes before the map rebuilds its changed tiles, so a move shows this frame.
    sync();
}

void NavObstacle::onDestroyed() {
    if (registered()) Navigation::current()->removeObstacle(id_);
    id_ = kNoObstacle;
    map_ = {};
}

void NavObstacle::onPointerOver() {
    if (!GameControl::IsPeaceful && !GameControl::IsPause) Mouse::_MouseType = MouseType::Stop;
}

void NavObstacle::onPointerExit() {
    if (!GameControl::IsPeaceful && !GameControl::IsPause) Mouse::_MouseType = MouseType::Game;
}

bool NavObstacle::creatOver(Entity role) {
    if (CreatOver) return CreatOver(role);
    if (const auto* z = role.get<ZombieAI>()) return z->X_CreatOver;
    if (const auto* s = role.get<SurvivorAI>()) return s->X_CreatOver;
    return true;
}

void NavObstacle::removeNewRole(Entity other) {
    // A role touching two obstacles in one step is removed, and counted, once.
    if (!other.valid()) return;
    bool zombie = other.compareTag(_Const::ZOMBIE);
    if (!zombie && !other.compareTag(_Const::WILD_SRVIVOR)) return;
    if (creatOver(other)) return;
    ++born_inside_removed;
    // A zombie needs the fuller removal, which also lowers the live count and takes it off the
    // zombie list.
    if (zombie)
        Obstacle::removeZombie(other);
    else
        other.destroy();
}

void NavObstacle::onTriggerEnter(const TriggerInfo& info) {
    removeNewRole(info.other);
}

void NavObstacle::onCollisionEnter(const TriggerInfo& info) {
    removeNewRole(info.other);
}

} // namespace sg
