#pragma once
// Reading a forwarded frame without building it: the JSON library checks the whole text (no
// tree is built), and the raw text of the few top-level members the relay needs is handed
// back as it arrived, so that forwarding copies bytes instead of re-encoding them.
#include <array>
#include <string_view>

namespace corvexa::relay {

// The top-level members of one frame that the relay looks at.
enum class Member { t, v, k, d };

struct FrameMembers {
  // The raw JSON text of each member's value, empty when the member is absent. A name given
  // twice keeps its last value, as a full parse would.
  std::array<std::string_view, 4> raw{};
  std::string_view get(Member m) const { return raw[static_cast<int>(m)]; }
  // The value of `t` when it is a string without escapes ("p", "e", "h"…), else empty.
  std::string_view type() const;
};

// False when `text` is not well-formed JSON (UTF-8 included) or not an object.
bool readMembers(std::string_view text, FrameMembers& out);

}  // namespace corvexa::relay
