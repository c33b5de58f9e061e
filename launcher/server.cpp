#include "server.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <thread>

#include "buildconfig.h"
#include "builtin.h"
#include "content.h"
#include "context.h"
#include "httpserver.h"
#include "manifest.h"
#include "options.h"
#include "platform/files.h"
#include "platform/platform.h"
#include "routes.h"
#include "selfupdate.h"
#include "update_state.h"
#include "updater.h"
#include "window.h"

namespace corvexa {

int runLauncher(const std::vector<std::string>& args) {
  const ParsedOptions parsed = parseOptions(args);
  if (parsed.exitCode >= 0) {
    std::fputs(parsed.message.c_str(), parsed.exitCode == 0 ? stdout : stderr);
    return parsed.exitCode;
  }
  const Options& opt = parsed.options;
  if (opt.version) {
    std::printf("%d\n", kLauncherVersion);
    return 0;
  }
  const auto relays = relayList(opt.relay.empty() ? kRelayText : std::string_view(opt.relay));
  if (!relays) {
    std::fprintf(stderr, "%s\n%s", relays.error().c_str(), usageText().c_str());
    return 2;
  }
  // Serve-only mode ends on an interrupt: catch one from now on, so that one sent as soon as
  // the address is printed is not lost.
  if (opt.serveOnly) listenForInterrupt();

  const std::filesystem::path exe = utf8Path(executablePath());
  cleanupOld(exe);  // leftovers of a self-replacement, in second instances too

  const std::string dataDir = opt.dataDir.empty() ? defaultDataDir() : opt.dataDir;
  setEnv(kDataDirEnv, dataDir);

  const int wanted = opt.port >= 0 && opt.port <= 65535 ? static_cast<int>(opt.port) : -1;
  auto server = HttpServer::listen(wanted);
  if (!server && ours(wanted)) {
    runWindow(pageAddress(wanted, *relays), opt.serveOnly, nullptr);
    return 0;
  }

  auto game = openBuiltinGame();
  if (!game) fail(game.error());
  auto baseline = parseManifest(builtinBaseline());
  if (!baseline) fail("Le jeu embarqué est illisible : " + baseline.error());

  if (!server) {
    server = HttpServer::listen(0);
    if (!server) fail("Impossible d'ouvrir un port local : " + server.error());
  }

  // One launcher at a time writes the data directory: another one (on a port of its own, the
  // usual one being held by a program that is not a launcher) serves what is there.
  auto lock = lockFolder(utf8Path(dataDir));
  if (!lock)
    std::fprintf(stderr,
                 "%s: serving the built-in and cached release, no downloads and no clean-up\n",
                 lock.error().c_str());
  if (lock) recoverManifest(utf8Path(dataDir) / "content", kPublicKeyText);
  Content store(utf8Path(dataDir), *game, std::move(*baseline), std::string(kPublicKeyText),
                lock.ok());
  UpdateState state(store.current()->m->version);
  (*server)->start(handler(store, state));

  Context background;
  std::unique_ptr<Updater> updates;
  if (lock && !opt.noUpdate && !kPublicKeyText.empty()) {
    updates = std::make_unique<Updater>(
        store, state,
        splitBases(opt.updateBase.empty() ? std::string(kUpdateBasesText) : opt.updateBase), exe);
    // "/__check" wakes this one update thread: no request starts a thread of its own.
    state.setTrigger([&updates, &background] { updates->requestCheck(background); });
    std::thread([&updates, &background] { updates->run(background); }).detach();
  }

  runWindow(pageAddress((*server)->port(), *relays), opt.serveOnly, &store);

  background.cancel();
  // In-flight requests and downloads are abandoned: end without shutting anything down.
  std::fflush(stdout);
  std::fflush(stderr);
  std::_Exit(0);
}

}  // namespace corvexa
