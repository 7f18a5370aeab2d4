#pragma once
// 16-bit PCM mono WAV encoding.
#include <cstdint>
#include <span>
#include <vector>

namespace sg::art {

// Samples in [-1, 1] (clipped beyond), rounded to 16 bits.
std::vector<uint8_t> encodeWav(std::span<const float> samples, int sampleRate);

} // namespace sg::art
