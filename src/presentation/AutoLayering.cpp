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
    const EntityData* d = entity().data();
    if (!d) return;
    // Thousands of roles do this every frame: the sprites below and their own orders are kept
    // until something in the subtree changes, and nothing is written while the order holds.
    if (!layersBuilt_ || d->subtreeGen != layersGen_) {
        layerCount_ = 0;
        moreLayers_.clear();
        for (SpriteRenderer* sr : entity().getAllInChildren<SpriteRenderer>()) {
            Layer l{sr, original(sr)->SortingOrder};
            if (layerCount_ < kInlineLayers)
                layers_[layerCount_] = l;
            else
                moreLayers_.push_back(l);
            ++layerCount_;
        }
        // Adding an Original changes the subtree, so its generation is read after the adds.
        layersGen_ = d->subtreeGen;
        layersBuilt_ = true;
    } else if (order == orderTemp) {
        return;
    }
    // Draw order only matters on screen; a role out of view gets its order when it comes back.
    if (!Camera::nearView(here.xy(), kViewMargin)) {
        orderTemp = kUnwritten;
        return;
    }
    for (size_t i = 0; i < std::min(layerCount_, kInlineLayers); ++i)
        layers_[i].sr->setSortingOrder(layers_[i].own + order);
    for (const Layer& l : moreLayers_)
        l.sr->setSortingOrder(l.own + order);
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
