#include "world/Map.h"

#include "flow/GameControl.h"
#include "platform/Physics2D.h"
#include "platform/Rendering.h"
#include "platform/Scene.h"
#include "world/BuildPrefab.h"

#include <algorithm>
#include <fmt/format.h>

namespace sg {

void Map::describe(TypeBuilder<Map>&) {}

void Map::onStart() {
    creatorRoom = Scene::current().find("CreatorRoom");
    legend = entity().find("Legend");
}

void Map::onFrame() {
    // No room creator in the scene: the group never goes indoors here.
    const bool roomExists = creatorRoom.valid() && creatorRoom.childCount() > 0;
    if (isHidden && !roomExists)
        Enabled(true);
    else if (!isHidden && roomExists)
        Enabled(false);
    // What the colours mean, while the pointer rests on the map.
    const bool explain = PointerOver && !isHidden;
    if (legend.valid() && legend.activeSelf() != explain) legend.setActive(explain);
}

void Map::onPointerOver() {
    PointerOver = !isHidden;
}

void Map::onPointerExit() {
    PointerOver = false;
}

void Map::onDisabled() {
    PointerOver = false;
}

void Map::Enabled(bool enabled) {
    isHidden = !enabled;
    if (isHidden) PointerOver = false;
    srArray.clear();
    if (auto* sr = get<SpriteRenderer>()) srArray.emplace_back(sr);
    for (Entity c : entity().children())
        if (c.activeSelf())
            for (SpriteRenderer* sr : c.getAllInChildren<SpriteRenderer>(true))
                srArray.emplace_back(sr);
    for (auto& r : srArray)
        if (SpriteRenderer* sr = r.get()) sr->setEnabled(enabled);
}

void MapBuildings::describe(TypeBuilder<MapBuildings>& t) {
    t.field("Origin", &MapBuildings::Origin)
        .field("Scale", &MapBuildings::Scale)
        .field("Sprite", &MapBuildings::Sprite)
        .field("KindColors", &MapBuildings::KindColors)
        .field("SortingOrder", &MapBuildings::SortingOrder)
        .op("Draw", &MapBuildings::Draw);
}

void MapBuildings::onCreated() {
    if (KindColors.size() != size_t(BuildTag::Shop) + 1) {
        LoadContext c;
        c.entityPath = entity().name();
        c.component = "MapBuildings";
        c.field = "KindColors";
        c.fail(
            fmt::format("needs one colour for each building kind ({})", int(BuildTag::Shop) + 1));
    }
}

void MapBuildings::onStart() {
    // The town puts its buildings on their plots when it starts; draw after that.
    invoke("Draw", 0.05f);
}

void MapBuildings::Draw() {
    Scene& s = Scene::current();
    // Collected before anything is created, so the walk does not run over a scene that is being
    // added to.
    std::vector<Entity> buildings;
    s.forEachEntity(
        [&](Entity e) {
            if (const BuildPrefab* b = e.get<BuildPrefab>(); b && b->placement >= 0)
                buildings.push_back(e);
        },
        false);
    // Placement order, not scene order: the same town draws the same map.
    std::sort(buildings.begin(), buildings.end(), [](Entity a, Entity b) {
        return a.get<BuildPrefab>()->placement < b.get<BuildPrefab>()->placement;
    });
    for (Entity b : buildings) {
        const BoxCollider2D* box = b.get<BoxCollider2D>();
        // The collider gives the footprint, so a building without one is left off the map.
        if (!box) continue;
        Entity r = s.createEntity("Building", entity());
        // With the origin at zero and a scale of 0.015, a building at (200, 100) lands at (3,
        // 1.5), and a 20 by 10 box becomes 0.3 by 0.15.
        Vec2 at = (b.position().xy() - Origin) * Scale;
        r.setLocalPosition({at.x, at.y, 0});
        auto* sr = r.add<SpriteRenderer>();
        sr->sprite = Sprite;
        sr->sortingLayer = "UI";
        sr->sortingOrder = SortingOrder;
        sr->size = box->size * Scale;
        sr->color = KindColors[size_t(b.get<BuildPrefab>()->_BuildTag)];
        ++count;
    }
}

void MapPin::describe(TypeBuilder<MapPin>& t) {
    t.field("Target", &MapPin::Target)
        .field("Origin", &MapPin::Origin)
        .field("Scale", &MapPin::Scale)
        .field("HalfSize", &MapPin::HalfSize);
}

void MapPin::onLateFrame() {
    // Indoors the group stands in the room creator, off the town: the pin keeps the door it
    // went through until the group is back out.
    if (!Target.valid() || GameControl::IsIndoor) return;
    Vec2 at = (Physics2D::drawnPosition(Target) - Origin) * Scale;
    at.x = std::clamp(at.x, -HalfSize, HalfSize);
    at.y = std::clamp(at.y, -HalfSize, HalfSize);
    entity().setLocalPosition({at.x, at.y, 0});
}

} // namespace sg
