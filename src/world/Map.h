#pragma once
// The level's map overlay: shown while the group is outdoors, hidden while a room exists.
#include "platform/Component.h"
#include "platform/Reflect.h"
#include "platform/base/Math.h"

#include <cstdint>
#include <string>

#include <vector>

namespace sg {

class SpriteRenderer;

class Map final : public Component {
  public:
    static void describe(TypeBuilder<Map>& t);
    void onStart() override;
    void onFrame() override;
    void Enabled(bool enabled);
    bool hidden() const { return isHidden; }
    // The pointer is over the shown map (its collider on the interface layer): a held button
    // there does not send the group to the world point hidden under it.
    static inline bool PointerOver = false;
    void onPointerOver() override;
    void onPointerExit() override;
    void onDisabled() override;

    // The child "Legend", shown while the pointer is over the shown map.
    Entity legendEntity() const { return legend; }

  private:
    Entity creatorRoom;
    Entity legend;
    std::vector<Ref<SpriteRenderer>> srArray;
    bool isHidden = false;
};

// Draws the town's placed buildings onto the map, once they stand: one rectangle per building,
// coloured by kind, at the map's scale. Sits on the map entity.
class MapBuildings final : public Component {
  public:
    Vec2 Origin{0, 0};    // the world point at the map's centre
    float Scale = 0.015f; // map units per world unit
    std::string Sprite;   // a plain picture to stretch
    // One colour per building kind, in the order of BuildTag.
    std::vector<Color> KindColors;
    int32_t SortingOrder = 0;
    static void describe(TypeBuilder<MapBuildings>& t);
    void onCreated() override;
    void onStart() override;
    void Draw();
    int32_t drawn() const { return count; }

  private:
    int32_t count = 0;
};

// Keeps its entity on the map at the scaled position of a world entity (the group's camera
// target), clamped to the map's edge.
class MapPin final : public Component {
  public:
    Entity Target;
    Vec2 Origin{0, 0};
    float Scale = 0.015f;
    float HalfSize = 1; // half the map's side, in map units
    static void describe(TypeBuilder<MapPin>& t);
    void onLateFrame() override;
};

} // namespace sg
