/*
 * Checks the rules that users of the atlas packer and builder rely on: padded boxes stay on their
 * page and apart, few pages are used, equal input gives equal output, and bad input throws
 * std::invalid_argument. The packing sets run as one parameterised test that sends sizes through
 * pack and the result through expectValidPacking. The build test goes further and compares pixels
 * in the finished page.
 */
#include "artgen/Atlas.h"
#include "artgen/Rng.h"

#include <gtest/gtest.h>

namespace sg::art {
namespace {

// Edges that only touch do not count: a box at x 0 with width 10 is clear of one at x 10 but not
// of one at x 9 in the same rows.
bool overlap(const Rect& a, const Rect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

// Sides start at 1, so no box is empty. Positions stay 0 because pack returns them separately.
std::vector<Rect> randomSizes(int n, int maxW, int maxH, uint64_t seed) {
    Rng rng(seed);
    std::vector<Rect> v;
    for (int i = 0; i < n; ++i)
        v.push_back({0, 0, rng.range(1, maxW), rng.range(1, maxH)});
    return v;
}

// Every box, grown by the padding, lies on its page and clear of every other box of the page.
void expectValidPacking(const std::vector<Rect>& sizes, const PackResult& r, int pageSize,
                        int pad) {
    // Guards the indexing of placements below. A failed ASSERT leaves this helper only, not the
    // test that called it.
    ASSERT_EQ(r.placements.size(), sizes.size());
    std::vector<std::vector<Rect>> byPage(r.pages.size());
    for (size_t i = 0; i < sizes.size(); ++i) {
        const Placement& p = r.placements[i];
        ASSERT_GE(p.page, 0);
        ASSERT_LT(p.page, static_cast<int>(r.pages.size()));
        const Rect& page = r.pages[p.page];
        EXPECT_LE(page.w, pageSize);
        EXPECT_LE(page.h, pageSize);
        // A placement gives the corner of the sprite itself, so a 10 by 10 sprite at (2, 2) with
        // padding 2 takes 14 by 14 from (0, 0).
        Rect box{p.x - pad, p.y - pad, sizes[i].w + 2 * pad, sizes[i].h + 2 * pad};
        EXPECT_GE(box.x, 0);
        EXPECT_GE(box.y, 0);
        EXPECT_LE(box.x + box.w, page.w);
        EXPECT_LE(box.y + box.h, page.h);
        for (const Rect& other : byPage[p.page])
            EXPECT_FALSE(overlap(box, other)) << "box " << i;
        // Each box is tested against those stored before it, so every pair on a page is compared
        // once.
        byPage[p.page].push_back(box);
    }
}

struct PackCase {
    const char* what;
    std::vector<Rect> sizes;
    int pageSize, padding;
    size_t maxPages; // a packer that wastes space needs more
};

class Packing : public ::testing::TestWithParam<PackCase> {};

TEST_P(Packing, PlacesEveryBoxOnAPageWithoutOverlap) {
    const PackCase& c = GetParam();
    PackResult r = pack(c.sizes, c.pageSize, c.padding);
    expectValidPacking(c.sizes, r, c.pageSize, c.padding);
    long area = 0;
    for (const Rect& s : c.sizes)
        area += long(s.w + 2 * c.padding) * (s.h + 2 * c.padding);
    const long pageArea = long(c.pageSize) * c.pageSize;
    // The padded area divided by the page area, rounded up, is the fewest pages possible. An empty
    // set gives 0.
    EXPECT_GE(r.pages.size(), static_cast<size_t>((area + pageArea - 1) / pageArea));
    EXPECT_LE(r.pages.size(), c.maxPages);
}

// In the exact fit set, 60 plus padding 2 on both sides is 64, so four boxes fill a 128 page to
// the last pixel.
INSTANTIATE_TEST_SUITE_P(
    Sets, Packing,
    ::testing::Values(PackCase{"none", {}, 256, 2, 0}, PackCase{"one", {{0, 0, 10, 10}}, 256, 2, 1},
                      PackCase{"exact fit",
                               {{0, 0, 60, 60}, {0, 0, 60, 60}, {0, 0, 60, 60}, {0, 0, 60, 60}},
                               128,
                               2,
                               1},
                      PackCase{"many small", randomSizes(400, 20, 20, 1), 256, 1, 1},
                      PackCase{"mixed", randomSizes(120, 90, 60, 2), 512, 2, 1},
                      PackCase{"spills over", randomSizes(60, 120, 120, 3), 256, 2, 6}),
    [](const ::testing::TestParamInfo<PackCase>& i) {
        // The test framework takes only letters, digits and underscores in these names.
        std::string n = i.param.what;
        for (char& ch : n)
            if (ch == ' ') ch = '_';
        return n;
    });

TEST(Packing, TrimsOnlyTheLastPageToAPowerOfTwo) {
    // With padding each large box is 204 wide and high, so two cannot share a 256 page.
    PackResult r = pack({{0, 0, 200, 200}, {0, 0, 200, 200}, {0, 0, 10, 20}}, 256, 2);
    ASSERT_EQ(r.pages.size(), 2u);
    EXPECT_EQ(r.pages[0].h, 256);
    EXPECT_EQ(r.pages[1].h, 256); // 204 used rounds up to 256
    // With padding the height is 12, which rounds up to 16.
    PackResult small = pack({{0, 0, 30, 10}}, 256, 1);
    EXPECT_EQ(small.pages[0].h, 16);
}

TEST(Packing, RejectsABoxLargerThanAPage) {
    // The padding counts towards the limit: 250 + 2 * 4 is 258, although the bare box would fit.
    EXPECT_THROW(pack({{0, 0, 250, 10}}, 256, 4), std::invalid_argument);
}

TEST(Packing, DependsOnlyOnTheInput) {
    std::vector<Rect> s = randomSizes(200, 50, 50, 9);
    PackResult a = pack(s, 512, 2), b = pack(s, 512, 2);
    for (size_t i = 0; i < s.size(); ++i) {
        EXPECT_EQ(a.placements[i].page, b.placements[i].page);
        EXPECT_EQ(a.placements[i].x, b.placements[i].x);
        EXPECT_EQ(a.placements[i].y, b.placements[i].y);
    }
}

TEST(AtlasBuild, CopiesSpritesAndExtrudesTileEdgesIntoThePadding) {
    SpriteSet set;
    // Red follows x and green follows y, so each tile pixel is unique and a shifted copy or wrong
    // edge shows.
    Image tile(4, 3), plain(3, 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            tile.set(x, y,
                     Rgba{static_cast<uint8_t>(x * 40), static_cast<uint8_t>(y * 80), 9, 255});
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x)
            plain.set(x, y, Rgba{200, 1, 2, 255});
    set.add("tile", tile, 0.5f, 0.5f, true);
    set.add("plain", plain);
    Atlas a = buildAtlas(set, 64, 2);
    const Placement& t = a.placements[0];
    const Image& page = a.pages[t.page];
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(page.get(t.x + x, t.y + y), tile.get(x, y));
    // Padding around the tile repeats its border pixels, corners included.
    for (int d = 1; d <= 2; ++d) {
        // The tile is 4 by 3, so its last column is 3 and its last row is 2.
        EXPECT_EQ(page.get(t.x - d, t.y + 1), tile.get(0, 1));
        EXPECT_EQ(page.get(t.x + 3 + d, t.y + 2), tile.get(3, 2));
        EXPECT_EQ(page.get(t.x + 2, t.y - d), tile.get(2, 0));
        EXPECT_EQ(page.get(t.x + 1, t.y + 2 + d), tile.get(1, 2));
        EXPECT_EQ(page.get(t.x - d, t.y - d), tile.get(0, 0));
    }
    // A plain sprite's padding stays clear.
    const Placement& p = a.placements[1];
    EXPECT_EQ(a.pages[p.page].get(p.x - 1, p.y).a, 0);
    EXPECT_EQ(a.pages[p.page].get(p.x, p.y), (Rgba{200, 1, 2, 255}));
}

TEST(SpriteSetRules, RefusesDuplicateAndEmptySprites) {
    SpriteSet set;
    set.add("a", Image(1, 1));
    EXPECT_THROW(set.add("a", Image(1, 1)), std::invalid_argument);
    EXPECT_THROW(set.add("", Image(1, 1)), std::invalid_argument);
    EXPECT_THROW(set.add("b", Image()), std::invalid_argument);
    // Sprites and aliases share one set of names, and an alias needs a target that exists.
    set.alias("short", "a");
    EXPECT_THROW(set.alias("short", "a"), std::invalid_argument);
    EXPECT_THROW(set.alias("other", "missing"), std::invalid_argument);
    EXPECT_THROW(set.add("short", Image(1, 1)), std::invalid_argument);
}

} // namespace
} // namespace sg::art
