// The load of bench/relay.mjs, offered from one C++ thread so that the load generator costs
// far less than the relay it measures: ROOMS rooms of two on a relay at 127.0.0.1:PORT, each
// player sending its presence 20 times a second and the host events 24 times a second (a
// world snapshot of about 1.5 KB and a small shot snapshot in turn) for SECONDS seconds, and
// heartbeats on 20 sockets as the round-trip reference. Every frame carries its send time as
// its last field "s"; a receiver reads that field only.
//   relay-bench-client PORT ROOMS SECONDS
// Prints "open" when every room is joined (the load starts then), and at the end one line
// "done {json}" with counts and latency percentiles. Errors go to stderr with exit code 1.
#include <sys/resource.h>

// <utility> first: Asio 1.74's awaitable support needs std::exchange in C++20 mode.
#include <utility>

#include <algorithm>
#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <functional>
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace net = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = net::ip::tcp;
using Clock = std::chrono::steady_clock;

namespace {

[[noreturn]] void fail(const std::string& what) {
  std::cerr << "relay-bench-client: " << what << "\n";
  std::exit(1);
}

struct Stats {
  Clock::time_point t0 = Clock::now();
  double ms() const { return std::chrono::duration<double, std::milli>(Clock::now() - t0).count(); }
  std::vector<float> forward, echo;
  long sent = 0, received = 0;
};

// The send time a frame ends with: ..."s":12.345}} (the stamp is the last field).
bool stampOf(std::string_view frame, double& at) {
  const auto i = frame.rfind("\"s\":");
  if (i == std::string_view::npos || frame.size() < i + 6) return false;
  const char* first = frame.data() + i + 4;
  const char* last = frame.data() + frame.size() - 2;
  return std::from_chars(first, last, at).ec == std::errc();
}

class Player {
 public:
  Player(net::io_context& ioc, Stats& stats) : ws_(ioc), stats_(stats) {}

  // Connects, sends the hello and calls `joined` on "welcome".
  void join(const tcp::endpoint& at, std::string hello, std::function<void()> joined) {
    ws_.next_layer().async_connect(at, [this, hello = std::move(hello),
                                        joined = std::move(joined)](beast::error_code ec) mutable {
      if (ec) fail("connect: " + ec.message());
      ws_.next_layer().set_option(tcp::no_delay(true));
      ws_.secure_prng(false);  // masks need no secrecy here
      ws_.auto_fragment(false);
      ws_.read_message_max(1 << 20);
      ws_.async_handshake(
          "127.0.0.1", "/ws",
          [this, hello = std::move(hello), joined = std::move(joined)](beast::error_code ec) {
            if (ec) fail("handshake: " + ec.message());
            ws_.text(true);
            send(hello);
            ws_.async_read(in_,
                           [this, joined = std::move(joined)](beast::error_code ec, std::size_t) {
                             if (ec) fail("welcome: " + ec.message());
                             const std::string text = beast::buffers_to_string(in_.cdata());
                             in_.consume(in_.size());
                             if (text.find(R"("t":"welcome")") == std::string::npos)
                               fail("refused: " + text);
                             read();
                             joined();
                           });
          });
    });
  }

  void send(std::string text) {
    out_.push_back(std::move(text));
    if (!writing_) writeNext();
  }

  // Heartbeats on this socket are timed as the reference.
  void probe() {
    if (beatAt_ < 0) beatAt_ = stats_.ms();
    send(R"({"t":"h"})");
  }

 private:
  void read() {
    ws_.async_read(in_, [this](beast::error_code ec, std::size_t) {
      if (ec) return;  // the relay is gone: the counts show it
      const auto data = in_.cdata();
      const std::string_view text(static_cast<const char*>(data.data()), data.size());
      if (text == R"({"t":"h"})") {
        if (beatAt_ >= 0) stats_.echo.push_back(static_cast<float>(stats_.ms() - beatAt_));
        beatAt_ = -1;
      } else {
        stats_.received++;
        double at;
        if (stampOf(text, at)) stats_.forward.push_back(static_cast<float>(stats_.ms() - at));
      }
      in_.consume(in_.size());
      read();
    });
  }

  void writeNext() {
    if (out_.empty()) {
      writing_ = false;
      return;
    }
    writing_ = true;
    ws_.async_write(net::buffer(out_.front()), [this](beast::error_code ec, std::size_t) {
      if (ec) fail("write: " + ec.message());
      out_.pop_front();
      writeNext();
    });
  }

