#pragma once
// Assembles a role from its part sprites the way the game's templates place them, for story
// pictures and contact sheets.
#include "SpriteSet.h"

#include <string>

namespace sg::art {

// Part names; empty ones are skipped.
struct RoleParts {
    std::string head, body, leg, arm1, arm2, hand;
    float scale = 1; // the size factor the parts were drawn at (big survivors, bosses)
};

// Part offsets in logical pixels (two screen pixels) above the feet, x towards the way the role
// faces. docs/art.md gives the same numbers in world units.
struct PartOffset {
    float x, y;
};
constexpr PartOffset kBackLeg{-2, 15}, kFrontLeg{2, 15}, kBody{0, 15}, kHead{0, 32},
    kArm1{3.5f, 29}, kArm2{-3.5f, 29}, kHand{5.5f, 18};

// Places a sprite so that its pivot lands on (x, y) of dst (screen pixels, y down).
void placeSprite(Image& dst, const SpriteSet& set, const std::string& name, float x, float y,
                 int zoom = 1);

// Draws the role with its feet at (footX, footY), facing left as the art does, or mirrored.
void composeRole(Image& dst, const SpriteSet& set, const RoleParts& parts, float footX, float footY,
                 bool faceRight = false, int zoom = 1);

} // namespace sg::art
