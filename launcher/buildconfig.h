#pragma once
// Settings fixed at build time (CMake cache variables CORVEXA_PUBLIC_KEY and
// CORVEXA_UPDATE_BASES). The black-box tests link a second executable built with the
// test-only key.
#include <string_view>

namespace corvexa {

// Base64 text of the release-signing Ed25519 public key; empty turns updates off.
extern const std::string_view kPublicKeyText;
// The compiled-in update servers, comma separated.
extern const std::string_view kUpdateBasesText;
// The relay address(es) given to the page (CORVEXA_RELAY); empty: the page's own list.
extern const std::string_view kRelayText;

}  // namespace corvexa