  websocket::stream<tcp::socket> ws_;
  Stats& stats_;
  beast::flat_buffer in_;
  std::deque<std::string> out_;
  bool writing_ = false;
  double beatAt_ = -1;
};

std::string code(int i) {
  static constexpr char kLetters[] = "ABCDEFGHJKLMNPQRSTUVWXYZ";
  std::string s;
  for (int k = 0; k < 4; k++, i /= 24) s += kLetters[i % 24];
  return s;
}

std::string hello(int i, bool host) {
  return nlohmann::ordered_json{{"t", "hello"},    {"v", 1},      {"room", code(i)}, {"host", host},
                                {"nick", "Bench"}, {"pub", true}, {"build", 1}}
      .dump();
}

double cpuSeconds() {
  rusage own{};
  getrusage(RUSAGE_SELF, &own);
  return static_cast<double>(own.ru_utime.tv_sec + own.ru_stime.tv_sec) +
         static_cast<double>(own.ru_utime.tv_usec + own.ru_stime.tv_usec) / 1e6;
}

double percentile(std::vector<float>& a, double p) {
  if (a.empty()) return -1;
  std::sort(a.begin(), a.end());
  return a[std::min(a.size() - 1, static_cast<std::size_t>(p / 100 * a.size()))];
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) fail("usage: relay-bench-client PORT ROOMS SECONDS");
  const auto port = static_cast<unsigned short>(std::atoi(argv[1]));
  const int rooms = std::atoi(argv[2]);
  const double seconds = std::atof(argv[3]);
  if (!port || rooms <= 0 || seconds <= 0) fail("PORT, ROOMS and SECONDS must be positive");

  net::io_context ioc{1};
  Stats stats;
  const tcp::endpoint at(net::ip::make_address("127.0.0.1"), port);
  std::vector<std::unique_ptr<Player>> hosts, guests;
  for (int i = 0; i < rooms; i++) {
    hosts.push_back(std::make_unique<Player>(ioc, stats));
    guests.push_back(std::make_unique<Player>(ioc, stats));
  }

  // The texts the page would send, the stamp last.
  nlohmann::ordered_json world{{"n", 0}, {"st", "p"}, {"hp", 80}, {"en", nlohmann::json::array()}};
  for (int i = 0; i < 40; i++) world["en"].push_back({i, 3, 400 + i, 200, 40, 0, 1, 0, 0, 100, 0});
  std::string worldText = world.dump();
  worldText.pop_back();
  const std::string hostP = R"({"t":"p","v":{"kz":1,"st":"host","s":)";
  const std::string guestP =
      R"({"t":"p","v":{"kz":1,"st":"join","of":"x","x":120,"y":340,"tl":0.1,"rk":0,"ds":0,"rdy":1,"s":)";
  const std::string worldE = R"({"t":"e","k":"a","d":)" + worldText + R"(,"n":)";
  const std::string shotsE = R"({"t":"e","k":"b","d":{"pb":[[1,2,3,4,0,3,0]],"n":)";

  const auto period = std::chrono::microseconds(1000000 / 120);  // presences 1/6, events 1/5
  net::steady_timer timer(ioc);
  long tick = 0;
  Clock::time_point start, end;
  double cpuAtStart = 0;
  std::function<void()> onTick = [&] {
    tick++;
    // Each frame is stamped as it goes, so that the time spent sending the tick's earlier
    // frames is not counted as the relay's.
    const std::string n = std::to_string(tick);
    char stamp[32];
    const auto stamped = [&](const std::string& head, std::string_view mid) {
      std::snprintf(stamp, sizeof stamp, "%.3f", stats.ms());
      std::string text;
      text.reserve(head.size() + mid.size() + 40);
      text.append(head).append(mid).append(stamp).append("}}");
      return text;
    };
    const std::string& eventHead = tick % 2 ? worldE : shotsE;
    const std::string eventMid = n + R"(,"s":)";
    for (int i = 0; i < rooms; i++) {
      if ((tick + i) % 6 == 0) {
        hosts[i]->send(stamped(hostP, {}));
        guests[i]->send(stamped(guestP, {}));
        stats.sent += 2;
      }
      if ((tick + i) % 5 == 0) {
        hosts[i]->send(stamped(eventHead, eventMid));
        stats.sent++;
      }
    }
    if (tick % 12 == 0)
      for (int i = 0; i < std::min(rooms, 20); i++) hosts[i]->probe();
    if (Clock::now() - start >= std::chrono::duration<double>(seconds)) {
      end = Clock::now();
      timer.expires_after(std::chrono::milliseconds(300));  // the last frames arrive
      timer.async_wait([&](beast::error_code) { ioc.stop(); });
      return;
    }
    timer.expires_at(start + tick * period);
    timer.async_wait([&](beast::error_code ec) {
      if (!ec) onTick();
    });
  };

  // Rooms join 50 at a time, the host first.
  int next = 0, joined = 0;
  std::function<void()> joinNext = [&] {
    if (next >= rooms) return;
    const int i = next++;
    hosts[i]->join(at, hello(i, true), [&, i] {
      guests[i]->join(at, hello(i, false), [&] {
        if (++joined < rooms) return joinNext();
        std::cout << "open" << std::endl;
        cpuAtStart = cpuSeconds();
        start = Clock::now();
        timer.expires_at(start + period);
        timer.async_wait([&](beast::error_code ec) {
          if (!ec) onTick();
        });
      });
    });
  };
  for (int k = 0; k < 50; k++) joinNext();
  ioc.run();

  const double cpu = cpuSeconds() - cpuAtStart;
  const nlohmann::json done{
      {"elapsed", std::chrono::duration<double>(end - start).count()},
      {"sent", stats.sent},
      {"received", stats.received},
      {"cpu", cpu},
      {"forward", {percentile(stats.forward, 50), percentile(stats.forward, 99)}},
      {"echo", {percentile(stats.echo, 50), percentile(stats.echo, 99)}},
  };
  std::cout << "done " << done.dump() << std::endl;
  std::_Exit(0);  // the sockets go with the process
}
