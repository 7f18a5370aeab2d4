/*
 * Compresses bytes into a deflate stream, optionally framed as zlib, and computes CRC-32 and
 * Adler-32 checksums. The encoder walks the input once, finds earlier copies of the upcoming bytes
 * through hash chains, and emits either a literal or a length and distance pair. Those become
 * fixed Huffman codes and extra bits, which a bit packer appends to the output vector. The CRC
 * table, built on first use, is the only state kept between calls.
 */
#include "Zlib.h"

#include <algorithm>
#include <array>

namespace sg::art {

namespace {

// Entry n is the effect of shifting byte n through the CRC low bit first, so crc32 can take a
// whole byte per step.
std::array<uint32_t, 256> makeCrcTable() {
    std::array<uint32_t, 256> t{};
    for (uint32_t n = 0; n < 256; ++n) {
        uint32_t c = n;
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        t[n] = c;
    }
    return t;
}

class BitWriter {
  public:
    explicit BitWriter(std::vector<uint8_t>& out) : out_(out) {}
    // Deflate packs values least significant bit first.
    void bits(uint32_t value, int count) {
        // Fewer than 8 bits remain between calls, so the accumulator has ample room. The value
        // must fit in count bits, or its excess would corrupt the bits that follow.
        acc_ |= static_cast<uint64_t>(value) << used_;
        used_ += count;
        while (used_ >= 8) {
            out_.push_back(static_cast<uint8_t>(acc_));
            acc_ >>= 8;
            used_ -= 8;
        }
    }
    // Huffman codes are defined most significant bit first, so they go in reversed.
    void code(uint32_t code, int len) {
        uint32_t r = 0;
        for (int i = 0; i < len; ++i)
            r |= ((code >> i) & 1u) << (len - 1 - i);
        bits(r, len);
    }
    void flush() {
        // Pads the last partial byte with zero bits; without this the end of the stream would be
        // lost.
        if (used_ > 0) out_.push_back(static_cast<uint8_t>(acc_));
        acc_ = 0;
        used_ = 0;
    }

