/*
 * Turns an RGBA image into a complete PNG byte stream in memory. The pixels are flattened to rows,
 * each row is filtered and prefixed with its filter type, and the result is compressed into a
 * single IDAT chunk between IHDR and IEND. Chunk order is fixed by the format, so the calls in
 * encodePng must stay in sequence.
 */
#include "Png.h"

#include "Zlib.h"

#include <cstdlib>
#include <string_view>

namespace sg::art {

namespace {

// Most significant byte first, as PNG requires: 0x00000102 is written as 00 00 01 02.
void put32(std::vector<uint8_t>& v, uint32_t x) {
    for (int s = 24; s >= 0; s -= 8)
        v.push_back(static_cast<uint8_t>(x >> s));
}

void chunk(std::vector<uint8_t>& out, std::string_view type, const std::vector<uint8_t>& data) {
    put32(out, static_cast<uint32_t>(data.size()));
    // Kept as an offset, not a pointer, because the inserts below may reallocate the buffer.
    size_t start = out.size();
    out.insert(out.end(), type.begin(), type.end());
    out.insert(out.end(), data.begin(), data.end());
    // The CRC covers the type and the data, not the length.
    put32(out, crc32(std::span<const uint8_t>(out.data() + start, out.size() - start)));
}

// Picks the neighbour closest to a + b - c. Ties go to a, then b, and a decoder repeats the same
// order, so it must not change. With a=10, b=20, c=15 the estimate is 15 and c wins.
uint8_t paeth(int a, int b, int c) {
    int p = a + b - c;
    int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    if (pa <= pb && pa <= pc) return static_cast<uint8_t>(a);
    return static_cast<uint8_t>(pb <= pc ? b : c);
}

// Filters each row with the filter whose output has the smallest sum of magnitudes, the usual
// heuristic; pixel art with large flat areas mostly ends up with Sub or Up.
std::vector<uint8_t> filtered(const Image& img) {
    const size_t stride = static_cast<size_t>(img.width()) * 4;
    std::vector<uint8_t> raw(stride * img.height());
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            Rgba c = img.get(x, y);
            uint8_t* p = &raw[y * stride + x * 4];
            p[0] = c.r;
            p[1] = c.g;
            p[2] = c.b;
            p[3] = c.a;
        }
    std::vector<uint8_t> out;
    out.reserve((stride + 1) * img.height());
    std::vector<uint8_t> best(stride), cand(stride);
    for (int y = 0; y < img.height(); ++y) {
        const uint8_t* row = &raw[y * stride];
        const uint8_t* up = y > 0 ? &raw[(y - 1) * stride] : nullptr;
        long bestScore = -1;
        int bestType = 0;
        for (int type = 0; type < 5; ++type) {
            long score = 0;
            for (size_t i = 0; i < stride; ++i) {
                int a = i >= 4 ? row[i - 4] : 0;
                int b = up ? up[i] : 0;
                int c = (up && i >= 4) ? up[i - 4] : 0;
                int pred = 0;
                switch (type) {
                case 1:
                    pred = a;
                    break;
                case 2:
                    pred = b;
                    break;
                case 3:
                    pred = (a + b) / 2;
                    break;
                case 4:
                    pred = paeth(a, b, c);
                    break;
                default:
                    break;
                }
                // The difference wraps modulo 256, which the decoder undoes: 3 - 5 is stored as
                // 254.
                uint8_t v = static_cast<uint8_t>(row[i] - pred);
                cand[i] = v;
                // Reads the byte as a signed distance from zero, so 254 costs 2, not 254.
                score += v < 128 ? v : 256 - v;
            }
            // Strictly smaller, so a tie keeps the lower filter number. The swap leaves stale
            // bytes in cand, which the next type overwrites in full.
            if (bestScore < 0 || score < bestScore) {
                bestScore = score;
                bestType = type;
                best.swap(cand);
            }
        }
        out.push_back(static_cast<uint8_t>(bestType));
        out.insert(out.end(), best.begin(), best.end());
    }
    return out;
}

} // namespace

std::vector<uint8_t> encodePng(const Image& img) {
    std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> ihdr;
    put32(ihdr, static_cast<uint32_t>(img.width()));
    put32(ihdr, static_cast<uint32_t>(img.height()));
    ihdr.insert(ihdr.end(),
                {8, 6, 0, 0, 0}); // depth 8, RGBA, deflate, adaptive filter, no interlace
    chunk(out, "IHDR", ihdr);
    chunk(out, "IDAT", zlibCompress(filtered(img)));
    chunk(out, "IEND", {});
    return out;
}

} // namespace sg::art
