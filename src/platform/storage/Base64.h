#pragma once
// Base64 with the standard alphabet and "=" padding (RFC 4648), as the save files use it.
#include <optional>
#include <string>
#include <string_view>

namespace sg::storage {

// No line breaks are inserted.
std::string base64Encode(std::string_view bytes);
// Strict: only the standard alphabet, a length that is a multiple of four, padding only at
// the end and unused bits zero. Whitespace around the text (a trailing newline an editor
// added) is ignored; whitespace inside is not. nullopt for anything else.
std::optional<std::string> base64Decode(std::string_view text);

} // namespace sg::storage
