#pragma once
// What the launcher needs from the operating system, beside process start (process.h).
// posix.cpp serves Linux; windows.cpp serves Windows. Texts are UTF-8 on both.
#include <filesystem>
#include <string>
#include <string_view>

namespace corvexa {

// The running executable, symbolic links resolved (unresolved when that fails);
// empty when it cannot be found at all.
std::string executablePath();

// The fatal-error message: a message box titled "Corvexa : Primara" on Windows, standard
// error on Linux. Then the process ends with code 1 at once.
[[noreturn]] void fail(const std::string& message);

// Starts catching interrupts (Ctrl-C, SIGINT or SIGTERM), keeping one pending, so that an
// interrupt arriving before waitForInterrupt is not lost. Idempotent.
void listenForInterrupt();

// Blocks until an interrupt arrives (listening first if that has not happened yet).
void waitForInterrupt();

// Empty when unset.
std::string getEnv(const char* name);
void setEnv(const char* name, const std::string& value);

// The user's home folder; empty when it cannot be found.
std::string homeDir();

// A path from UTF-8 text (the narrow path constructor would use the Windows code page).
inline std::filesystem::path utf8Path(std::string_view s) {
  return std::filesystem::path(std::u8string(s.begin(), s.end()));
}

// A path as UTF-8 text (path::string() would use the Windows code page).
inline std::string utf8Text(const std::filesystem::path& p) {
  const std::u8string u = p.u8string();
  return std::string(u.begin(), u.end());
}

}  // namespace corvexa
