/*
 * Checks the project's checksums and compressor against the system zlib. Unqualified crc32 and
 * adler32 are the project's own, while the :: prefix selects zlib's. Compressed data is judged by
 * whether zlib inflates it to the same input, not by its exact bytes, so the compressor may choose
 * other matches without breaking these tests.
 */
#include "artgen/Zlib.h"
#include "artgen/Rng.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>
#include <zlib.h>

namespace sg::art {
namespace {

std::vector<uint8_t> bytes(const std::string& s) {
    return {s.begin(), s.end()};
}

std::vector<uint8_t> randomBytes(size_t n, uint64_t seed) {
    Rng rng(seed);
    std::vector<uint8_t> v(n);
    for (uint8_t& b : v)
        b = static_cast<uint8_t>(rng.next());
    return v;
}

// A random block followed by a copy of itself: the copy can only be found `period` bytes back.
std::vector<uint8_t> repeated(size_t period, size_t total, uint64_t seed) {
    std::vector<uint8_t> block = randomBytes(period, seed), v;
    while (v.size() < total)
        v.insert(v.end(), block.begin(), block.end());
    v.resize(total);
    return v;
}

std::vector<uint8_t> inflateWithZlib(const std::vector<uint8_t>& z, size_t expected) {
    // The 16 spare bytes let a slightly too long result show up as a size difference rather than
    // as a full buffer, and give the empty input a real buffer to inflate into.
    std::vector<uint8_t> out(expected + 16);
    // Goes in as the capacity and comes back as the number of bytes written, which the resize
    // below relies on.
    uLongf len = static_cast<uLongf>(out.size());
    int rc = ::uncompress(out.data(), &len, z.data(), static_cast<uLong>(z.size()));
    EXPECT_EQ(rc, Z_OK);
    out.resize(len);
    return out;
}

TEST(Checksums, MatchPublishedCheckValues) {
    auto nine = bytes("123456789");
    EXPECT_EQ(crc32(nine), 0xCBF43926u);
    EXPECT_EQ(adler32(bytes("Wikipedia")), 0x11E60398u);
    // Empty input returns the starting value, which is 0 for CRC-32 and 1 for Adler-32.
    EXPECT_EQ(crc32({}), 0u);
    EXPECT_EQ(adler32({}), 1u);
}

TEST(Checksums, AgreeWithZlibOnLongInputsAndWhenChained) {
    // Long enough to cross Adler-32's modulo folding interval many times.
    std::vector<uint8_t> v = randomBytes(200000, 7);
    // A long stretch of the largest byte value makes the Adler sums grow as fast as they can
    // between foldings.
    std::fill(v.begin() + 1000, v.begin() + 60000, 0xFF);
    EXPECT_EQ(crc32(v), static_cast<uint32_t>(::crc32(0L, v.data(), static_cast<uInt>(v.size()))));
    EXPECT_EQ(adler32(v),
              static_cast<uint32_t>(::adler32(1L, v.data(), static_cast<uInt>(v.size()))));
    std::span<const uint8_t> all(v);
    // The checksum of the first 5000 bytes is the starting value for the rest, so data fed in
    // pieces must give the same result as in one go.
    EXPECT_EQ(crc32(all.subspan(5000), crc32(all.first(5000))), crc32(all));
    EXPECT_EQ(adler32(all.subspan(5000), adler32(all.first(5000))), adler32(all));
}

struct DeflateCase {
    const char* what;
    std::vector<uint8_t> input;
};

class DeflateRoundTrip : public ::testing::TestWithParam<DeflateCase> {};

TEST_P(DeflateRoundTrip, ZlibInflatesItBackExactly) {
    const std::vector<uint8_t>& in = GetParam().input;
    std::vector<uint8_t> z = zlibCompress(in);
    // Two header bytes and the four of the Adler-32 trailer are the least a stream can have around
    // its data.
    ASSERT_GE(z.size(), 6u);
    // The two header bytes, read as a big-endian number, must be a multiple of 31: 0x78 0x9C is
    // 30876 = 31 * 996.
    EXPECT_EQ((z[0] * 256 + z[1]) % 31, 0) << "zlib header check";
    EXPECT_EQ(inflateWithZlib(z, in.size()), in);
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, DeflateRoundTrip,
    ::testing::Values(
        DeflateCase{"empty", {}}, DeflateCase{"one byte", bytes("a")},
        DeflateCase{"text",
                    bytes("the quick brown fox jumps over the lazy dog, the quick brown fox")},
        // Long runs need the longest match (258) and distance 1.
        DeflateCase{"zeros", std::vector<uint8_t>(100000, 0)},
        // Incompressible data exercises every literal code, 8 and 9 bits long.
        DeflateCase{"random", randomBytes(70000, 3)},
        // Matches near the edge of the 32 KiB window.
        DeflateCase{"far matches", repeated(32000, 90000, 4)},
        // A repeat beyond the window must not be referenced.
        DeflateCase{"beyond window", repeated(40000, 100000, 5)},
        DeflateCase{"short period", repeated(3, 5000, 6)}),
    [](const ::testing::TestParamInfo<DeflateCase>& i) {
        // Test names may not contain spaces, so "one byte" becomes "one_byte".
        std::string n = i.param.what;
        for (char& c : n)
            if (c == ' ') c = '_';
        return n;
    });

TEST(Deflate, CompressesRepetitiveData) {
    std::vector<uint8_t> in(100000, 0x42);
    // The limit is 2000 bytes. At 258 bytes a match the input takes about 388 matches, which
    // leaves roughly 5 bytes for each.
    EXPECT_LT(zlibCompress(in).size(), in.size() / 50);
}

} // namespace
} // namespace sg::art
