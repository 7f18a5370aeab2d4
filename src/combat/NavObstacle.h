#pragma once
// Scenery the path finder cuts out of the walkable area: the shape of the entity's collider
// becomes a hole in the navigation map while the component is enabled, and follows the
// entity when it moves, turns or is scaled. The entity is scenery for the rest of the game
// too: tag and physics layer "Scene" (shots stop at it), the stop cursor while the pointer is
// over it, and zombies or wild survivors created overlapping it are removed.
#include "platform/Cached.h"
#include "platform/Component.h"
#include "platform/Reflect.h"
#include "platform/navigation/NavMap.h"

#include <cstdint>
#include <functional>

namespace sg {

class Collider2D;

class NavObstacle final : public Component {
  public:
    // Grows the shape by this much beyond the agent radius the map keeps around every hole.
    float ExtraOffset = 0;
    static void describe(TypeBuilder<NavObstacle>& t);

    // Whether a role's first moments are over. Unset, the role's own flag answers (the
    // zombie's and wild survivor's X_CreatOver); a role with neither counts as settled, so
    // nothing is removed by mistake. Tests may answer in its place.
    static inline std::function<bool(Entity)> CreatOver;
    static bool creatOver(Entity role);
    // Roles removed for being created overlapping an obstacle, since the process started.
    static inline int32_t born_inside_removed = 0;

    void onCreated() override;
    void onEnabled() override;
    void onDisabled() override;
    void onLateFrame() override;
    void onDestroyed() override;
    void onPointerOver() override;
    void onPointerExit() override;
    void onTriggerEnter(const TriggerInfo& info) override;
    void onCollisionEnter(const TriggerInfo& info) override;

    // The polygon handed to the map: the collider's world outline grown by ExtraOffset.
    NavPolygon shape() const;
    ObstacleId obstacleId() const { return id_; }

  private:
    void sync();
    bool registered() const;
    void removeNewRole(Entity other);
    NavMapId map_; // the map id_ belongs to
    ObstacleId id_ = kNoObstacle;
    NavPolygon last_;
    // The collider, found again only after the entity's components changed: a town has
    // hundreds of obstacles, each asked every frame.
    const Collider2D* collider() const;
    mutable CachedRef<Collider2D> collider_;
};

} // namespace sg
