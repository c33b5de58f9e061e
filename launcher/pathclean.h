#pragma once
// Lexical clean-up of slash-separated paths: the one shared rule behind the manifest's
// path check and the server's request-path normal form.
#include <string>
#include <string_view>

namespace corvexa {

// The shortest equivalent path: repeated slashes collapse, "." segments go, ".." removes
// the segment before it (at the root it is dropped; in a relative path it stays in front),
// no trailing slash except for "/" itself; an empty result is ".".
std::string cleanPath(std::string_view path);

}  // namespace corvexa
