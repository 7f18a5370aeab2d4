#include "presentation/AutoLayering.h"

#include "flow/GroupFigures.h"
#include "platform/Rendering.h"
#include "platform/Scene.h"
#include "presentation/Original.h"

#include <algorithm>
#include <cmath>

namespace sg {

void AutoLayering::describe(TypeBuilder<AutoLayering>&) {}

int32_t AutoLayering::heightOrder(float averageY, float y) {
    float v = std::trunc((averageY - y) * 1000.0f);
    return int32_t(std::clamp(v, -32768.0f, 32767.0f));
}

void AutoLayering::onFrame() {
    const Vec3 here = entity().position();
    order = heightOrder(GroupFigures::AverageY, here.y);
    // Thousands of roles do this every frame: the sprites below and their own orders are kept
    // until something in the subtree changes, and nothing is written while the order holds.
    const auto layers =
        layers_.get(*this, [](SpriteRenderer* sr) { return original(sr)->SortingOrder; });
    if (!layers.fresh() && order == orderTemp) return;
    // Draw order only matters on screen; a role out of view gets its order when it comes back.
    if (!Camera::nearView(here.xy(), kViewMargin)) {
        orderTemp = kUnwritten;
        return;
    }
    const int32_t o = order;
    layers.forEach([o](const auto& l) { l.comp->setSortingOrder(l.extra + o); });
    orderTemp = order;
}

Original* AutoLayering::original(SpriteRenderer* sr) {
    Entity e = sr->entity();
    Original* o = e.get<Original>();
    if (!o) o = e.add<Original>(); // captures the sprite's own order on creation
    return o;
}

void AutoLayering::Sorting(SpriteRenderer* sr) {
    sr->setSortingOrder(original(sr)->SortingOrder + order);
}

} // namespace sg
