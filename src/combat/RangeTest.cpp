/*
 * Once at start, places kMarkers copies of the template at random points of a disc of radius Range
 * in the camera's local space; without a template it only looks the camera up.
 */
#include "combat/RangeTest.h"

#include "flow/Const.h"
#include "platform/Random.h"
#include "platform/Scene.h"

namespace sg {

void RangeTest::describe(TypeBuilder<RangeTest>& t) {
    t.field("aaa", &RangeTest::aaa).field("Range", &RangeTest::Range);
}

void RangeTest::onStart() {
    camerTransform = Scene::current().findWithTag(_Const::MAIN_CAMERA);
    if (!aaa) return;
    for (int i = 0; i < kMarkers; ++i) {
        Vec2 p = Random::insideUnitCircle() * Range;
        bbb = Scene::current().instantiate(aaa, camerTransform.position(), 0, camerTransform);
        bbb.setLocalPosition({p.x, p.y, 0});
    }
}

} // namespace sg
