#include <string>
#include <vector>

#include "server.h"

#ifdef _WIN32
#include "platform/windows_console.h"
#include "platform/windows_text.h"

// Built with -municode: the arguments arrive as UTF-16 whatever the system code page.
int wmain(int argc, wchar_t** argv) {
  corvexa::useParentConsole();
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.push_back(corvexa::toUtf8(argv[i]));
  return corvexa::runLauncher(args);
}
#else
int main(int argc, char** argv) {
  return corvexa::runLauncher(std::vector<std::string>(argv + 1, argv + argc));
}
#endif
