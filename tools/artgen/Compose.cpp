/*
 * Pastes named part sprites onto an image by their pivots and stacks them into a whole figure.
 * composeRole turns offsets above the feet into screen pixels and hands each part to placeSprite,
 * except when mirroring, where it flips and blits the part itself.
 */
#include "Compose.h"

#include <cmath>

namespace sg::art {

void placeSprite(Image& dst, const SpriteSet& set, const std::string& name, float x, float y,
                 int zoom) {
    const Sprite* s = set.find(name);
    if (!s) return;
    const int w = s->image.width() * zoom, h = s->image.height() * zoom;
    const int x0 = static_cast<int>(std::lround(x - s->pivotX * w));
    // pivotY counts up from the bottom edge while y runs down, so a pivotY of 0 rests the sprite's
    // lower edge on y.
    const int y0 = static_cast<int>(std::lround(y - (1 - s->pivotY) * h));
    if (zoom == 1)
        blit(dst, s->image, x0, y0);
    else
        blit(dst, scaled(s->image, zoom), x0, y0);
}

void composeRole(Image& dst, const SpriteSet& set, const RoleParts& p, float footX, float footY,
                 bool faceRight, int zoom) {
    // Logical to screen pixels: at scale 1 and zoom 2, k is 4 and the head's offset of 32 becomes
    // 128.
    const float k = 2.0f * p.scale * zoom;
    auto at = [&](const std::string& n, PartOffset o) {
        if (n.empty()) return;
        if (!faceRight) {
            placeSprite(dst, set, n, footX - o.x * k, footY - o.y * k, zoom);
            return;
        }
        // Mirrored: flip the sprite about its pivot.
        const Sprite* s = set.find(n);
        if (!s) return;
        Image img = flippedH(zoom == 1 ? s->image : scaled(s->image, zoom));
        const float px = 1 - s->pivotX;
        blit(dst, img, static_cast<int>(std::lround(footX + o.x * k - px * img.width())),
             static_cast<int>(std::lround(footY - o.y * k - (1 - s->pivotY) * img.height())));
    };
    // Back to front: each part covers the ones before it.
    at(p.arm2, kArm2);
    at(p.leg, kBackLeg);
    at(p.leg, kFrontLeg);
    at(p.body, kBody);
    at(p.head, kHead);
    at(p.arm1, kArm1);
    at(p.hand, kHand);
}

} // namespace sg::art
