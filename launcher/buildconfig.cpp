#include "buildconfig.h"

namespace corvexa {

const std::string_view kPublicKeyText = CORVEXA_PUBLIC_KEY_TEXT;
const std::string_view kUpdateBasesText = CORVEXA_UPDATE_BASES_TEXT;
const std::string_view kRelayText = CORVEXA_RELAY_TEXT;

}  // namespace corvexa
