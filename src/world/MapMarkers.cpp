/*
 * Shows the zombies and bosses that the role side reports as pooled dot entities under the map.
 * Each refresh clears the counts, hands out dots from index 0 in report order, then switches off
 * the rest of the pool. While a Map on the same entity is hidden no roles are asked for, so the
 * counts stay 0 and no dot is left active.
 */
#include "world/MapMarkers.h"

#include "platform/Rendering.h"
#include "platform/Scene.h"
#include "platform/Time.h"
#include "world/IndoorCreator.h"
#include "world/IndoorRoles.h"
#include "world/Map.h"

#include <cmath>

namespace sg {

void MapMarkers::describe(TypeBuilder<MapMarkers>& t) {
    t.field("Origin", &MapMarkers::Origin)
        .field("Scale", &MapMarkers::Scale)
        .field("HalfSize", &MapMarkers::HalfSize)
        .field("ZombieSprite", &MapMarkers::ZombieSprite)
        .field("BossSprite", &MapMarkers::BossSprite)
        .field("SortingOrder", &MapMarkers::SortingOrder)
        .field("Interval", &MapMarkers::Interval)
        .field("MaxMarkers", &MapMarkers::MaxMarkers);
}

void MapMarkers::onFrame() {
    if (Time::timeExact() < next_) return;
    next_ = Time::timeExact() + Interval;
    Refresh();
}

Entity MapMarkers::dot(size_t i) {
    while (pool_.size() <= i) {
        Entity d = Scene::current().createEntity("Dot", entity());
        auto* sr = d.add<SpriteRenderer>();
        sr->sortingLayer = "UI";
        pool_.push_back(d);
    }
    return pool_[i];
}

void MapMarkers::Refresh() {
    zombies_ = bosses_ = 0;
    size_t used = 0;
    const Map* map = get<Map>();
    if (!(map && map->hidden())) {
        indoorRoles().forEachZombie([&](Vec2 at, bool boss) {
            if (used >= size_t(MaxMarkers)) return;
            // At scale 0.015 and half size 1, a zombie 60 units east of Origin lands at 0.9 and
            // gets a dot; one at 70 lands at 1.05 and uses none.
            const Vec2 p = (at - Origin) * Scale;
            // Rooms lie far off the town; their zombies are not on the map.
            if (std::abs(p.x) > HalfSize || std::abs(p.y) > HalfSize) return;
            Entity d = dot(used++);
            d.setActive(true);
            d.setLocalPosition({p.x, p.y, 0});
            auto* sr = d.get<SpriteRenderer>();
            // Map::Enabled switches renderers only under active children, so a pooled dot may come
            // back with its renderer still off.
            sr->setEnabled(true);
            sr->sprite = boss ? BossSprite : ZombieSprite;
            sr->sortingOrder = SortingOrder + (boss ? 1 : 0);
            ++(boss ? bosses_ : zombies_);
        });
    }
    for (size_t i = used; i < pool_.size(); ++i)
        if (pool_[i].valid()) pool_[i].setActive(false);
}

} // namespace sg
