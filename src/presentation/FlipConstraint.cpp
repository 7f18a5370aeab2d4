/*
 * Polls the parent's horizontal scale and, when it changes, mirrors the child's own scale to
 * match, so that the two mirrorings cancel out.
 */
#include "presentation/FlipConstraint.h"

namespace sg {

void FlipConstraint::describe(TypeBuilder<FlipConstraint>&) {}

void FlipConstraint::onCreated() {
    Vec3 s = entity().localScale();
    x = s.x;
    y = s.y;
    parentX = entity().parent().localScale().x;
}

void FlipConstraint::onFrame() {
    Flip();
}

void FlipConstraint::Flip() {
    float px = entity().parent().localScale().x;
    if (px == parentX) return;
    // Only the sign counts; the parent's size is not compensated.
    flipCoefficient = px < 0 ? -1 : 1;
    entity().setLocalScale({x * float(flipCoefficient), y, 1});
    parentX = px;
}

} // namespace sg
