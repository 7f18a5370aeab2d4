#pragma once
// The zombies and bosses of the town as dots on the map, a few times a second. The dots are
// the map's own children, so they hide with it; dots not needed are kept for later.
#include "platform/Component.h"
#include "platform/Reflect.h"
#include "platform/base/Math.h"

#include <cstdint>
#include <string>
#include <vector>

namespace sg {

class MapMarkers final : public Component {
  public:
    Vec2 Origin{0, 0};    // the world point at the map's centre
    float Scale = 0.015f; // map units per world unit
    float HalfSize = 1;   // half the map's side: roles beyond it are not on the map
    std::string ZombieSprite;
    std::string BossSprite;
    int32_t SortingOrder = 33; // bosses draw one above
    float Interval = 0.2f;     // seconds of game time between refreshes
    int32_t MaxMarkers = 300;  // a horde beyond this shows its first ones

    static void describe(TypeBuilder<MapMarkers>& t);
    void onFrame() override;
    void Refresh();
    // Dots shown now: zombies, bosses.
    int32_t zombiesShown() const { return zombies_; }
    int32_t bossesShown() const { return bosses_; }

  private:
    std::vector<Entity> pool_;
    double next_ = 0;
    int32_t zombies_ = 0;
    int32_t bosses_ = 0;
    Entity dot(size_t i);
};

} // namespace sg
