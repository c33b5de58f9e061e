// The data directory and page address of start-up; apart from runLauncher so that tests
// can link them without the embedded game.
#include <algorithm>
#include <filesystem>

#include "platform/platform.h"
#include "server.h"

namespace corvexa {

std::string defaultDataDir() {
  if (std::string local = getEnv("LOCALAPPDATA"); !local.empty())
    return utf8Text(utf8Path(local) / kDataFolderName);
#ifdef _WIN32
  const std::filesystem::path base = std::filesystem::path("AppData") / "Local";
#else
  if (std::string xdg = getEnv("XDG_DATA_HOME"); !xdg.empty() && xdg.front() == '/')
    return utf8Text(utf8Path(xdg) / kDataFolderName);
  const std::filesystem::path base = std::filesystem::path(".local") / "share";
#endif
  const std::string home = homeDir();
  return utf8Text((home.empty() ? base : utf8Path(home) / base) / kDataFolderName);
}

std::string pageAddress(int port, std::string_view relays) {
  std::string url = "http://127.0.0.1:" + std::to_string(port) + "/index.html";
  if (relays.empty()) return url;
  url += "?relay=";
  static constexpr char kHex[] = "0123456789ABCDEF";
  for (unsigned char c : relays) {
    const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                       c == '-' || c == '.' || c == '_' || c == '~';
    if (plain) {
      url += static_cast<char>(c);
    } else {
      url += '%';
      url += kHex[c >> 4];
      url += kHex[c & 15];
    }
  }
  return url;
}

Result<std::string> relayList(std::string_view text) {
  std::string out;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find(',', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view item = text.substr(start, end - start);
    while (!item.empty() && item.front() == ' ') item.remove_prefix(1);
    while (!item.empty() && item.back() == ' ') item.remove_suffix(1);
    start = end + 1;
    if (item.empty()) continue;
    const bool scheme = item.starts_with("ws://") || item.starts_with("wss://");
    const std::size_t rest = item.find("://") + 3;
    const bool clean = std::all_of(item.begin(), item.end(),
                                   [](unsigned char c) { return c > ' ' && c < 0x7F && c != ','; });
    if (!scheme || item.size() <= rest || !clean)
      return Error{"-relay: not a ws:// or wss:// address: " + std::string(item)};
    if (!out.empty()) out += ',';
    out += item;
  }
  return out;
}

}  // namespace corvexa
