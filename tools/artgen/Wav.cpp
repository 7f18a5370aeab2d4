/*
 * Builds a complete WAV file in memory, a 44-byte header and then the samples, through helpers
 * that write the low byte first whatever the host's byte order.
 */
#include "Wav.h"

#include <algorithm>
#include <cmath>
#include <string_view>

namespace sg::art {

namespace {
void put16(std::vector<uint8_t>& v, uint32_t x) {
    v.push_back(static_cast<uint8_t>(x));
    v.push_back(static_cast<uint8_t>(x >> 8));
}
void put32(std::vector<uint8_t>& v, uint32_t x) {
    put16(v, x & 0xFFFF);
    put16(v, x >> 16);
}
void tag(std::vector<uint8_t>& v, std::string_view t) {
    v.insert(v.end(), t.begin(), t.end());
}
} // namespace

std::vector<uint8_t> encodeWav(std::span<const float> samples, int sampleRate) {
    const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
    std::vector<uint8_t> out;
    out.reserve(44 + dataBytes);
    tag(out, "RIFF");
    // The RIFF size leaves out its own tag and length field: 44 - 8 = 36, plus the data.
    put32(out, 36 + dataBytes);
    tag(out, "WAVE");
    tag(out, "fmt ");
    put32(out, 16);
    put16(out, 1); // PCM
    put16(out, 1); // mono
    put32(out, static_cast<uint32_t>(sampleRate));
    put32(out, static_cast<uint32_t>(sampleRate) * 2);
    put16(out, 2);
    put16(out, 16);
    tag(out, "data");
    put32(out, dataBytes);
    for (float s : samples) {
        // Scaling by 32767 keeps both ends in range: 1 gives 32767 and -1 gives -32767.
        long v = std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f);
        put16(out, static_cast<uint32_t>(static_cast<uint16_t>(static_cast<int16_t>(v))));
    }
    return out;
}

} // namespace sg::art
