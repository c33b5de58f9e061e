#pragma once
// The content server: one representation (an ETag, a type, a size and its bytes) served
// with the conditional and range rules of RFC 9110 — If-Match (412), If-None-Match (304),
// If-Range (strong comparison), single and multiple byte ranges (206), unsatisfiable
// ranges (416) and HEAD. No Last-Modified: If-Modified-Since and If-Unmodified-Since
// are ignored and an If-Range date never matches.
#include <cstdint>
#include <memory>
#include <string>

#include "http.h"

namespace corvexa {

struct Representation {
  std::string etag;         // with its quotes, e.g. "\"ab12…\""
  std::string contentType;  // of the whole representation
  std::uint64_t size = 0;
  std::shared_ptr<ReadFile> file;           // the bytes, or
  std::shared_ptr<const std::string> text;  // the bytes from memory
};

// Range sets beyond these are answered with the whole representation, as common servers do:
// more ranges than this, or ranges adding up to more than the representation.
constexpr std::size_t kMaxRanges = 200;

// `base` carries the headers already chosen (caching, nosniff); the answer adds the rest.
// `boundary` is for tests; empty picks a random multipart boundary.
HttpResponse serveContent(const HttpRequest& req, const Representation& rep, HttpResponse base,
                          std::string boundary = {});

}  // namespace corvexa
