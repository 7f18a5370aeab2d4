#pragma once
// Checksums and a small deflate encoder (LZ77 with the fixed Huffman codes) in a zlib wrapper.
// Enough to keep the atlas pages small without depending on any compression library.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace sg::art {

uint32_t crc32(std::span<const uint8_t> data, uint32_t crc = 0);
uint32_t adler32(std::span<const uint8_t> data, uint32_t adler = 1);

// Raw deflate stream (RFC 1951), a single final block with fixed Huffman codes.
std::vector<uint8_t> deflate(std::span<const uint8_t> data);
// zlib stream (RFC 1950): header, deflate data, Adler-32 of the input.
std::vector<uint8_t> zlibCompress(std::span<const uint8_t> data);

} // namespace sg::art
