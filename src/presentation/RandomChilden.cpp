/*
 * Draws one child's index at creation, then deactivates or destroys the others.
 */
#include "presentation/RandomChilden.h"

#include "platform/Random.h"
#include "platform/Scene.h"

namespace sg {

void RandomChilden::describe(TypeBuilder<RandomChilden>& t) {
    t.field("JustHidden", &RandomChilden::JustHidden);
}

void RandomChilden::onCreated() {
    // The loop walks this copy of the list, so destroying children does not disturb it.
    std::vector<Entity> kids = entity().children();
    if (kids.empty()) return;
    // The upper bound is exclusive: three children give 0, 1 or 2.
    index = Random::range(0, int(kids.size()));
    for (size_t i = 0; i < kids.size(); ++i) {
        if (int32_t(i) == index) continue;
        if (JustHidden)
            kids[i].setActive(false);
        else
            Scene::current().destroy(kids[i]);
    }
}

} // namespace sg
