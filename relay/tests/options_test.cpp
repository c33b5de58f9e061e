/*
 * Checks the relay's command-line parsing and its origin rule against tables of cases.
 * parseOptions gives exitCode -1 when the relay should run with the parsed Options, 0 for a help
 * request, and 2 for a refusal whose message carries the usage text. OriginRule::allows decides
 * from a request's Origin and Host headers.
 */
#include "options.h"

#include <gtest/gtest.h>

namespace corvexa::relay {
namespace {

TEST(RelayOptions, Table) {
  struct Case {
    std::vector<std::string> args;
    int exitCode;
    Options want;
  };
  // Starts from default Options and applies one change, so each expected value differs from the
  // defaults only in the fields the case sets.
  auto with = [](auto change) {
    Options o;
    change(o);
    return o;
  };
  // These give exit code 2: out-of-range values (port 65536 or -1, a zero rate or room count, a 10
  // ms silence), trailing junk, empty values, unknown options and stray words.
  const Case cases[] = {
      {{}, -1, {}},
      {{"--host", "0.0.0.0", "--port=9000"}, -1, with([](Options& o) {
         o.host = "0.0.0.0";
         o.port = 9000;
       })},
      {{"-port", "0"}, -1, with([](Options& o) { o.port = 0; })},
      {{"--origins=https://a.example,null"}, -1, with([](Options& o) {
         o.origins = "https://a.example,null";
       })},
      {{"--max-rooms", "3", "--max-sockets", "4", "--silence-ms", "500"}, -1, with([](Options& o) {
         o.maxRooms = 3;
         o.maxSockets = 4;
         o.silenceMs = 500;
       })},
      {{"--help"}, 0, {}},
      {{"-h"}, 0, {}},
      {{"--port", "65536"}, 2, {}},
      {{"--port", "-1"}, 2, {}},
      {{"--port", "12ab"}, 2, {}},
      {{"--port="}, 2, {}},
      {{"--port"}, 2, {}},
      {{"--hello-rate", "500"}, -1, with([](Options& o) { o.helloRate = 500; })},
      {{"--hello-rate", "0"}, 2, {}},
      {{"--max-rooms", "0"}, 2, {}},
      {{"--silence-ms", "10"}, 2, {}},
      {{"--host="}, 2, {}},
      {{"--bogus", "1"}, 2, {}},
      {{"stray"}, 2, {}},
  };
  for (const Case& c : cases) {
    const ParsedOptions p = parseOptions(c.args);
    std::string line;
    for (const auto& a : c.args) line += a + " ";
    EXPECT_EQ(p.exitCode, c.exitCode) << line;
    // Options are compared only when parsing succeeded, not for help or refusals.
    if (c.exitCode == -1) {
      EXPECT_EQ(p.options, c.want) << line;
    }
    if (c.exitCode == 2) {
      EXPECT_NE(p.message.find("Usage"), std::string::npos) << line;
    }
  }
}

TEST(RelayOptions, Origins) {
  // The default rule allows a request with no Origin, http pages on loopback at any port, and a
  // page whose host and port equal the Host header. It refuses look-alikes with extra labels or
  // userinfo, https on loopback, other schemes and "null".
  const OriginRule def = OriginRule::parse(kDefaultOrigins);
  // Spaces around commas and a trailing slash are ignored, "null" is allowed literally, and ":*"
  // stands for any port; loopback is no longer allowed once a list replaces the default.
  const OriginRule custom =
      OriginRule::parse(" https://play.example/ , null,http://lan.example:* ");
  struct Case {
    const OriginRule& rule;
    std::string origin, host;
    bool allowed;
  } cases[] = {
      {def, "", "relay.example", true},  // not a browser page
      {def, "http://127.0.0.1:5173", "127.0.0.1:47840", true},
      {def, "http://127.0.0.1", "x", true},
      {def, "http://localhost:47831", "x", true},
      {def, "http://127.0.0.1:80x", "x", false},
      {def, "http://127.0.0.1.evil.example", "x", false},
      {def, "http://127.0.0.1:1@evil.example", "x", false},
      {def, "https://127.0.0.1:8000", "x", false},
      {def, "https://evil.example", "relay.example", false},
      {def, "null", "relay.example", false},
      {def, "https://relay.example", "relay.example", true},  // its own site
      {def, "http://relay.example:8080", "relay.example:8080", true},
      {def, "http://relay.example", "relay.example:8080", false},
      {def, "ftp://relay.example", "relay.example", false},
      {custom, "https://play.example", "x", true},
      {custom, "null", "x", true},
      {custom, "http://lan.example:1234", "x", true},
      {custom, "http://127.0.0.1:5173", "x", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.rule.allows(c.origin, c.host), c.allowed) << c.origin << " / " << c.host;
}

}  // namespace
}  // namespace corvexa::relay