  private:
    std::vector<uint8_t>& out_;
    uint64_t acc_ = 0;
    int used_ = 0;
};

// The 9-bit codes start at 0x190, whose top eight bits are 0xC8, just past the 8-bit codes ending
// at 0xC7, so no code is a prefix of another.
void literal(BitWriter& w, int sym) {
    if (sym < 144)
        w.code(0x30 + sym, 8);
    else if (sym < 256)
        w.code(0x190 + (sym - 144), 9);
    else if (sym < 280)
        w.code(sym - 256, 7);
    else
        w.code(0xC0 + (sym - 280), 8);
}

constexpr std::array<int, 29> kLenBase = {3,  4,  5,  6,   7,   8,   9,   10,  11, 13,
                                          15, 17, 19, 23,  27,  31,  35,  43,  51, 59,
                                          67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr std::array<int, 29> kLenExtra = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                           2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr std::array<int, 30> kDistBase = {
    1,   2,   3,   4,   5,   7,    9,    13,   17,   25,   33,   49,   65,    97,    129,
    193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr std::array<int, 30> kDistExtra = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                            6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};

// Needs len of 3 to 258 and dist of at least 1, or the scans run below index 0. Length 20 picks
// base 19, so symbol 269 plus extra value 1 in 2 bits; distance 100 picks base 97, so code 13 plus
// 3 in 5 bits.
void match(BitWriter& w, int len, int dist) {
    int li = 28;
    while (kLenBase[li] > len)
        --li;
    literal(w, 257 + li);
    if (kLenExtra[li]) w.bits(len - kLenBase[li], kLenExtra[li]);
    int di = 29;
    while (kDistBase[di] > dist)
        --di;
    w.code(di, 5);
    if (kDistExtra[di]) w.bits(dist - kDistBase[di], kDistExtra[di]);
}

} // namespace

// The inversions on entry and exit cancel between calls, so passing an earlier result as crc
// continues it over the next chunk.
uint32_t crc32(std::span<const uint8_t> data, uint32_t crc) {
    static const std::array<uint32_t, 256> table = makeCrcTable();
    uint32_t c = crc ^ 0xFFFFFFFFu;
    for (uint8_t b : data)
        c = table[(c ^ b) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

uint32_t adler32(std::span<const uint8_t> data, uint32_t adler) {
    uint32_t a = adler & 0xFFFF, b = adler >> 16;
    size_t i = 0;
    while (i < data.size()) {
        // 5552 is the longest run before the sums could overflow 32 bits.
        size_t end = std::min(data.size(), i + 5552);
        for (; i < end; ++i) {
            a += data[i];
            b += a;
        }
        a %= 65521;
        b %= 65521;
    }
    return (b << 16) | a;
}

std::vector<uint8_t> deflate(std::span<const uint8_t> data) {
    constexpr int kWindow = 32768;
    constexpr int kHashBits = 15;
    constexpr int kMaxChain = 48;
    constexpr int kMinMatch = 3, kMaxMatch = 258;

    std::vector<uint8_t> out;
    out.reserve(data.size() / 4 + 64);
    BitWriter w(out);
    w.bits(1, 1); // final block
    w.bits(1, 2); // fixed Huffman codes

    const int n = static_cast<int>(data.size());
    std::vector<int> head(1 << kHashBits, -1);
    // Links each position to the previous one with the same hash; head holds the newest, and -1
    // ends a chain.
    std::vector<int> prev(static_cast<size_t>(n), -1);
    auto hashAt = [&](int i) {
        uint32_t v = (uint32_t(data[i]) << 16) | (uint32_t(data[i + 1]) << 8) | data[i + 2];
        return static_cast<int>((v * 2654435761u) >> (32 - kHashBits));
    };
    auto insert = [&](int i) {
        if (i + kMinMatch > n) return;
        int h = hashAt(i);
        prev[i] = head[h];
        head[h] = i;
    };

    int i = 0;
    while (i < n) {
        int bestLen = 0, bestDist = 0;
        if (i + kMinMatch <= n) {
            int cand = head[hashAt(i)];
            int chain = kMaxChain;
            const int maxLen = std::min(kMaxMatch, n - i);
            // Positions only decrease along a chain, so the first one beyond the window ends the
            // search.
            while (cand >= 0 && i - cand <= kWindow && chain-- > 0) {
                // A longer match must agree at this byte, so one comparison rejects most losers.
                // bestLen is still below maxLen here, which keeps the index in range.
                if (data[cand + bestLen] == data[i + bestLen]) {
                    int l = 0;
                    // The copy may overlap the current position: "aaaaaa" becomes one literal and
                    // a match of length 5 at distance 1.
                    while (l < maxLen && data[cand + l] == data[i + l])
                        ++l;
                    if (l > bestLen) {
                        bestLen = l;
                        bestDist = i - cand;
                        if (l == maxLen) break;
                    }
                }
                cand = prev[cand];
            }
        }
        // Different byte triples can share a hash, so a candidate may match fewer than three
        // bytes.
        if (bestLen >= kMinMatch) {
            match(w, bestLen, bestDist);
            // Covered positions are indexed too, so later matches can start inside this one.
            for (int k = 0; k < bestLen; ++k)
                insert(i + k);
            i += bestLen;
        } else {
            literal(w, data[i]);
            insert(i);
            ++i;
        }
    }
    // End-of-block symbol, needed even for empty input, which yields the bytes 0x03 0x00.
    literal(w, 256);
    w.flush();
    return out;
}

std::vector<uint8_t> zlibCompress(std::span<const uint8_t> data) {
    std::vector<uint8_t> out = {0x78, 0x01}; // 32K window, fastest-level flag; header check passes
    std::vector<uint8_t> body = deflate(data);
    out.insert(out.end(), body.begin(), body.end());
    // Taken over the uncompressed input and stored high byte first, unlike the deflate bits.
    uint32_t a = adler32(data);
    for (int s = 24; s >= 0; s -= 8)
        out.push_back(static_cast<uint8_t>(a >> s));
    return out;
}

} // namespace sg::art
