#pragma once
// The scene's navigation map. A level scene carries one NavSurface whose outlines are the
// walkable area; navigation obstacles cut their collider shapes out of it. Obstacle changes
// are batched: dirty tiles are rebuilt once per frame, after late work, and path answers are
// delivered then too (in request order, never in the frame of the request).
#include "platform/Component.h"
#include "platform/Reflect.h"
#include "platform/navigation/NavMap.h"

#include <vector>

namespace sg {

struct NavOutline {
    std::vector<Vec2> points;
    static void describe(StructFields<NavOutline>& f) { f.field("points", &NavOutline::points); }
};

class NavSurface final : public Component {
  public:
    std::vector<NavOutline> outlines; // world-space polygons, may be concave
    float agentRadius = 0.25f;
    static void describe(TypeBuilder<NavSurface>& t);
    void onCreated() override;
    void onDestroyed() override;

  private:
    static inline NavSurface* current_ = nullptr;
};

// Walkable ground that comes and goes with its entity (an indoor room beside the town): its
// outlines, in the entity's own coordinates, join the scene's map while the entity lives.
class NavWalkableArea final : public Component {
  public:
    std::vector<NavOutline> outlines;
    static void describe(TypeBuilder<NavWalkableArea>& t);
    void onStart() override;
    void onDestroyed() override;

  private:
    NavMapId map_; // the map the areas went into; a newer map never had them
    std::vector<WalkableAreaId> ids_;
};

class Navigation {
  public:
    // The current scene's map, or null when the scene has none.
    static NavMap* current();
    // Engine side.
    static void create(const NavMapConfig& config, const std::vector<NavPolygon>& outlines);
    static void destroy();
    static void frame(); // rebuild dirty tiles, answer path requests
    static void registerTypes();
};

} // namespace sg
