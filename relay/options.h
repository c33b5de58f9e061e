#pragma once
// The relay's command line: --name value or --name=value (one dash accepted too).
#include <cstdint>
#include <string>
#include <vector>

namespace corvexa::relay {

inline constexpr std::int64_t kDefaultPort = 47840;
inline constexpr const char* kDefaultOrigins = "http://127.0.0.1:*,http://localhost:*";

struct Options {
  std::string host = "127.0.0.1";
  std::int64_t port = kDefaultPort;
  std::string origins = kDefaultOrigins;
  std::int64_t maxRooms = 5000;
  std::int64_t maxSockets = 12000;
  std::int64_t silenceMs = 15000;
  std::int64_t helloRate = 2;  // hellos a second per address (bursts of 6 s worth, at least 12)
  bool operator==(const Options&) const = default;
};

struct ParsedOptions {
  Options options;
  int exitCode = -1;  // -1: go on; else print `message` and end with this code
  std::string message;
};

ParsedOptions parseOptions(const std::vector<std::string>& args);
std::string usageText();

// Allowed page origins: exact origins, "scheme://host:*" for any port, "null" for pages
// from files; the relay's own site (an origin whose host and port are the request's Host)
// is always allowed, and so is a client that sends no Origin (not a browser page).
class OriginRule {
 public:
  static OriginRule parse(const std::string& list);
  bool allows(const std::string& origin, const std::string& hostHeader) const;

 private:
  std::vector<std::string> exact_;
  std::vector<std::string> anyPort_;  // "scheme://host"
};

}  // namespace corvexa::relay
