#include "options.h"

#include <charconv>
#include <string_view>

namespace corvexa {
namespace {

bool parseBool(std::string_view v, bool& out) {
  for (std::string_view t : {"1", "t", "T", "true", "TRUE", "True"})
    if (v == t) return out = true, true;
  for (std::string_view f : {"0", "f", "F", "false", "FALSE", "False"})
    if (v == f) return out = false, true;
  return false;
}

bool parseInt(std::string_view v, std::int64_t& out) {
  if (!v.empty() && v.front() == '+') v.remove_prefix(1);
  if (v.empty()) return false;
  auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), out);
  return ec == std::errc() && p == v.data() + v.size();
}

ParsedOptions usageError(const std::string& what) {
  ParsedOptions r;
  r.exitCode = 2;
  r.message = what + "\n" + usageText();
  return r;
}

}  // namespace

const std::vector<OptionDef>& optionTable() {
  static const std::vector<OptionDef> defs = {
      {"data-dir", "folder for the saves, the browser profile and the downloaded updates", "",
       &Options::dataDir},
      {"game-root", "folder holding game/ and baseline.json (builds that do not embed the game)",
       "", &Options::gameRoot},
      {"no-update", "never look for an update", "", &Options::noUpdate},
      {"port", "port of the local server", "47831", &Options::port},
      {"relay",
       "relay WebSocket address(es) for online play, comma separated ws:// or wss:// URLs "
       "(default: the build setting)",
       "", &Options::relay},
      {"serve-only", "serve the game and print the URL, open no window", "", &Options::serveOnly},
      {"update-base", "update server(s), comma separated (default: the ones compiled in)", "",
       &Options::updateBase},
      {"version", "print the launcher version", "", &Options::version},
  };
  return defs;
}

std::string usageText() {
  std::string out = "Usage of corvexa-primara:\n";
  for (const OptionDef& d : optionTable()) {
    out += "  -" + std::string(d.name);
    if (std::holds_alternative<std::int64_t Options::*>(d.field)) out += " int";
    if (std::holds_alternative<std::string Options::*>(d.field)) out += " string";
    out += "\n    \t" + std::string(d.help);
    if (!d.fallback.empty()) out += " (default " + std::string(d.fallback) + ")";
    out += "\n";
  }
  return out;
}

ParsedOptions parseOptions(const std::vector<std::string>& args) {
  ParsedOptions r;
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string_view a = args[i];
    if (a.size() < 2 || a[0] != '-') break;  // the first non-option ends the options
    std::size_t dashes = a[1] == '-' ? 2 : 1;
    if (dashes == 2 && a.size() == 2) break;  // "--"
    std::string_view body = a.substr(dashes);
    if (body.empty() || body[0] == '-' || body[0] == '=')
      return usageError("bad flag syntax: " + std::string(a));

    std::string_view name = body, value;
    bool hasValue = false;
    if (const std::size_t eq = body.find('='); eq != std::string_view::npos) {
      name = body.substr(0, eq);
      value = body.substr(eq + 1);
      hasValue = true;
    }
    const OptionDef* def = nullptr;
    for (const OptionDef& d : optionTable())
      if (d.name == name) def = &d;
    if (!def) {
      if (name == "h" || name == "help") {
        r.exitCode = 0;
        r.message = usageText();
        return r;
      }
      return usageError("flag provided but not defined: -" + std::string(name));
    }

    if (const auto* flag = std::get_if<bool Options::*>(&def->field)) {
      bool v = true;
      if (hasValue && !parseBool(value, v))
        return usageError("invalid boolean value \"" + std::string(value) + "\" for -" +
                          std::string(name));
      r.options.*(*flag) = v;
      continue;
    }
    if (!hasValue) {
      if (i + 1 >= args.size()) return usageError("flag needs an argument: -" + std::string(name));
      value = args[++i];
    }
    if (const auto* number = std::get_if<std::int64_t Options::*>(&def->field)) {
      if (!parseInt(value, r.options.*(*number)))
        return usageError("invalid value \"" + std::string(value) + "\" for flag -" +
                          std::string(name));
    } else {
      r.options.*std::get<std::string Options::*>(def->field) = std::string(value);
    }
  }
  return r;
}

}  // namespace corvexa
