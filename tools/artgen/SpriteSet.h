#pragma once
// The named sprites of the game before packing.
#include "Image.h"

#include <string>
#include <utility>
#include <vector>

namespace sg::art {

// A named point of a sprite for the content authors: a building's door, a gun's muzzle.
struct Anchor {
    std::string name;
    float x = 0, y = 0; // normalised, origin bottom-left like the pivot
};

struct Sprite {
    std::string name;
    Image image;
    // Pivot in normalised sprite coordinates, origin at the bottom-left corner, y up.
    float pivotX = 0.5f, pivotY = 0.5f;
    // Tiles are repeated edge to edge; their border pixels are extruded into the padding so that
    // filtering never picks up a neighbour's colour.
    bool tiled = false;
    std::vector<Anchor> anchors;
};

class SpriteSet {
  public:
    // Throws std::invalid_argument for a duplicate or empty name, or an empty image.
    void add(std::string name, Image image, float pivotX = 0.5f, float pivotY = 0.5f,
             bool tiled = false, std::vector<Anchor> anchors = {});
    // A second name for an existing sprite, for names content already uses. Throws
    // std::invalid_argument when the target is unknown or the name is taken.
    void alias(std::string name, const std::string& target);
    const std::vector<Sprite>& sprites() const { return sprites_; }
    // (alias, target) pairs in the order they were made.
    const std::vector<std::pair<std::string, std::string>>& aliases() const { return aliases_; }
    bool contains(const std::string& name) const { return find(name) != nullptr; }
    // nullptr when there is no sprite of that name.
    const Sprite* find(const std::string& name) const;

  private:
    bool isAlias(const std::string& name) const;
    std::vector<Sprite> sprites_;
    std::vector<std::pair<std::string, std::string>> aliases_;
};

} // namespace sg::art
