#pragma once
// The bytes a response would send (ignoring headOnly, which the server honours).
#include <string>

#include "httpcontent.h"

namespace corvexa {

inline std::string bodyOf(const HttpResponse& r) {
  std::string out;
  for (const auto& p : r.body) {
    if (p.text) {
      out.append(*p.text, p.offset, p.length);
    } else {
      std::string buf(p.length, '\0');
      r.file->readAt(p.offset, buf.data(), buf.size());
      out += buf;
    }
  }
  return out;
}

}  // namespace corvexa
