#include "members.h"

#include <cstddef>
#include <nlohmann/json.hpp>

namespace corvexa::relay {
namespace {

using json = nlohmann::json;
constexpr std::array<std::string_view, 4> kNames{"t", "v", "k", "d"};

// Checks the text and notes which top-level members (by their order) are the wanted ones.
// Names are compared decoded, so "\u0074" is "t" as it is to the page.
struct Checker {
  int depth = 0;
  bool object = false;
  int members = 0;                        // top-level members seen so far
  std::array<int, 4> at{-1, -1, -1, -1};  // order of each wanted member, last one wins

  bool scalar() { return depth > 0; }
  bool null() { return scalar(); }
  bool boolean(bool) { return scalar(); }
  bool number_integer(json::number_integer_t) { return scalar(); }
  bool number_unsigned(json::number_unsigned_t) { return scalar(); }
  bool number_float(json::number_float_t, const json::string_t&) { return scalar(); }
  bool string(json::string_t&) { return scalar(); }
  bool binary(json::binary_t&) { return false; }
  bool start_object(std::size_t) {
    if (depth == 0) object = true;
    ++depth;
    return true;
  }
  bool start_array(std::size_t) { return depth++ > 0; }
  bool end_object() {
    --depth;
    return true;
  }
  bool end_array() {
    --depth;
    return true;
  }
  bool key(json::string_t& name) {
    if (depth != 1) return true;
    for (std::size_t i = 0; i < kNames.size(); ++i)
      if (name == kNames[i]) at[i] = members;
    ++members;
    return true;
  }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) {
    return false;
  }
};

// Positions in text already checked well-formed: only strings and brackets need care.
std::size_t skipSpace(std::string_view s, std::size_t i) {
  while (i < s.size() && (s[i] == ' ' || s[i] == '\t' || s[i] == '\n' || s[i] == '\r')) ++i;
  return i;
}
std::size_t skipString(std::string_view s, std::size_t i) {  // at the opening quote
  for (++i; i < s.size(); ++i) {
    if (s[i] == '\\')
      ++i;
    else if (s[i] == '"')
      return i + 1;
  }
  return i;
}
std::size_t skipValue(std::string_view s, std::size_t i) {
  if (s[i] == '"') return skipString(s, i);
  if (s[i] == '{' || s[i] == '[') {
    int depth = 0;
    while (i < s.size()) {
      const char c = s[i];
      if (c == '"') {
        i = skipString(s, i);
        continue;
      }
      ++i;
      if (c == '{' || c == '[') ++depth;
      if ((c == '}' || c == ']') && --depth == 0) break;
    }
    return i;
  }
  while (i < s.size() && s[i] != ',' && s[i] != '}' && s[i] != ']' && s[i] != ' ' && s[i] != '\t' &&
         s[i] != '\n' && s[i] != '\r')
    ++i;
  return i;
}

}  // namespace

std::string_view FrameMembers::type() const {
  const std::string_view t = get(Member::t);
  if (t.size() < 2 || t.front() != '"' || t.find('\\') != std::string_view::npos) return {};
  return t.substr(1, t.size() - 2);
}

bool readMembers(std::string_view text, FrameMembers& out) {
  out = FrameMembers{};
  // A raw NUL never belongs in JSON text, and the library would read it as the end.
  if (text.find('\0') != std::string_view::npos) return false;
  Checker check;
  if (!json::sax_parse(text.data(), text.data() + text.size(), &check) || !check.object)
    return false;
  std::size_t i = skipSpace(text, 0) + 1;  // past '{'
  for (int member = 0;; ++member) {
    i = skipSpace(text, i);
    if (text[i] == '}') break;
    i = skipSpace(text, skipString(text, i)) + 1;  // past the name and ':'
    i = skipSpace(text, i);
    const std::size_t start = i;
    i = skipValue(text, i);
    for (std::size_t m = 0; m < check.at.size(); ++m)
      if (check.at[m] == member) out.raw[m] = text.substr(start, i - start);
    i = skipSpace(text, i);
    if (text[i] == ',') ++i;
  }
  return true;
}

}  // namespace corvexa::relay
