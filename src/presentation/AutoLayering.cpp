#include "presentation/AutoLayering.h"

#include "platform/Rendering.h"
#include "presentation/Original.h"
#include "survivors/SurvivorGroup.h"

#include <algorithm>
#include <cmath>

namespace sg {

void AutoLayering::describe(TypeBuilder<AutoLayering>&) {}

int32_t AutoLayering::heightOrder(float averageY, float y) {
    float v = std::trunc((averageY - y) * 1000.0f);
    return int32_t(std::clamp(v, -32768.0f, 32767.0f));
}

void AutoLayering::onFrame() {
    order = heightOrder(SurvivorGroup::AverageY, entity().position().y);
    for (SpriteRenderer* sr : entity().getAllInChildren<SpriteRenderer>())
        Sorting(sr);
    orderTemp = order;
}

void AutoLayering::Sorting(SpriteRenderer* sr) {
    Entity e = sr->entity();
    Original* o = e.get<Original>();
    if (!o) o = e.add<Original>(); // captures the sprite's own order on creation
    sr->setSortingOrder(o->SortingOrder + order);
}

} // namespace sg
