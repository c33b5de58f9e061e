// corvexa-relay: pairs two players of an online game by room code and forwards their
// messages. See relay/README.md.
#include <cstdio>
#include <string>
#include <vector>

#include "options.h"
#include "server.h"

int main(int argc, char** argv) {
  using namespace corvexa::relay;
  const ParsedOptions parsed = parseOptions(std::vector<std::string>(argv + 1, argv + argc));
  if (parsed.exitCode >= 0) {
    std::fputs(parsed.message.c_str(), parsed.exitCode == 0 ? stdout : stderr);
    return parsed.exitCode;
  }
  std::string error;
  auto server = Server::listen(parsed.options, error);
  if (!server) {
    std::fprintf(stderr, "relay: %s\n", error.c_str());
    return 1;
  }
  std::printf("relay: listening on http://%s\n", server->address().c_str());
  std::fflush(stdout);
  server->run();
  std::printf("relay: stopped\n");
  return 0;
}
