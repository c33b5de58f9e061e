#pragma once
// Nick cleaning, the same as the page's (js/online/net_vps): canonical composition (NFC); keep
// letters, decimal digits, space and _-.'; collapse spaces; trim; at most 16 UTF-16 units
// (never half of a pair); fewer than 3 units left gives "Joueur". Both sides check the same
// vectors (relay/tests/nick-vectors.json).
#include <string>
#include <string_view>

namespace corvexa::relay {

inline constexpr std::string_view kDefaultNick = "Joueur";

// UTF-8 in and out; an ill-formed byte counts as a character that is not kept.
std::string cleanNick(std::string_view utf8);

// Canonical composition of a code point sequence (Unicode normalisation form C).
std::u32string nfc(std::u32string_view text);

// UTF-8 decoding (an ill-formed byte gives U+FFFD) and encoding.
std::u32string fromUtf8(std::string_view utf8);
std::string toUtf8(std::u32string_view text);

}  // namespace corvexa::relay
