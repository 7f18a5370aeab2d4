/*
 * Converts bytes to Base64 text and back, carrying three bytes or four characters at a time
 * through a 24-bit integer. Encoding looks up each six-bit value in kAlphabet, and decoding uses
 * kDecode, a reverse table built from that same alphabet at compile time, so the two cannot
 * disagree. Decoding stops with nullopt at the first group it cannot accept.
 */
#include "platform/storage/Base64.h"

#include <array>
#include <cstdint>

namespace sg::storage {
namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Characters outside the alphabet, '=' among them, keep -1, which is how base64Decode recognises
// them.
constexpr std::array<int8_t, 256> makeDecodeTable() {
    std::array<int8_t, 256> t{};
    for (auto& v : t)
        v = -1;
    for (int i = 0; i < 64; ++i)
        t[static_cast<uint8_t>(kAlphabet[i])] = static_cast<int8_t>(i);
    return t;
}
constexpr std::array<int8_t, 256> kDecode = makeDecodeTable();

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && isSpace(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && isSpace(s.back()))
        s.remove_suffix(1);
    return s;
}

} // namespace

std::string base64Encode(std::string_view bytes) {
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    size_t i = 0;
    auto at = [&](size_t k) { return static_cast<uint32_t>(static_cast<uint8_t>(bytes[k])); };
    for (; i + 3 <= bytes.size(); i += 3) {
        uint32_t n = at(i) << 16 | at(i + 1) << 8 | at(i + 2);
        out += kAlphabet[n >> 18 & 63];
        out += kAlphabet[n >> 12 & 63];
        out += kAlphabet[n >> 6 & 63];
        out += kAlphabet[n & 63];
    }
    size_t rest = bytes.size() - i;
    // One byte left yields two characters: "M" is 0x4D, so n is 0x4D0000, its top six-bit values
    // are 19 and 16, and the text is "TQ==".
    if (rest == 1) {
        uint32_t n = at(i) << 16;
        out += kAlphabet[n >> 18 & 63];
        out += kAlphabet[n >> 12 & 63];
        out += "==";
    } else if (rest == 2) {
        uint32_t n = at(i) << 16 | at(i + 1) << 8;
        out += kAlphabet[n >> 18 & 63];
        out += kAlphabet[n >> 12 & 63];
        out += kAlphabet[n >> 6 & 63];
        out += '=';
    }
    return out;
}

std::optional<std::string> base64Decode(std::string_view text) {
    text = trim(text);
    if (text.size() % 4 != 0) return std::nullopt;
    std::string out;
    out.reserve(text.size() / 4 * 3);
    for (size_t i = 0; i < text.size(); i += 4) {
        const bool last = i + 4 == text.size();
        // Padding may only fill the last one or two places of the final group.
        size_t pad = 0;
        if (last && text[i + 3] == '=') pad = text[i + 2] == '=' ? 2 : 1;
        uint32_t n = 0;
        for (size_t k = 0; k < 4; ++k) {
            // Padded places count as zero. An '=' elsewhere looks up -1 and is refused, as the
            // second character of "A===" is.
            int8_t v = k < 4 - pad ? kDecode[static_cast<uint8_t>(text[i + k])] : 0;
            if (v < 0) return std::nullopt;
            n = n << 6 | static_cast<uint32_t>(v);
        }
        out += static_cast<char>(n >> 16 & 0xff);
        // "TQ==" gives n = 0x4D0000 and passes; "TR==" gives 0x4D1000, whose low 16 bits are not
        // zero, and is refused.
        if (pad == 2) {
            if ((n & 0xffff) != 0) return std::nullopt; // leftover bits must be zero
            break;
        }
        out += static_cast<char>(n >> 8 & 0xff);
        if (pad == 1) {
            if ((n & 0xff) != 0) return std::nullopt;
            break;
        }
        out += static_cast<char>(n & 0xff);
    }
    return out;
}

} // namespace sg::storage
