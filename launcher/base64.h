#pragma once
// Standard base64 (RFC 4648 §4, with padding) decoding, strict: the length is a multiple
// of four, padding only at the end, no characters outside the alphabet, unused bits zero.
#include <optional>
#include <string>
#include <string_view>

namespace corvexa {

std::optional<std::string> base64Decode(std::string_view text);

// White space (space, tab, CR, LF, VT, FF) removed from both ends.
std::string_view trimSpace(std::string_view s);

}  // namespace corvexa
