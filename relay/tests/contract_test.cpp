// What the page expects of the relay, checked against the real executable over WebSocket.
#include <gtest/gtest.h>

#include <thread>

#include "relay_fixture.h"

namespace corvexa::relay::test {
namespace {

TEST(Relay, HostAndGuestMeetByCode) {
  Relay relay;
  Client host(relay.port), guest(relay.port);
  // The host opens the room, so its welcome lists no peers.
  const json hw = host.join(hello("ABCD", true, "Hôte"));
  ASSERT_EQ(hw.value("t", ""), "welcome") << hw;
  ASSERT_TRUE(hw["id"].is_string());
  EXPECT_EQ(hw["peers"], json::array());

  const json gw = guest.join(hello("ABCD", false, "Invité"));
  ASSERT_EQ(gw.value("t", ""), "welcome") << gw;
  ASSERT_TRUE(gw["id"].is_string());
  EXPECT_NE(gw["id"], hw["id"]);
  // The host has sent no presence yet, so its entry carries "v": null.
  EXPECT_EQ(gw["peers"], json::array({{{"id", hw["id"]}, {"nick", "Hôte"}, {"v", nullptr}}}));

  const auto join = host.next();
  ASSERT_TRUE(join);
  EXPECT_EQ(*join, json({{"t", "join"}, {"id", gw["id"]}, {"nick", "Invité"}}));
}

TEST(Relay, ForwardsToTheOtherPeerOnlyInOrderWithItsOwnId) {
  Relay relay;
  Client host(relay.port), guest(relay.port);
  const std::string hostId = host.join(hello("QRST", true))["id"];
  const std::string guestId = guest.join(hello("QRST", false))["id"];
  ASSERT_TRUE(host.nextOf("join"));

  constexpr int kEvents = 200;
  // The "id" a client puts in a frame is replaced by the relay's id for that socket before
  // forwarding.
  host.send({{"t", "p"}, {"v", {{"kz", 1}, {"st", "host"}}}, {"id", "spoofed"}});
  for (int i = 0; i < kEvents; ++i)
    host.send(
        {{"t", "e"}, {"k", i % 2 ? "a" : "b"}, {"d", {{"n", i}, {"s", "é"}}}, {"id", "spoofed"}});
  // Heartbeats are answered to the sender alone, so its first frame back shows that none of its
  // 201 frames were echoed.
  host.send({{"t", "h"}});
  // Nothing is echoed: the sender's next frame is the heartbeat answer.
  EXPECT_EQ(host.next(), json({{"t", "h"}}));

  EXPECT_EQ(guest.next(), json({{"t", "p"}, {"id", hostId}, {"v", {{"kz", 1}, {"st", "host"}}}}));
  // All 200 events arrive in sending order; json equality ignores key order.
  for (int i = 0; i < kEvents; ++i) {
    const auto e = guest.next();
    ASSERT_TRUE(e) << i;
    EXPECT_EQ(
        *e,
        json(
            {{"t", "e"}, {"id", hostId}, {"k", i % 2 ? "a" : "b"}, {"d", {{"n", i}, {"s", "é"}}}}));
  }
  guest.send({{"t", "p"}, {"v", {{"st", "join"}, {"of", hostId}, {"x", 10}}}});
  EXPECT_EQ(
      host.next(),
      json({{"t", "p"}, {"id", guestId}, {"v", {{"st", "join"}, {"of", hostId}, {"x", 10}}}}));
  // Unknown types and broken frames are ignored: nothing of them reaches the other peer,
  // whose next frame is the next good one.
  for (const char* broken :
       {"not json", R"({"t":"p","v":{"x":1})", R"({"t":"p","v":{]})", R"({"t":"p","v":1,"id":})",
        R"({"t":"e","k":"a","d":[1,}})", R"({"t":"p","v":2} {"t":"p","v":3})", R"(["t","p"])"})
    guest.sendText(broken);
  guest.send({{"t", "zz"}});
  // "e" with a numeric "k" is ignored like an unknown type; the guest stays connected, as the
  // heartbeat answer shows.
  guest.send({{"t", "e"}, {"k", 5}});
  guest.send({{"t", "h"}});
  EXPECT_EQ(guest.next(), json({{"t", "h"}}));
  // Spacing, key order, escapes and number spelling are free: 1.50 parses equal to 1.5.
  guest.sendText(R"({ "v" : [1.50, "\u00e9"] , "t" : "p" })");
  EXPECT_EQ(host.next(), json({{"t", "p"}, {"id", guestId}, {"v", {1.5, "é"}}}));
}

TEST(Relay, LateJoinerGetsTheLatestPresence) {
  Relay relay;
  Client host(relay.port), guest(relay.port);
  const std::string hostId = host.join(hello("LMNP", true))["id"];
  host.send({{"t", "p"}, {"v", {{"st", "lobby"}}}});
  host.send({{"t", "p"}, {"v", {{"kz", 1}, {"st", "host"}}}});
  host.send({{"t", "h"}});
  // Frames from one socket are handled in order, so the heartbeat answer means both presences were
  // processed before the guest joins.
  ASSERT_TRUE(host.nextOf("h"));  // both presences are in
  const json w = guest.join(hello("LMNP", false));
  ASSERT_EQ(w["peers"].size(), 1u) << w;
  // Only the newer presence is reported.
  EXPECT_EQ(w["peers"][0]["v"], json({{"kz", 1}, {"st", "host"}}));
}

// Each case: hellos that stay connected, then one more connection that must be refused.
TEST(Relay, RefusalsCarryTheExactReasonThenClose) {
  struct Case {
    std::string why;
    std::vector<json> before;
    std::string last;  // the refused connection's first frame
    std::string reason;
    std::string origin = "http://127.0.0.1:5173";
  };
  const json raw = hello("ABCD", true);
  // Rewrites one key of the base hello; a discarded value stands for removing the key.
  auto with = [&](const char* key, json value) {
    json h = raw;
    if (value.is_discarded())
      h.erase(key);
    else
      h[key] = value;
    return h.dump();
  };
  const Case cases[] = {
      {"code in use", {hello("ABCD", true)}, hello("ABCD", true).dump(), "taken"},
      {"no such room", {}, hello("ZZZZ", false).dump(), "nocode"},
      {"room of two",
       {hello("ABCD", true), hello("ABCD", false)},
       hello("ABCD", false).dump(),
       "full"},
      {"other build", {hello("ABCD", true)}, hello("ABCD", false, "G", 2).dump(), "version"},
      {"other protocol", {}, with("v", 2), "version"},
      {"lower-case code", {}, with("room", "abcd"), "bad"},
      {"five letters", {}, with("room", "ABCDE"), "bad"},
      {"digit in code", {}, with("room", "AB1D"), "bad"},
      {"code not a string", {}, with("room", 1234), "bad"},
      {"nick not a string", {}, with("nick", 5), "bad"},
      {"no nick", {}, with("nick", json::value_t::discarded), "bad"},
      {"host not a boolean", {}, with("host", "yes"), "bad"},
      {"pub not a boolean", {}, with("pub", "no"), "bad"},
      {"build not a number", {}, with("build", "1"), "bad"},
      {"no version", {}, with("v", json::value_t::discarded), "bad"},
      {"not JSON", {}, "{hello", "bad"},
      {"presence before hello", {}, R"({"t":"p","v":{}})", "bad"},
      {"foreign page", {}, raw.dump(), "origin", "https://evil.example"},
      {"page from a file", {}, raw.dump(), "origin", "null"},
  };
  for (const Case& c : cases) {
    // A fresh relay per case, so rooms and rate buckets from earlier cases do not count.
    Relay relay;
    std::vector<std::unique_ptr<Client>> kept;
    for (const json& h : c.before) {
      kept.push_back(std::make_unique<Client>(relay.port));
      ASSERT_EQ(kept.back()->join(h).value("t", ""), "welcome") << c.why;
    }
    Client last(relay.port, c.origin);
    last.sendText(c.last);
    const auto f = last.next();
    ASSERT_TRUE(f) << c.why;
    // Each refusal is exactly one "err" frame with its reason, followed by the close.
    EXPECT_EQ(*f, json({{"t", "err"}, {"c", c.reason}})) << c.why;
    EXPECT_TRUE(last.closesWithin(5s)) << c.why;
  }
}

TEST(Relay, GuestsMayTypeCodesWithIAndO) {
  Relay relay;
  Client host(relay.port), guest(relay.port);
  EXPECT_EQ(host.join(hello("IOIO", true)).value("t", ""), "welcome");
  EXPECT_EQ(guest.join(hello("IOIO", false)).value("t", ""), "welcome");
}

TEST(Relay, AllowedOrigins) {
  Relay relay;
  const std::string own = "http://127.0.0.1:" + std::to_string(relay.port);
  for (const std::string& origin : {std::string("http://127.0.0.1:1"),
                                    std::string("http://localhost:47831"), std::string(), own}) {
    Client c(relay.port, origin);
    c.send({{"t", "h"}});  // before hello: refused as bad, not for its origin
    // "bad" rather than "origin" shows that the origin check passed.
    EXPECT_EQ(c.next(), json({{"t", "err"}, {"c", "bad"}})) << origin;
  }
  Relay custom({"--origins", "https://play.example,null"});
  for (const std::string origin : {"https://play.example", "null"})
    EXPECT_EQ(Client(custom.port, origin).join(hello("ABCD", false)).value("c", ""), "nocode")
        << origin;
  EXPECT_EQ(Client(custom.port, "http://127.0.0.1:1").join(hello("ABCD", false)).value("c", ""),
            "origin");
}

TEST(Relay, HostLeavingEndsTheRoom) {
  Relay relay;
  Client guest(relay.port);
  std::string hostId;
  {
    Client host(relay.port);
    hostId = host.join(hello("WXYZ", true, "Hote", 1, true))["id"];
    ASSERT_EQ(guest.join(hello("WXYZ", false)).value("t", ""), "welcome");
  }  // the host's socket closes
  EXPECT_EQ(guest.next(), json({{"t", "leave"}, {"id", hostId}}));
  EXPECT_EQ(guest.next(), json({{"t", "close"}}));
  // The guest's socket is closed after "close".
  EXPECT_TRUE(guest.closesWithin(5s));
  EXPECT_EQ(httpRequest(relay.port, "/api/rooms").body, "[]");
  EXPECT_EQ(Client(relay.port).join(hello("WXYZ", false)).value("c", ""), "nocode");
  EXPECT_EQ(Client(relay.port).join(hello("WXYZ", true)).value("t", ""),
            "welcome");  // the code is free
}

TEST(Relay, RoomList) {
  Relay relay;
  Client older(relay.port), hidden(relay.port), newer(relay.port);
  // The nick comes back in the list with its spaces collapsed and the "!!" removed.
  ASSERT_EQ(older.join(hello("AAAA", true, "  Ana   Lou!! ", 1, true)).value("t", ""), "welcome");
  ASSERT_EQ(hidden.join(hello("BBBB", true, "Privé", 1, false)).value("t", ""), "welcome");
  // Sleeps so that the list order, newest first, is not a tie.
  std::this_thread::sleep_for(5ms);  // a distinct creation time
  ASSERT_EQ(newer.join(hello("CCCC", true, "Max", 3, true)).value("t", ""), "welcome");

  const HttpAnswer a = httpRequest(relay.port, "/api/rooms?x=1");
  EXPECT_EQ(a.status, 200);
  EXPECT_EQ(a.headers[http::field::cache_control], "no-store");
  EXPECT_EQ(a.headers[http::field::access_control_allow_origin], "*");
  EXPECT_EQ(a.headers[http::field::content_type], "application/json");
  const json list = json::parse(a.body, nullptr, false);
  ASSERT_TRUE(list.is_array() && list.size() == 2) << a.body;  // the private room is not listed
  for (const json& r : list) {
    // Only a small whole number is checked here; its unit is left to the relay.
    EXPECT_TRUE(r["age"].is_number_integer() && r["age"] >= 0 && r["age"] <= 5) << r;
  }
  auto row = [](json r) {
    r.erase("age");
    return r;
  };
  EXPECT_EQ(row(list[0]),
            json({{"code", "CCCC"}, {"host", "Max"}, {"players", 1}, {"max", 2}, {"build", 3}}));
  EXPECT_EQ(
      row(list[1]),
      json({{"code", "AAAA"}, {"host", "Ana Lou"}, {"players", 1}, {"max", 2}, {"build", 1}}));

  // A full room leaves the list; it comes back when the guest goes.
  std::string guestId;
  {
    Client guest(relay.port);
    guestId = guest.join(hello("AAAA", false))["id"];
    // Waiting for the host's "join" ensures the guest is counted before the list is fetched.
    ASSERT_TRUE(older.nextOf("join"));
    const json full = json::parse(httpRequest(relay.port, "/api/rooms").body);
    ASSERT_EQ(full.size(), 1u);
    EXPECT_EQ(full[0]["code"], "CCCC");
  }
  EXPECT_EQ(older.next(), json({{"t", "leave"}, {"id", guestId}}));
  // Once the guest leaves, the host receives "leave" and the room is listed again.
  EXPECT_EQ(json::parse(httpRequest(relay.port, "/api/rooms").body).size(), 2u);
}

TEST(Relay, OtherHttpRequests) {
  Relay relay;
  struct Case {
    std::string target;
    http::verb verb;
    int status;
  } cases[] = {
      {"/nowhere", http::verb::get, 404},       {"/ws", http::verb::get, 426},
      {"/api/rooms", http::verb::post, 405},    {"/api/rooms", http::verb::head, 200},
      {"/api/rooms", http::verb::options, 204},
  };
  for (const Case& c : cases)
    EXPECT_EQ(httpRequest(relay.port, c.target, c.verb).status, c.status) << c.target;
  // HEAD gets the GET status and headers but no body.
  EXPECT_EQ(httpRequest(relay.port, "/api/rooms", http::verb::head).body, "");
}

TEST(Relay, HeartbeatsAndSilence) {
  // A 600 ms silence window, so the relay sweeps every 150 ms.
  Relay relay({"--silence-ms", "600"});
  Client host(relay.port), guest(relay.port);
  host.join(hello("HHHH", true));
  const std::string guestId = guest.join(hello("HHHH", false))["id"];
  ASSERT_TRUE(host.nextOf("join"));
  // The host keeps talking; the silent guest is dropped and the host told.
  const auto start = std::chrono::steady_clock::now();
  std::optional<json> leave;
  while (!leave && std::chrono::steady_clock::now() - start < 5s) {
    host.send({{"t", "h"}});
    // The host must get some frame within 200 ms each round, so it is never the one dropped.
    auto f = host.next(200ms);
    ASSERT_TRUE(f) << "host dropped";
    if (f->value("t", "") == "leave") leave = f;
    // Pausing only after a heartbeat answer paces the host at about one heartbeat per 100 ms.
    if (f->value("t", "") == "h") std::this_thread::sleep_for(100ms);  // the host's heartbeat pace
  }
  ASSERT_TRUE(leave) << "the silent guest was never dropped";
  EXPECT_EQ(*leave, json({{"t", "leave"}, {"id", guestId}}));
  // The guest must not be dropped well before the silence window has passed.
  EXPECT_GE(std::chrono::steady_clock::now() - start, 500ms);
  EXPECT_TRUE(guest.closesWithin(5s));
}

TEST(Relay, FramesOf64KiBPassAndLargerOnesClose) {
  Relay relay;
  Client host(relay.port), guest(relay.port);
  const std::string hostId = host.join(hello("BIGG", true))["id"];
  guest.join(hello("BIGG", false));
  const std::string head = R"({"t":"e","k":"a","d":")", tail = R"("})";
  // The head is 22 bytes and the tail 2, so the pad is 65512 and the whole frame exactly 64 KiB,
  // the largest allowed.
  const std::string pad(64 * 1024 - head.size() - tail.size(), 'x');
  host.sendText(head + pad + tail);
  const auto e = guest.next();
  ASSERT_TRUE(e);
  EXPECT_EQ((*e)["d"].get<std::string>().size(), pad.size());
  EXPECT_EQ((*e)["id"], hostId);
  // One byte over the limit: the host's socket closes, and because the host leaving ends the room,
  // the guest gets "close".
  host.sendText(head + pad + "x" + tail);
  EXPECT_TRUE(host.closesWithin(5s));
  EXPECT_EQ(guest.nextOf("close"), json({{"t", "close"}}));
}

TEST(Relay, MessageRatePerSocket) {
  Relay relay;
  Client a(relay.port);
  a.join(hello("RATE", true));
  // A burst of 200 frames is served...
  for (int i = 0; i < 200; ++i) a.send({{"t", "h"}});
  // Every one of the 200 heartbeats is answered.
  for (int i = 0; i < 200; ++i) ASSERT_EQ(a.next(), json({{"t", "h"}})) << i;
  // ...a flood is refused.
  for (int i = 0; i < 2000 && !a.closed(); ++i) a.send({{"t", "h"}});
  EXPECT_TRUE(a.nextOf("err", 5s) == json({{"t", "err"}, {"c", "rate"}}));
}

TEST(Relay, HelloRatesPerAddress) {
  {  // a host retrying after "taken" gets through; a flood of hellos is refused
    Relay relay;
    Client first(relay.port);
    first.join(hello("TAKE", true));
    // Three retries on a taken code are still answered "taken", not "rate".
    for (int i = 0; i < 3; ++i)
      EXPECT_EQ(Client(relay.port).join(hello("TAKE", true)).value("c", ""), "taken");
    EXPECT_EQ(Client(relay.port).join(hello("FREE", true)).value("t", ""), "welcome");
    int rate = 0;
    // All hellos come from the same loopback address, so with a burst of 12 (rate 2) most of these
    // 35 quick hellos exceed the allowance.
    for (int i = 0; i < 30; ++i)
      rate += Client(relay.port).join(hello("TAKE", true)).value("c", "") == "rate";
    EXPECT_GT(rate, 10);
  }
  {  // unknown codes: a few, then "rate"
    Relay relay;
    std::vector<std::string> reasons;
    // Eight quick unknown codes outrun the default burst of 6 for unknown codes per address,
    // refilled at 0.1 a second.
    for (const char* code : {"AAAA", "AAAB", "AAAC", "AAAD", "AAAE", "AAAF", "AAAG", "AAAH"})
      reasons.push_back(Client(relay.port).join(hello(code, false)).value("c", ""));
    EXPECT_EQ(reasons.front(), "nocode");
    EXPECT_EQ(reasons.back(), "rate");
  }
}

TEST(Relay, CapsAnswerBusy) {
  {
    Relay relay({"--max-rooms", "1"});
    Client a(relay.port), b(relay.port);
    EXPECT_EQ(a.join(hello("ONEA", true)).value("t", ""), "welcome");
    EXPECT_EQ(b.join(hello("ONEB", true)), json({{"t", "err"}, {"c", "busy"}}));
    // The room cap limits hosts only; a guest can still join an existing room.
    EXPECT_EQ(Client(relay.port).join(hello("ONEA", false)).value("t", ""),
              "welcome");  // guests still join
  }
  {
    Relay relay({"--max-sockets", "2"});
    Client a(relay.port), b(relay.port);
    EXPECT_EQ(a.join(hello("SOCK", true)).value("t", ""), "welcome");
    Client c(relay.port);
    // The third socket is refused at once, without sending a hello.
    EXPECT_EQ(c.next(), json({{"t", "err"}, {"c", "busy"}}));
    EXPECT_EQ(b.join(hello("SOCK", false)).value("t", ""), "welcome");
  }
}

TEST(Relay, ListensOnLoopbackByDefault) {
  Relay relay;
  EXPECT_EQ(relay.address.rfind("127.0.0.1:", 0), 0u) << relay.address;
}

TEST(Relay, BadStartsExplainThemselves) {
  // Runs the executable through std::system and reads its status with WEXITSTATUS, which applies
  // to the native build.
  if (foreignRelay()) GTEST_SKIP() << "exit codes of the native build";
  Relay holder;
  struct Case {
    std::vector<std::string> args;
    int code;
  } cases[] = {
      {{"--host", "not-an-address"}, 1},
      {{"--port", std::to_string(holder.port)}, 1},
      {{"--port", "99999"}, 2},
  };
  for (const Case& c : cases) {
    std::string cmd = std::string(RELAY_PROGRAM);
    for (const auto& a : c.args) cmd += " " + a;
    const int status = std::system((cmd + " >/dev/null 2>&1").c_str());
    EXPECT_EQ(WEXITSTATUS(status), c.code) << cmd;
  }
}

TEST(Relay, StopsCleanlyOnSignals) {
  if (foreignRelay()) GTEST_SKIP() << "POSIX signals reach the native build";
  for (int sig : {SIGTERM, SIGINT}) {
    Relay relay;
    Client host(relay.port), guest(relay.port);
    host.join(hello("STOP", true));
    guest.join(hello("STOP", false));
    ASSERT_TRUE(host.nextOf("join"));
    // Exit status 0 after the signal; both clients must see their sockets close within 2 s, about
    // the length of shutdown's grace period.
    EXPECT_EQ(relay.stop(sig, 5s), 0) << sig;
    EXPECT_TRUE(host.closesWithin(2s));
    EXPECT_TRUE(guest.closesWithin(2s));
  }
}

}  // namespace
}  // namespace corvexa::relay::test
