/*
 * Checks encodeWav on the raw bytes it returns: first the 44-byte header field by field, then the
 * conversion of float samples to 16-bit integers. The little-endian readers below serve both tests
 * and do no bounds checking, so an offset must lie inside the file.
 */
#include "artgen/Wav.h"

#include <gtest/gtest.h>
#include <string>

namespace sg::art {
namespace {

uint32_t le32(const std::vector<uint8_t>& v, size_t at) {
    // The top byte is widened before the shift because a value of 128 or more shifted by 24 would
    // not fit a signed int.
    return v[at] | (v[at + 1] << 8) | (v[at + 2] << 16) | (uint32_t(v[at + 3]) << 24);
}
uint16_t le16(const std::vector<uint8_t>& v, size_t at) {
    return uint16_t(v[at] | (v[at + 1] << 8));
}
int16_t sample(const std::vector<uint8_t>& v, size_t i) {
    return static_cast<int16_t>(le16(v, 44 + 2 * i));
}

TEST(Wav, WritesPcmMonoHeaderForTheRate) {
    // 1001 samples of 2 bytes make 2002 data bytes, so the RIFF size at offset 4 is 2046 - 8 =
    // 2038.
    std::vector<float> s(1001, 0.0f);
    std::vector<uint8_t> w = encodeWav(s, 22050);
    ASSERT_EQ(w.size(), 44u + 2002u);
    EXPECT_EQ(std::string(w.begin(), w.begin() + 4), "RIFF");
    EXPECT_EQ(le32(w, 4), w.size() - 8);
    EXPECT_EQ(std::string(w.begin() + 8, w.begin() + 16), "WAVEfmt ");
    EXPECT_EQ(le32(w, 16), 16u);
    EXPECT_EQ(le16(w, 20), 1); // PCM
    EXPECT_EQ(le16(w, 22), 1); // mono
    EXPECT_EQ(le32(w, 24), 22050u);
    EXPECT_EQ(le32(w, 28), 44100u); // bytes per second
    EXPECT_EQ(le16(w, 32), 2);      // block align
    EXPECT_EQ(le16(w, 34), 16);     // bits
    EXPECT_EQ(std::string(w.begin() + 36, w.begin() + 40), "data");
    EXPECT_EQ(le32(w, 40), 2002u);
}

TEST(Wav, RoundsAndClipsSamples) {
    // The scale is 32767 both ways: 0.5 gives 16383.5, rounded to 16384, and -0.25 gives -8191.75,
    // rounded to -8192. Clipping comes to the same ends, so -3 yields -32767 and not -32768.
    const std::vector<float> in = {0.0f, 1.0f, -1.0f, 0.5f, -0.25f, 2.0f, -3.0f, 1e-6f};
    const std::vector<int16_t> want = {0, 32767, -32767, 16384, -8192, 32767, -32767, 0};
    std::vector<uint8_t> w = encodeWav(in, 44100);
    for (size_t i = 0; i < in.size(); ++i)
        EXPECT_EQ(sample(w, i), want[i]) << "sample " << i;
}

} // namespace
} // namespace sg::art
