/*
 * Starts a relay process on a free port and drives it from tests over WebSocket and plain HTTP.
 * Relay owns the child: its constructor spawns it with stdout on a pipe and reads the listening
 * line to learn the port, line reads later output, stop signals and reaps it, and the destructor
 * kills whatever still runs. Client holds one WebSocket and reads frames synchronously by running
 * its own io_context for a bounded time; once a read times out or fails, the client stays closed.
 * httpRequest makes one request on its own connection.
 */
#pragma once
// The relay executable under test, and a WebSocket client and an HTTP getter for it.
// RELAY_COMMAND (words separated by spaces, e.g. "wine /path/corvexa-relay.exe") runs another
// build of the relay instead of the native one.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>
#include <nlohmann/json.hpp>

extern char** environ;

namespace corvexa::relay::test {

using json = nlohmann::json;
using namespace std::chrono_literals;
namespace net = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using tcp = net::ip::tcp;

// Any non-empty RELAY_COMMAND counts; an empty value falls back to the native build.
inline bool foreignRelay() {
  const char* c = std::getenv("RELAY_COMMAND");
  return c && *c;
}

class Relay {
 public:
  explicit Relay(std::vector<std::string> args = {}) {
    std::vector<std::string> argv;
    if (foreignRelay()) {
      std::istringstream words(std::getenv("RELAY_COMMAND"));
      for (std::string w; words >> w;) argv.push_back(w);
    } else {
      argv.push_back(RELAY_PROGRAM);
    }
    // --port 0 comes first so the relay picks a free port, and the test's own arguments follow it.
    argv.insert(argv.end(), {"--port", "0"});
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> cargs;
    for (auto& a : argv) cargs.push_back(a.data());
    cargs.push_back(nullptr);
    int fds[2];
    if (pipe(fds) != 0) throw std::runtime_error("pipe");
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    // The child writes stdout into the pipe and reads stdin from /dev/null, without keeping the
    // read end. The parent then closes its write end, so a read sees end of file once the child is
    // gone.
    posix_spawn_file_actions_adddup2(&fa, fds[1], 1);
    posix_spawn_file_actions_addclose(&fa, fds[0]);
    posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
    const int rc = posix_spawnp(&pid_, cargs[0], &fa, nullptr, cargs.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    close(fds[1]);
    out_ = fds[0];
    if (rc != 0) throw std::runtime_error("cannot start " + argv[0]);
    // "relay: listening on http://127.0.0.1:PORT"
    const std::string first = line(20s);
    const auto at = first.rfind(':');
    if (first.find("listening on http://") == std::string::npos || at == std::string::npos)
      throw std::runtime_error("relay printed [" + first + "]");
    address = first.substr(first.find("http://") + 7);
    port = std::stoi(first.substr(at + 1));
  }
  ~Relay() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (out_ >= 0) close(out_);
  }

  // The next line printed, or what there is after the time-out.
  std::string line(std::chrono::milliseconds timeout) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (true) {
      // Whole lines are returned first, without their newline or a trailing carriage return;
      // partial text stays buffered until its newline arrives.
      if (auto nl = buffered_.find('\n'); nl != std::string::npos) {
        std::string l = buffered_.substr(0, nl);
        buffered_.erase(0, nl + 1);
        if (!l.empty() && l.back() == '\r') l.pop_back();
        return l;
      }
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          end - std::chrono::steady_clock::now());
      pollfd p{out_, POLLIN, 0};
      // On time-out or end of file the partial text is handed back and the buffer emptied, so an
      // empty string means nothing more came.
      if (left.count() <= 0 || poll(&p, 1, static_cast<int>(left.count())) <= 0)
        return std::exchange(buffered_, "");
      char b[512];
      const ssize_t n = read(out_, b, sizeof b);
      if (n <= 0) return std::exchange(buffered_, "");
      buffered_.append(b, static_cast<std::size_t>(n));
    }
  }

  // Sends a signal and waits for the exit; the exit code, or -1 when it did not end in time.
  int stop(int sig, std::chrono::milliseconds timeout) {
    kill(pid_, sig);
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < end) {
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        // Marks the child reaped so the destructor does not signal it again. A death by signal
        // maps to 128 plus its number, e.g. 143 for SIGTERM.
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      }
      usleep(10000);
    }
    return -1;
  }

  std::string address;
  int port = 0;

 private:
  pid_t pid_ = -1;
  int out_ = -1;
  std::string buffered_;
};

inline json hello(const std::string& room, bool host, const std::string& nick = "Pilote",
                  int build = 1, bool pub = false) {
  return {{"t", "hello"}, {"v", 1},     {"room", room},  {"host", host},
          {"nick", nick}, {"pub", pub}, {"build", build}};
}

