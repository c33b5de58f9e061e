#include "options.h"

#include <algorithm>
#include <charconv>
#include <string_view>

namespace corvexa::relay {
namespace {

struct Def {
  std::string_view name;
  std::string_view help;
  std::string Options::*text = nullptr;
  std::int64_t Options::*number = nullptr;
  std::int64_t min = 0, max = 0;
};

const Def kDefs[] = {
    {"host", "address to listen on (0.0.0.0: every interface)", &Options::host},
    {"hello-rate", "hellos a second per address (a burst of 6 s worth is allowed, at least 12)",
     nullptr, &Options::helloRate, 1, 1000000},
    {"max-rooms", "rooms at most; more hosts are answered busy", nullptr, &Options::maxRooms, 1,
     1000000},
    {"max-sockets", "connections at most; more are answered busy", nullptr, &Options::maxSockets, 1,
     1000000},
    {"origins", "allowed page origins, comma separated (scheme://host:* for any port; null)",
     &Options::origins},
    {"port", "port to listen on (0: any free port)", nullptr, &Options::port, 0, 65535},
    {"silence-ms", "a client silent this long is dropped", nullptr, &Options::silenceMs, 100,
     3600000},
};

ParsedOptions usageError(const std::string& what) {
  ParsedOptions r;
  r.exitCode = 2;
  r.message = "relay: " + what + "\n" + usageText();
  return r;
}

}  // namespace

std::string usageText() {
  const Options d;
  std::string out = "Usage: corvexa-relay [options]\n";
  for (const Def& def : kDefs) {
    out += "  --" + std::string(def.name) + "\n      " + std::string(def.help) + " (default ";
    out += def.text ? d.*def.text : std::to_string(d.*def.number);
    out += ")\n";
  }
  return out;
}

ParsedOptions parseOptions(const std::vector<std::string>& args) {
  ParsedOptions r;
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string_view a = args[i];
    if (a == "-h" || a == "--help" || a == "-help") {
      r.exitCode = 0;
      r.message = usageText();
      return r;
    }
    if (a.size() < 2 || a[0] != '-') return usageError("unexpected argument: " + std::string(a));
    a.remove_prefix(a[1] == '-' ? 2 : 1);
    std::string_view name = a, value;
    bool hasValue = false;
    if (auto eq = a.find('='); eq != std::string_view::npos) {
      name = a.substr(0, eq);
      value = a.substr(eq + 1);
      hasValue = true;
    }
    const Def* def = nullptr;
    for (const Def& d : kDefs)
      if (d.name == name) def = &d;
    if (!def) return usageError("unknown option: " + std::string(args[i]));
    if (!hasValue) {
      if (i + 1 >= args.size()) return usageError("--" + std::string(name) + " needs a value");
      value = args[++i];
    }
    if (def->text) {
      r.options.*def->text = std::string(value);
      continue;
    }
    std::int64_t n = 0;
    auto [p, ec] = std::from_chars(value.data(), value.data() + value.size(), n);
    if (ec != std::errc() || p != value.data() + value.size() || value.empty() || n < def->min ||
        n > def->max)
      return usageError("--" + std::string(name) + ": not a whole number from " +
                        std::to_string(def->min) + " to " + std::to_string(def->max) + ": " +
                        std::string(value));
    r.options.*def->number = n;
  }
  if (r.options.host.empty()) return usageError("--host: empty");
  return r;
}

OriginRule OriginRule::parse(const std::string& list) {
  OriginRule rule;
  std::size_t start = 0;
  while (start <= list.size()) {
    std::size_t end = list.find(',', start);
    if (end == std::string::npos) end = list.size();
    std::string item = list.substr(start, end - start);
    while (!item.empty() && item.back() == ' ') item.pop_back();
    while (!item.empty() && item.front() == ' ') item.erase(item.begin());
    while (!item.empty() && item.back() == '/') item.pop_back();
    if (item.size() > 2 && item.ends_with(":*"))
      rule.anyPort_.push_back(item.substr(0, item.size() - 2));
    else if (!item.empty())
      rule.exact_.push_back(item);
    start = end + 1;
  }
  return rule;
}

bool OriginRule::allows(const std::string& origin, const std::string& hostHeader) const {
  if (origin.empty()) return true;
  for (const auto& e : exact_)
    if (origin == e) return true;
  for (const auto& a : anyPort_) {
    if (origin == a) return true;
    if (origin.size() > a.size() + 1 && origin.starts_with(a) && origin[a.size()] == ':') {
      const std::string_view port = std::string_view(origin).substr(a.size() + 1);
      if (port.size() <= 5 &&
          std::all_of(port.begin(), port.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return true;
    }
  }
  // The relay's own site: http(s)://<Host>.
  if (const auto sep = origin.find("://"); sep != std::string::npos && !hostHeader.empty()) {
    const std::string scheme = origin.substr(0, sep);
    if ((scheme == "http" || scheme == "https") && origin.substr(sep + 3) == hostHeader)
      return true;
  }
  return false;
}

}  // namespace corvexa::relay
