/*
 * Keeps the navigation map in one function-local static and ties its life to components. A
 * NavSurface builds the map when created and drops it when destroyed, while each NavWalkableArea
 * adds its polygons on start and takes them out again on destruction. The engine then drives the
 * map once per frame through Navigation::frame().
 */
#include "platform/Navigation.h"

#include "platform/base/Log.h"

#include <memory>

namespace sg {

namespace {
std::unique_ptr<NavMap>& map() {
    static std::unique_ptr<NavMap> m;
    return m;
}
} // namespace

NavMap* Navigation::current() {
    return map().get();
}

void Navigation::create(const NavMapConfig& config, const std::vector<NavPolygon>& outlines) {
    map() = std::make_unique<NavMap>(config, outlines);
}
void Navigation::destroy() {
    map().reset();
}

void Navigation::frame() {
    if (NavMap* m = current()) {
        // Tiles come first, so that requests are processed against the rebuilt map.
        m->rebuildDirtyTiles();
        m->processRequests();
    }
}

void Navigation::registerTypes() {
    TypeRegistry::instance().add<NavSurface>("NavSurface");
    TypeRegistry::instance().add<NavWalkableArea>("NavWalkableArea");
}

void NavWalkableArea::describe(TypeBuilder<NavWalkableArea>& t) {
    t.field("outlines", &NavWalkableArea::outlines);
}

void NavWalkableArea::onStart() {
    NavMap* map = Navigation::current();
    if (!map) {
        log::warn("NavWalkableArea on \"{}\": the scene has no navigation map", entity().name());
        return;
    }
    map_ = map->id();
    for (auto& o : outlines) {
        NavPolygon world;
        for (Vec2 p : o.points)
            world.push_back(entity().transformPoint(p));
        ids_.push_back(map->addWalkableArea(world));
    }
}

void NavWalkableArea::onDestroyed() {
    NavMap* map = Navigation::current();
    // Area ids mean something only in the map that issued them. If the map was replaced meanwhile,
    // the ids are simply dropped.
    if (map && map->id() == map_)
        for (WalkableAreaId id : ids_)
            map->removeWalkableArea(id);
    ids_.clear();
    map_ = {};
}

void NavSurface::describe(TypeBuilder<NavSurface>& t) {
    t.field("outlines", &NavSurface::outlines)
        .field("agentRadius", &NavSurface::agentRadius, kNonNegative);
}

void NavSurface::onCreated() {
    // A second surface takes over: its map replaces the first one. When the first is destroyed
    // later, current_ no longer points to it and the newer map stays.
    if (current_ && current_ != this) log::warn("a scene with two NavSurface components");
    current_ = this;
    NavMapConfig c;
    c.agentRadius = agentRadius;
    std::vector<NavPolygon> polys;
    for (auto& o : outlines)
        polys.push_back(o.points);
    Navigation::create(c, polys);
}

void NavSurface::onDestroyed() {
    if (current_ == this) {
        current_ = nullptr;
        Navigation::destroy();
    }
}

} // namespace sg
