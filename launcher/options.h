#pragma once
// The launcher's command line: single-dash options (two dashes accepted), values after
// the option or an equals sign, booleans bare or "=value".
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace corvexa {

constexpr int kDefaultPort = 47831;

struct Options {
  bool serveOnly = false;
  std::int64_t port = kDefaultPort;
  std::string gameRoot;  // accepted; the game is always the built-in tree
  std::string dataDir;
  std::string updateBase;
  std::string relay;  // relay WebSocket address(es) for online play; empty: the build setting
  bool noUpdate = false;
  bool version = false;

  bool operator==(const Options&) const = default;
};

// One row of the options table: the option owns the field it writes.
struct OptionDef {
  using Field = std::variant<bool Options::*, std::int64_t Options::*, std::string Options::*>;
  std::string_view name;
  std::string_view help;
  std::string_view fallback;  // shown as the default when not the zero value
  Field field;
};

// Alphabetical, as the usage text lists them.
const std::vector<OptionDef>& optionTable();

struct ParsedOptions {
  Options options;
  int exitCode = -1;    // -1: go on; else print `message` and end with this code
  std::string message;  // usage text (after the error line for code 2)
};

// All arguments after the program name.
ParsedOptions parseOptions(const std::vector<std::string>& args);

std::string usageText();

}  // namespace corvexa
