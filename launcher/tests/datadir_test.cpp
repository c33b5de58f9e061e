#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/platform.h"
#include "server.h"

namespace corvexa {
namespace {

// Sets environment variables for one test and puts the old values back.
class EnvGuard {
 public:
  ~EnvGuard() {
    for (auto& [name, value] : saved_) setEnv(name.c_str(), value);
  }
  void set(const std::string& name, const std::string& value) {
    saved_.emplace_back(name, getEnv(name.c_str()));
    setEnv(name.c_str(), value);
  }

 private:
  std::vector<std::pair<std::string, std::string>> saved_;
};

TEST(DefaultDataDir, LocalAppDataFirst) {
  EnvGuard env;
  env.set("LOCALAPPDATA", "/tmp/local é");
  EXPECT_EQ(utf8Path(defaultDataDir()), utf8Path("/tmp/local é") / "CorvexaPrimara");
}

#ifndef _WIN32
TEST(DefaultDataDir, XdgDataHomeThenHome) {
  EnvGuard env;
  env.set("LOCALAPPDATA", "");
  env.set("XDG_DATA_HOME", "/xdg/data");
  EXPECT_EQ(defaultDataDir(), "/xdg/data/CorvexaPrimara");
  env.set("XDG_DATA_HOME", "relative/ignored");
  env.set("HOME", "/home/player");
  EXPECT_EQ(defaultDataDir(), "/home/player/.local/share/CorvexaPrimara");
  env.set("XDG_DATA_HOME", "");
  EXPECT_EQ(defaultDataDir(), "/home/player/.local/share/CorvexaPrimara");
}
#endif

TEST(PageAddress, PlainHttpToLoopback) {
  EXPECT_EQ(pageAddress(47831), "http://127.0.0.1:47831/index.html");
  EXPECT_EQ(pageAddress(47831, "ws://192.168.1.20:47840/ws,wss://r.example/ws"),
            "http://127.0.0.1:47831/index.html?relay="
            "ws%3A%2F%2F192.168.1.20%3A47840%2Fws%2Cwss%3A%2F%2Fr.example%2Fws");
}

TEST(PageAddress, RelayLists) {
  struct Case {
    std::string in;
    bool ok;
    std::string out;
  } cases[] = {
      {"", true, ""},
      {"ws://127.0.0.1:47840/ws", true, "ws://127.0.0.1:47840/ws"},
      {" wss://a.example/ws , ws://b.example/ws ,", true, "wss://a.example/ws,ws://b.example/ws"},
      {"http://a.example/ws", false, ""},
      {"ws://", false, ""},
      {"ws://a.example/ws,javascript:alert(1)", false, ""},
      {"ws://a b/ws", false, ""},
      {"ws://a.example/ws?x=\x01", false, ""},
  };
  for (const Case& c : cases) {
    const auto r = relayList(c.in);
    EXPECT_EQ(r.ok(), c.ok) << c.in;
    if (r.ok()) {
      EXPECT_EQ(*r, c.out) << c.in;
    } else {
      EXPECT_NE(r.error().find("-relay"), std::string::npos) << c.in;
    }
  }
}

}  // namespace
}  // namespace corvexa
