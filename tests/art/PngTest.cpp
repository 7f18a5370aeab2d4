/*
 * Encodes generated images with encodePng and reads the bytes back through the helpers of
 * PngReader.h. One test walks the chunks and checks the header fields and CRCs; the parameterised
 * one decodes the whole file and compares every pixel. pattern() supplies all images but the blank
 * one, and its seeded Rng keeps them the same from run to run.
 */
#include "artgen/Png.h"
#include "PngReader.h"
#include "artgen/Rng.h"

#include <gtest/gtest.h>

namespace sg::art {
namespace {

using test::be32;
using test::decodePng;
using test::pngChunks;

// The casts wrap modulo 256, which adds edges to larger images: at x = 37 red goes from 252 to 259
// - 256 = 3, and green wraps at y = 52.
Image pattern(int w, int h, uint64_t seed) {
    Image img(w, h);
    Rng rng(seed);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Smooth areas, noise and hard edges, so every row filter gets chosen somewhere.
            Rgba c{static_cast<uint8_t>(x * 7), static_cast<uint8_t>(y * 5),
                   static_cast<uint8_t>((x ^ y) * 3),
                   static_cast<uint8_t>(x < w / 2 ? 255 : rng.range(0, 256))};
            // Alpha is 0 here while red is random, so the round trip also shows whether colour
            // under full transparency survives. The 1x1 image consists of such a pixel alone.
            if (y % 5 == 0) c = Rgba{static_cast<uint8_t>(rng.range(0, 256)), 0, 0, 0};
            img.set(x, y, c);
        }
    return img;
}

TEST(Png, HasSignatureHeaderAndValidChunkCrcs) {
    std::vector<uint8_t> f = encodePng(pattern(37, 23, 1));
    std::vector<test::PngChunk> chunks = pngChunks(f);
    // Header, at least one data chunk and end marker; it must stop here on failure, since front()
    // and back() need a non-empty list.
    ASSERT_GE(chunks.size(), 3u);
    EXPECT_EQ(chunks.front().type, "IHDR");
    EXPECT_EQ(chunks.back().type, "IEND");
    EXPECT_TRUE(chunks.back().data.empty());
    const auto& ihdr = chunks.front().data;
    ASSERT_EQ(ihdr.size(), 13u);
    EXPECT_EQ(be32(&ihdr[0]), 37u);
    EXPECT_EQ(be32(&ihdr[4]), 23u);
    EXPECT_EQ(ihdr[8], 8);  // bit depth
    EXPECT_EQ(ihdr[9], 6);  // RGBA
    EXPECT_EQ(ihdr[10], 0); // deflate
    EXPECT_EQ(ihdr[11], 0); // adaptive filtering
    EXPECT_EQ(ihdr[12], 0); // no interlace
    for (const auto& c : chunks)
        EXPECT_EQ(c.storedCrc, c.computedCrc) << c.type;
}

struct PngCase {
    const char* what;
    Image image;
};

class PngRoundTrip : public ::testing::TestWithParam<PngCase> {};

TEST_P(PngRoundTrip, DecodesToTheSamePixels) {
    const Image& src = GetParam().image;
    test::DecodedPng d = decodePng(encodePng(src));
    ASSERT_EQ(d.width, src.width());
    ASSERT_EQ(d.height, src.height());
    for (int y = 0; y < src.height(); ++y)
        for (int x = 0; x < src.width(); ++x) {
            Rgba c = src.get(x, y);
            // The extra parentheses keep the macro from splitting its arguments at the commas
            // inside the braces.
            ASSERT_EQ((Rgba{d.at(x, y, 0), d.at(x, y, 1), d.at(x, y, 2), d.at(x, y, 3)}), c)
                << x << "," << y;
        }
}

INSTANTIATE_TEST_SUITE_P(
    Images, PngRoundTrip,
    ::testing::Values(PngCase{"single", pattern(1, 1, 2)}, PngCase{"odd", pattern(37, 23, 3)},
                      PngCase{"clear", Image(64, 9)}, PngCase{"wide", pattern(300, 4, 4)},
                      PngCase{"tall", pattern(3, 200, 5)}),
    [](const ::testing::TestParamInfo<PngCase>& i) { return std::string(i.param.what); });

} // namespace
} // namespace sg::art