class Client {
 public:
  // An empty origin sends no Origin header, as a non-browser client would.
  explicit Client(int port, std::string origin = "http://127.0.0.1:5173") : ws_(ioc_) {
    tcp::endpoint at(net::ip::make_address("127.0.0.1"), static_cast<unsigned short>(port));
    beast::get_lowest_layer(ws_).connect(at);
    ws_.set_option(websocket::stream_base::decorator([origin](websocket::request_type& req) {
      if (!origin.empty()) req.set(http::field::origin, origin);
    }));
    ws_.read_message_max(4 * 1024 * 1024);
    ws_.handshake("127.0.0.1:" + std::to_string(port), "/ws");
    ws_.text(true);
  }

  void send(const json& j) { sendText(j.dump()); }
  void sendText(const std::string& s) {
    if (!closed_) ws_.write(net::buffer(s));
  }

  // The next text frame as JSON; nullopt once the relay closed the socket or nothing came in time.
  std::optional<json> next(std::chrono::milliseconds timeout = 5s) {
    if (closed_) return std::nullopt;
    bool done = false;
    std::optional<json> out;
    buffer_.clear();
    // The handler captures locals by reference; it always runs before next returns, either inside
    // run_for or in the run after the socket is closed.
    ws_.async_read(buffer_, [&](beast::error_code ec, std::size_t) {
      done = true;
      if (ec) {
        closed_ = true;
        return;
      }
      // Text that is not JSON yields a discarded value rather than an exception, so the optional
      // still holds something.
      out = json::parse(beast::buffers_to_string(buffer_.data()), nullptr, false);
    });
    // Needed because the context stops each time it runs out of work.
    ioc_.restart();
    ioc_.run_for(timeout);
    if (!done) {  // timed out: the stream cannot be used after a cancelled read
      // timedOut stays set for the life of the client, so closesWithin reports false after any
      // earlier time-out.
      timedOut = true;
      // Closing the socket makes the pending read finish with an error; run then executes its
      // handler, which sets closed_ too.
      beast::get_lowest_layer(ws_).close();
      ioc_.restart();
      ioc_.run();
      closed_ = true;
    }
    return out;
  }
  // The next frame whose type is `t`, skipping others.
  std::optional<json> nextOf(const std::string& t, std::chrono::milliseconds timeout = 5s) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    // Each read gets only what is left of the overall time-out.
    while (auto f = next(std::chrono::duration_cast<std::chrono::milliseconds>(
               end - std::chrono::steady_clock::now()))) {
      if (f->value("t", "") == t) return f;
    }
    return std::nullopt;
  }
  // True when the relay closes the socket (not a time-out) within the time, frames skipped.
  bool closesWithin(std::chrono::milliseconds timeout) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (next(std::chrono::duration_cast<std::chrono::milliseconds>(
        end - std::chrono::steady_clock::now()))) {}
    return closed_ && !timedOut;
  }
  bool closed() const { return closed_; }
  bool timedOut = false;

  // hello, then the welcome (or the refusal's frame).
  json join(const json& helloFrame) {
    send(helloFrame);
    auto f = next();
    // Null JSON when the relay sent nothing in time or closed the socket.
    return f ? *f : json();
  }

 private:
  net::io_context ioc_;
  websocket::stream<beast::tcp_stream> ws_;
  beast::flat_buffer buffer_;
  bool closed_ = false;
};

struct HttpAnswer {
  int status = 0;
  http::fields headers;
  std::string body;
};

inline HttpAnswer httpRequest(int port, const std::string& target,
                              http::verb verb = http::verb::get) {
  net::io_context ioc;
  beast::tcp_stream s(ioc);
  s.connect(tcp::endpoint(net::ip::make_address("127.0.0.1"), static_cast<unsigned short>(port)));
  // HTTP/1.1, with a loopback Host and an Origin that the default rule allows.
  http::request<http::empty_body> req(verb, target, 11);
  req.set(http::field::host, "127.0.0.1:" + std::to_string(port));
  req.set(http::field::origin, "http://127.0.0.1:5173");
  http::write(s, req);
  beast::flat_buffer b;
  http::response_parser<http::string_body> parser;
  // A HEAD answer may carry Content-Length without a body, so the parser must not wait for one.
  parser.skip(verb == http::verb::head);
  http::read(s, b, parser);
  const auto& res = parser.get();
  HttpAnswer a;
  a.status = res.result_int();
  for (const auto& f : res) a.headers.set(f.name_string(), f.value());
  a.body = res.body();
  return a;
}

}  // namespace corvexa::relay::test
