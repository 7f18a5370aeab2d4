/*
 * Gives the tests their own way from a PNG file to pixels: the bytes are split into chunks, the
 * IDAT data is joined and inflated, and each row is unfiltered into RGBA. Broken framing and
 * unsupported formats throw std::runtime_error. Each chunk carries its stored and its computed
 * CRC, which are left to the caller to compare.
 */
#pragma once
// Reads back what the generator wrote, with zlib as the independent inflater: chunk walk with
// CRC check, and full decoding of 8-bit RGBA images.
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>
#include <zlib.h>

namespace sg::art::test {

// A file that cannot be opened gives an empty vector, which pngChunks rejects.
inline std::vector<uint8_t> readBytes(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

// Needs four readable bytes, highest first: 0, 0, 1, 44 give 256 + 44 = 300.
inline uint32_t be32(const uint8_t* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

struct PngChunk {
    std::string type;
    std::vector<uint8_t> data;
    uint32_t storedCrc = 0, computedCrc = 0;
};

// Splits a PNG file into its chunks; throws when the signature or the framing is broken.
inline std::vector<PngChunk> pngChunks(const std::vector<uint8_t>& f) {
    static const uint8_t sig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (f.size() < 8 || !std::equal(sig, sig + 8, f.begin()))
        throw std::runtime_error("bad signature");
    std::vector<PngChunk> out;
    size_t at = 8;
    while (at < f.size()) {
        // Length, type and CRC take 12 bytes even without data. This must hold before the length
        // is read.
        if (at + 12 > f.size()) throw std::runtime_error("truncated chunk");
        uint32_t len = be32(&f[at]);
        if (at + 12 + len > f.size()) throw std::runtime_error("chunk overruns file");
        PngChunk c;
        c.type.assign(reinterpret_cast<const char*>(&f[at + 4]), 4);
        c.data.assign(f.begin() + static_cast<long>(at + 8),
                      f.begin() + static_cast<long>(at + 8 + len));
        c.storedCrc = be32(&f[at + 8 + len]);
        // The CRC covers type and data but not the length, hence the start at 4 and the 4 extra
        // bytes.
        c.computedCrc = static_cast<uint32_t>(::crc32(0L, &f[at + 4], len + 4));
        out.push_back(std::move(c));
        at += 12 + len;
    }
    return out;
}

struct DecodedPng {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba; // row-major, 4 bytes per pixel
    // The arguments must be in range. At width 10, channel 3 of pixel (3, 2) is byte (2 * 10 + 3)
    // * 4 + 3 = 95.
    uint8_t at(int x, int y, int channel) const {
        return rgba[(size_t(y) * width + x) * 4 + channel];
    }
};

// Returns the neighbour nearest to a + b - c, with ties going to a, then b. For 10, 20 and 12 the
// target is 18, so b wins with 20.
inline uint8_t paethPredictor(int a, int b, int c) {
    int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    if (pa <= pb && pa <= pc) return uint8_t(a);
    return uint8_t(pb <= pc ? b : c);
}

// Decodes an 8-bit RGBA, non-interlaced PNG (the only kind the generator writes).
inline DecodedPng decodePng(const std::vector<uint8_t>& file) {
    std::vector<PngChunk> chunks = pngChunks(file);
    DecodedPng img;
    std::vector<uint8_t> z;
    for (const PngChunk& c : chunks) {
        if (c.type == "IHDR") {
            img.width = int(be32(&c.data[0]));
            img.height = int(be32(&c.data[4]));
            // These bytes are bit depth, colour type and interlacing.
            if (c.data[8] != 8 || c.data[9] != 6 || c.data[12] != 0)
                throw std::runtime_error("unsupported PNG");
        } else if (c.type == "IDAT") {
            // All IDAT chunks form one zlib stream, so they are joined in file order before
            // inflating.
            z.insert(z.end(), c.data.begin(), c.data.end());
        }
    }
    const size_t stride = size_t(img.width) * 4;
    // Each row has a filter byte in front: a 2 by 2 image inflates to (8 + 1) * 2 = 18 bytes.
    std::vector<uint8_t> raw((stride + 1) * img.height);
    uLongf rawLen = static_cast<uLongf>(raw.size());
    if (::uncompress(raw.data(), &rawLen, z.data(), static_cast<uLong>(z.size())) != Z_OK ||
        rawLen != raw.size())
        throw std::runtime_error("IDAT does not inflate to the image size");
    img.rgba.resize(stride * img.height);
    for (int y = 0; y < img.height; ++y) {
        const uint8_t type = raw[y * (stride + 1)];
        const uint8_t* in = &raw[y * (stride + 1) + 1];
        uint8_t* out = &img.rgba[y * stride];
        const uint8_t* up = y ? &img.rgba[(y - 1) * stride] : nullptr;
        for (size_t i = 0; i < stride; ++i) {
            // Left, above and upper left, all from decoded output and the same channel, hence the
            // step of 4. Outside the image they count as 0.
            int a = i >= 4 ? out[i - 4] : 0, b = up ? up[i] : 0, c = (up && i >= 4) ? up[i - 4] : 0;
            int pred = 0;
            switch (type) {
            case 0:
                pred = 0;
                break;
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
                pred = paethPredictor(a, b, c);
                break;
            default:
                throw std::runtime_error("bad filter type");
            }
            // The sum wraps at 256, as PNG filters require: 250 + 10 gives 4.
            out[i] = uint8_t(in[i] + pred);
        }
    }
    return img;
}

} // namespace sg::art::test
