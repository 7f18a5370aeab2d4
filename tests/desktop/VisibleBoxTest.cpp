// The part of an atlas region the window draws: the box of its texels with any alpha, grown by
// a texel, within the region.
#include "platform/sdl/SpriteAtlas.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

namespace {

using sg::PixelBox;

// An 8 x 6 picture, fully transparent but for the texels given (alpha 255 or faint).
std::vector<uint8_t> picture(std::initializer_list<std::pair<int, int>> lit, uint8_t alpha = 255) {
    std::vector<uint8_t> px(8 * 6 * 4, 0);
    for (auto [x, y] : lit)
        px[size_t(y * 8 + x) * 4 + 3] = alpha;
    return px;
}

bool operator==(const PixelBox& a, const PixelBox& b) {
    return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

TEST(WindowVisibleBox, TheLitTexelsGrownByOneWithinTheRegion) {
    struct Case {
        const char* what;
        std::vector<uint8_t> px;
        int x, y, w, h; // the region in the picture
        PixelBox want;  // relative to the region
    };
    const Case cases[] = {
        {"one texel in the middle", picture({{4, 3}}), 0, 0, 8, 6, {3, 2, 3, 3}},
        {"a faint texel counts", picture({{4, 3}}, 1), 0, 0, 8, 6, {3, 2, 3, 3}},
        {"at the region's corner the margin stops at its edge",
         picture({{0, 0}}),
         0,
         0,
         8,
         6,
         {0, 0, 2, 2}},
        {"a region inside the picture, its own coordinates",
         picture({{5, 4}}),
         2,
         1,
         4,
         4,
         {2, 2, 2, 2}},
        {"texels outside the region do not count",
         picture({{0, 0}, {7, 5}}),
         2,
         1,
         4,
         3,
         {0, 0, 0, 0}},
        {"lit to the edges: the whole region", picture({{0, 0}, {7, 5}}), 0, 0, 8, 6, {0, 0, 8, 6}},
        {"nothing lit", picture({}), 0, 0, 8, 6, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        const PixelBox b = sg::visibleBox(c.px.data(), 8 * 4, c.x, c.y, c.w, c.h);
        EXPECT_TRUE(b == c.want) << c.what << ": got " << b.x << "," << b.y << " " << b.w << "x"
                                 << b.h;
    }
}

} // namespace
