#pragma once
// The page bridge script the server inserts into index.html: heartbeat to "/__alive",
// update poll of "/__update", and the update notices.
#include <string>
#include <string_view>

namespace corvexa {

// The one fixed inline script element.
std::string_view bridgeScript();

// The page with the script before its last "</body>", or appended when it has none.
std::string insertBridgeScript(std::string_view page);

}  // namespace corvexa
