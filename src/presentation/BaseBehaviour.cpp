/*
 * Runs a kind's own start and physics hooks from the component callbacks, and converts points
 * through the entity's 2D transform with depth handled apart.
 */
#include "presentation/BaseBehaviour.h"

#include "platform/Physics2D.h"

namespace sg {

void BaseBehaviour::onStart() {
    const uint8_t hooks = type().baseHooks;
    // Both hooks run in the start callback, mAwake first, so mStart can rely on what mAwake set
    // up.
    if (hooks & kHookAwake) mAwake();
    if (hooks & kHookStart) mStart();
}

void BaseBehaviour::onPhysicsStep() {
    mFixedUpdate();
}

Vec3 BaseBehaviour::LocalToWorldPos(Vec3 local) const {
    Entity e = entity();
    // Depth is neither turned nor scaled in the 2D transform: it only adds up.
    return {e.transformPoint(local.xy()), e.position().z + local.z};
}

Vec3 BaseBehaviour::WorldToLocalPos(Vec3 world) const {
    Entity e = entity();
    // Undoes LocalToWorldPos: with the entity at z 2, world z 5 gives local 3.
    return {e.inverseTransformPoint(world.xy()), world.z - e.position().z};
}

Collider2D* BaseBehaviour::GetCollider2D() const {
    return get<Collider2D>();
}

std::vector<Collider2D*> BaseBehaviour::GetColliders2D() const {
    std::vector<Collider2D*> out;
    for (Component* c : entity().components())
        if (auto* col = dynamic_cast<Collider2D*>(c); col && col->alive()) out.push_back(col);
    return out;
}

} // namespace sg
