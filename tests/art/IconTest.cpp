// The desktop icon at every size the package installs.
#include "artgen/Icon.h"
#include "artgen/Generator.h"

#include <gtest/gtest.h>

namespace sg::art {
namespace {

TEST(Icon, EverySizeIsARoundedTileWithTheHeadInsideItsMargin) {
    const SpriteSet sprites = makeSprites();
    const Rgba tile = rgb(0x1e2326), rim = rgb(0x5a0e0e);
    for (int size : {16, 32, 48, 64, 128, 256}) {
        SCOPED_TRACE(size);
        const Image icon = makeIcon(sprites, size);
        ASSERT_EQ(icon.width(), size);
        ASSERT_EQ(icon.height(), size);
        // Rounded: the corner pixels stay transparent, the middle of each edge is the rim.
        for (auto [x, y] : {std::pair{0, 0}, {size - 1, 0}, {0, size - 1}, {size - 1, size - 1}})
            EXPECT_EQ(icon.get(x, y).a, 0) << x << "," << y;
        for (auto [x, y] : {std::pair{size / 2, 0}, {0, size / 2}, {size - 1, size / 2}})
            EXPECT_EQ(icon.get(x, y), rim) << x << "," << y;
        // The head: pixels of neither the tile nor the rim, all inside the margin, over at
        // least a third of each side (a small icon shrinks the head rather than cut it).
        const int margin = std::max(1, size * 3 / 32);
        int x0 = size, y0 = size, x1 = -1, y1 = -1;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                const Rgba c = icon.get(x, y);
                if (c.a == 0 || c == tile || c == rim) continue;
                x0 = std::min(x0, x), y0 = std::min(y0, y);
                x1 = std::max(x1, x), y1 = std::max(y1, y);
            }
        ASSERT_GE(x1, 0) << "no head drawn";
        EXPECT_GE(x0, margin);
        EXPECT_GE(y0, margin);
        EXPECT_LT(x1, size - margin);
        EXPECT_LT(y1, size - margin);
        EXPECT_GE(std::max(x1 - x0, y1 - y0) + 1, size / 3);
    }
}

} // namespace
} // namespace sg::art
