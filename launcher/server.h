#pragma once
// The launcher process: start-up order, single-instance rule, data directory.
#include <string>
#include <string_view>
#include <vector>

#include "error.h"

namespace corvexa {

constexpr const char* kDataDirEnv = "CORVEXA_DATA_DIR";
constexpr const char* kDataFolderName = "CorvexaPrimara";

// LOCALAPPDATA/CorvexaPrimara when LOCALAPPDATA is set; else on Windows
// home/AppData/Local/CorvexaPrimara and on Linux $XDG_DATA_HOME (or home/.local/share)
// + CorvexaPrimara; relative when the home folder is unknown.
std::string defaultDataDir();

// "http://127.0.0.1:<port>/index.html", with "?relay=<relays>" (percent-encoded) when the
// relay list is not empty.
std::string pageAddress(int port, std::string_view relays = {});

// A relay list for the page: comma-separated ws:// or wss:// URLs, spaces around entries
// dropped; an error names the first entry that is not one.
Result<std::string> relayList(std::string_view text);

// The whole life of the process; returns its exit code (or ends it through fail).
int runLauncher(const std::vector<std::string>& args);

}  // namespace corvexa
