/*
 * Serves the relay's network side on a single thread: an acceptor hands each TCP connection to an
 * HttpSession, which answers the room list and other plain requests or passes an upgrade at "/ws"
 * to a WsSession. A WsSession feeds each incoming frame to the hub and writes the hub's frames
 * through a FrameQueue, with one write in flight at a time. Sessions stay alive only through the
 * shared_from_this pointers captured by their pending handlers. Server::Impl owns the io_context,
 * the acceptor, the hub, a periodic sweep timer and the signal handler. listen() must succeed
 * before run(), which arms them and blocks until shutdown stops the loop.
 */
#include "server.h"

// <utility> first: Asio 1.74's awaitable support needs std::exchange in C++20 mode.
#include <utility>

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>
#include <chrono>
#include <string_view>
#include <vector>

namespace corvexa::relay {
namespace net = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using tcp = net::ip::tcp;

namespace {

// Passed to read_message_max: a longer message makes the read fail, and the session ends through
// finish().
constexpr std::size_t kMaxFrame = 64 * 1024;             // a frame's payload at most
// Checked only before queuing a droppable frame, and frames that cannot be dropped are always
// queued, so queuedBytes_ can go past it. Example: with 510 KiB queued, a 4 KiB droppable event is
// still taken (510 < 512); the next one is dropped.
constexpr std::size_t kMaxQueued = 512 * 1024;           // events are dropped past this
// Set before each request is read; Beast's tcp_stream keeps that deadline through the response
// write, because only the next read() resets it.
constexpr auto kHttpTimeout = std::chrono::seconds(10);  // to read a request

// State that every session reaches by reference; Server::Impl owns it.
struct Shared {
  Hub& hub;
  OriginRule origins;
};

// Frames waiting to be written, first in first out. The slots keep their buffers, so a
// socket that has been busy once queues and writes without allocating.
class FrameQueue {
 public:
  bool empty() const { return count_ == 0; }
  void push(std::string_view text) {
    // Grows only when every slot holds a frame, so the modulo index below never lands on a frame
    // that has not been popped.
    if (count_ == slots_.size()) grow();
    // assign() reuses the slot's capacity when it is large enough, which is how a queue that has
    // been busy once stops allocating.
    slots_[(head_ + count_++) % slots_.size()].assign(text.data(), text.size());
  }
  // Takes the first frame into `out`, whose buffer the slot keeps for later frames. A frame
  // being written lives in `out`, which a growing queue never moves.
  void pop(std::string& out) {
    // The swap puts out's old buffer (the frame just written) back into the slot, so buffers
    // circulate between current_ and the slots.
    out.swap(slots_[head_]);
    // Example: a 40 KiB frame leaves a 40 KiB buffer in current_; at the next pop it comes back
    // into a slot and is freed here rather than kept.
    if (slots_[head_].capacity() > kKeep) std::string().swap(slots_[head_]);  // a rare big one
    head_ = (head_ + 1) % slots_.size();
    --count_;
  }

 private:
  static constexpr std::size_t kKeep = 16 * 1024;
  void grow() {
    // Capacity goes 0, 4, 8, 16 and so on.
    std::vector<std::string> bigger(std::max<std::size_t>(4, 2 * slots_.size()));
    for (std::size_t i = 0; i < count_; ++i)
      bigger[i] = std::move(slots_[(head_ + i) % slots_.size()]);
    slots_ = std::move(bigger);
    head_ = 0;
  }
  std::vector<std::string> slots_;
  std::size_t head_ = 0, count_ = 0;
};

// One WebSocket: reads frames into the hub, writes the hub's frames in order. Everything runs
// on the one thread of the io_context, so no strand is needed.
class WsSession : public std::enable_shared_from_this<WsSession>, public Link {
 public:
  WsSession(tcp::socket socket, Shared& shared) : ws_(std::move(socket)), shared_(shared) {}

  // Takes the request HttpSession has already parsed. The address and the origin verdict are read
  // before the handshake; a failed remote_endpoint gives the address "?", and a missing Origin
  // header reaches allows() as an empty string.
  void start(http::request<http::string_body> req) {
    beast::error_code ec;
    const auto remote = ws_.next_layer().remote_endpoint(ec);
    address_ = ec ? "?" : remote.address().to_string();
    // Only recorded here: the handshake still succeeds, and the verdict is handed to hub.open.
    originAllowed_ = shared_.origins.allows(std::string(req[http::field::origin]),
                                            std::string(req[http::field::host]));
    ws_.next_layer().set_option(tcp::no_delay(true), ec);  // small frames go out at once
    websocket::stream_base::timeout t{};
    t.handshake_timeout = std::chrono::seconds(5);    // the opening and the closing handshakes
    // No Beast idle timer, because the hub's sweep decides when a silent socket goes.
    t.idle_timeout = websocket::stream_base::none();  // silence is the hub's rule
    t.keep_alive_pings = false;
    ws_.set_option(t);
    ws_.read_message_max(kMaxFrame);
    // Each outgoing message goes out as one whole frame.
    ws_.auto_fragment(false);
    websocket::permessage_deflate off;  // compressing costs more than loopback or LAN bytes
    off.server_enable = off.client_enable = false;
    ws_.set_option(off);
    ws_.set_option(websocket::stream_base::decorator(
        [](websocket::response_type& res) { res.set(http::field::server, "corvexa-relay"); }));
    // The handshake answers the already-read request, and the captured pointer keeps the session
    // alive until accepted() runs.
    ws_.async_accept(req,
                     [self = shared_from_this()](beast::error_code ec) { self->accepted(ec); });
  }

  // Beast allows one async_write at a time, so a frame is only queued while a write is in flight.
  // After close() or finish(), every frame is ignored.
  void send(std::string_view text, bool droppable) override {
    if (closing_ || gone_) return;
    if (droppable && queuedBytes_ >= kMaxQueued) return;
    queuedBytes_ += text.size();
    queue_.push(text);
    if (!writing_) writeNext();
  }

  // The close frame waits for the queue to drain (writeNext calls closeNow once it is empty), so
  // frames queued before close(), such as an error, still go out first.
  void close() override {
    if (closing_ || gone_) return;
    closing_ = true;
    if (!writing_) closeNow();
  }

 private:
  void accepted(beast::error_code ec) {
    // On failure the hub was never told; inHub_ stays false, so the session ends once this handler
    // lets go of it.
    if (ec) return;  // never reached the hub
    ws_.text(true);
    inHub_ = true;
    // inHub_ is set first so that finish() pairs this open with hub.closed.
    shared_.hub.open(*this, address_, originAllowed_);
    read();
  }

  void read() {
    ws_.async_read(buffer_, [self = shared_from_this()](beast::error_code ec, std::size_t) {
      // Any failure ends the session, including the peer's close, an oversized message or a read
      // cut short by closing the socket.
      if (ec) return self->finish();
      if (self->ws_.got_text()) {
        const auto data = self->buffer_.cdata();
        self->shared_.hub.message(
            *self, std::string_view(static_cast<const char*>(data.data()), data.size()));
      } else {
        self->shared_.hub.message(*self, "");  // a binary frame: a sign of life, nothing more
      }
      // Only after hub.message returns, because the string_view passed to it points into buffer_
      // and is invalid once consumed.
      self->buffer_.consume(self->buffer_.size());
      self->read();
    });
  }

  void writeNext() {
    if (queue_.empty()) {
      writing_ = false;
      if (closing_) closeNow();
      return;
    }
    writing_ = true;
    // The frame being written sits in current_, whose storage stays put while send() pushes, and
    // perhaps grows, the queue during the write.
    queue_.pop(current_);
    ws_.async_write(net::buffer(current_),
                    [self = shared_from_this()](beast::error_code ec, std::size_t) {
                      // Subtracted whether or not the write succeeded; current_ holds exactly the
                      // bytes that send() added.
                      self->queuedBytes_ -= self->current_.size();
                      if (ec) {
                        self->writing_ = false;
                        // The queue is left as it is; the failing read then reaches finish(),
                        // after which send() ignores every frame.
                        return;  // the read side sees the failure too
                      }
                      self->writeNext();
                    });
  }

  void closeNow() {
    ws_.async_close(websocket::close_code::normal, [self = shared_from_this()](beast::error_code) {
      // The read loop ends with the peer's close frame or the handshake time-out.
    });
  }

  void finish() {
    // Read errors and close paths can both arrive here, so gone_ makes it run once.
    if (gone_) return;
    gone_ = true;
    if (inHub_) shared_.hub.closed(*this);
    beast::error_code ec;
    // Closing the TCP socket also cancels the pending read and write.
    ws_.next_layer().close(ec);
  }

  websocket::stream<tcp::socket> ws_;
  Shared& shared_;
  beast::flat_buffer buffer_;
  FrameQueue queue_;
  std::string current_;  // the frame being written
  std::size_t queuedBytes_ = 0;
  std::string address_;
  bool originAllowed_ = false;
  bool writing_ = false, closing_ = false, gone_ = false, inHub_ = false;
};

// One HTTP connection: the room list, or the upgrade to a WebSocket.
class HttpSession : public std::enable_shared_from_this<HttpSession> {
 public:
  HttpSession(tcp::socket socket, Shared& shared) : stream_(std::move(socket)), shared_(shared) {}

  void start() { read(); }

 private:
  void read() {
    // A request_parser handles one message, so each request gets a fresh one. Headers over 8 KiB
    // or bodies over 1 KiB fail the read and stop the connection.
    parser_.emplace();
    parser_->header_limit(8 * 1024);
    parser_->body_limit(1024);
    stream_.expires_after(kHttpTimeout);
    http::async_read(stream_, buffer_, *parser_,
                     [self = shared_from_this()](beast::error_code ec, std::size_t) {
                       if (ec) return self->stop();
                       self->handle(self->parser_->release());
                     });
  }

  void handle(http::request<http::string_body> req) {
    std::string_view target(req.target().data(), req.target().size());
    // Drops any query string: find() gives npos when there is no '?', and substr(0, npos) keeps
    // the whole target, so "/api/rooms?x=1" routes like "/api/rooms".
    target = target.substr(0, target.find('?'));
    if (target == "/ws" && websocket::is_upgrade(req)) {
      // The socket moves into the WsSession; this HttpSession ends once its last handler returns,
      // because nothing else holds it.
      std::make_shared<WsSession>(stream_.release_socket(), shared_)->start(std::move(req));
      return;
    }
    // Held by a shared_ptr and captured in the write handler, because async_write needs the
    // response alive until it completes.
    auto res = std::make_shared<http::response<http::string_body>>(http::status::ok, req.version());
    res->set(http::field::server, "corvexa-relay");
    res->set(http::field::cache_control, "no-store");
    res->set(http::field::access_control_allow_origin, "*");
    res->keep_alive(req.keep_alive());
    // HEAD is routed like GET so that prepare_payload sets the GET body's Content-Length before
    // the body is cleared for HEAD.
    const bool get = req.method() == http::verb::get || req.method() == http::verb::head;
    if (target == "/api/rooms" && get) {
      res->set(http::field::content_type, "application/json");
      res->body() = shared_.hub.roomsJson();
    } else if (target == "/api/rooms" && req.method() == http::verb::options) {
      res->result(http::status::no_content);
      res->set(http::field::access_control_allow_methods, "GET, HEAD, OPTIONS");
    } else if (target == "/api/rooms") {
      res->result(http::status::method_not_allowed);
      res->set(http::field::allow, "GET, HEAD, OPTIONS");
    } else if (target == "/ws") {
      res->result(http::status::upgrade_required);
      res->set(http::field::upgrade, "websocket");
      res->body() = "WebSocket only\n";
    } else {
      res->result(http::status::not_found);
      res->set(http::field::content_type, "text/plain");
      res->body() = "not found\n";
    }
    res->prepare_payload();
    if (req.method() == http::verb::head) res->body().clear();
    http::async_write(stream_, *res,
                      [self = shared_from_this(), res](beast::error_code ec, std::size_t) {
                        // A keep-alive connection loops back to read the next request.
                        if (ec || !res->keep_alive()) return self->stop();
                        self->read();
                      });
  }

  void stop() {
    beast::error_code ec;
    // Errors are ignored: the peer may already be gone.
    stream_.socket().shutdown(tcp::socket::shutdown_both, ec);
    stream_.close();
  }

  beast::tcp_stream stream_;
  Shared& shared_;
  beast::flat_buffer buffer_;
  std::optional<http::request_parser<http::string_body>> parser_;
};

}  // namespace

struct Server::Impl {
  // A concurrency hint of 1 matches the single-threaded, strand-free design of the sessions.
  net::io_context ioc{1};
  tcp::acceptor acceptor{ioc};
  // Members are built in declaration order: hub takes directory and shared takes hub, so these
  // three must stay in this order.
  MemoryDirectory directory;
  Hub hub;
  Shared shared;
  net::steady_timer sweeper{ioc};
  net::signal_set signals{ioc, SIGINT, SIGTERM};
  // One quarter of the silence window, clamped to 20–1000 ms. Example: 15000 ms gives 3750,
  // clamped to 1000; 600 ms gives 150; 40 ms gives 10, raised to 20.
  std::chrono::milliseconds sweepEvery;
  bool stopping = false;

  Impl(const Options& o, HubSettings s)
      : hub(s, directory),
        shared{hub, OriginRule::parse(o.origins)},
        sweepEvery(std::clamp<std::chrono::milliseconds>(
            s.silence / 4, std::chrono::milliseconds(20), std::chrono::milliseconds(1000))) {}

  void accept() {
    // Re-arms after every completion, errors included. Once shutdown has closed the acceptor, the
    // aborted handler sees stopping and ends the loop.
    acceptor.async_accept(ioc, [this](beast::error_code ec, tcp::socket socket) {
      if (stopping) return;
      if (!ec) std::make_shared<HttpSession>(std::move(socket), shared)->start();
      accept();
    });
  }

  void sweep() {
    sweeper.expires_after(sweepEvery);
    sweeper.async_wait([this](beast::error_code ec) {
      // shutdown() cancels the timer, which arrives here as an error.
      if (ec || stopping) return;
      hub.sweep();
      sweep();
    });
  }

  // Shutdown: stop accepting, close every WebSocket, and give the closing handshakes a
  // moment before the loop ends.
  void shutdown() {
    stopping = true;
    beast::error_code ec;
    acceptor.close(ec);
    sweeper.cancel();
    hub.closeAll();
    auto deadline = std::make_shared<net::steady_timer>(ioc);
    auto waited = std::make_shared<int>(0);
    auto check = std::make_shared<std::function<void()>>();
    *check = [this, deadline, waited, check] {
      // Polls every 50 ms. ++*waited only runs while sockets remain, so the 41st check stops the
      // loop after 40 waits, about 2 s, even if sockets linger.
      if (hub.sockets() == 0 || ++*waited > 40) {
        // Makes ioc.run() in run() return.
        ioc.stop();
        *check = nullptr;  // breaks the cycle
        return;
      }
      deadline->expires_after(std::chrono::milliseconds(50));
      // Each wait keeps the function alive through its copy of check, and checks that the cycle
      // has not already been cleared.
      deadline->async_wait([check](beast::error_code) {
        if (*check) (*check)();
      });
    };
    (*check)();
  }
};

Server::Server(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
// Defined here because Impl is incomplete in the header, and unique_ptr needs it complete to
// delete it.
Server::~Server() = default;

std::unique_ptr<Server> Server::listen(const Options& o, std::string& error) {
  HubSettings s;
  s.maxRooms = static_cast<std::size_t>(o.maxRooms);
  s.maxSockets = static_cast<std::size_t>(o.maxSockets);
  s.silence = std::chrono::milliseconds(o.silenceMs);
  s.rates.helloPerSecond = static_cast<double>(o.helloRate);
  // Six seconds' worth of hellos, at least 12. Example: a rate of 2 gives 12, and 5 gives 30.
  s.rates.helloBurst = std::max(12.0, 6.0 * static_cast<double>(o.helloRate));
  // Built before the checks below; if they fail, the Impl is destroyed with the returned null.
  auto impl = std::make_unique<Impl>(o, s);
  beast::error_code ec;
  const auto address = net::ip::make_address(o.host, ec);
  if (ec) {
    error = "--host " + o.host + ": not an IP address";
    return nullptr;
  }
  const tcp::endpoint at(address, static_cast<unsigned short>(o.port));
  impl->acceptor.open(at.protocol(), ec);
#ifndef _WIN32  // on Windows the option would let another program share the port
  // Lets a restarted relay bind while the old connections still sit in TIME_WAIT.
  if (!ec) impl->acceptor.set_option(net::socket_base::reuse_address(true), ec);
#endif
  if (!ec) impl->acceptor.bind(at, ec);
  if (!ec) impl->acceptor.listen(net::socket_base::max_listen_connections, ec);
  if (ec) {
    error = "listen on " + o.host + ":" + std::to_string(o.port) + ": " + ec.message();
    return nullptr;
  }
  // Not make_unique, which could not reach the private constructor.
  return std::unique_ptr<Server>(new Server(std::move(impl)));
}

std::string Server::address() const {
  // The endpoint actually bound, so port 0 reports the port the system chose. IPv6 gets brackets,
  // e.g. "[::1]:47840".
  const auto at = impl_->acceptor.local_endpoint();
  const std::string host =
      at.address().is_v6() ? "[" + at.address().to_string() + "]" : at.address().to_string();
  return host + ":" + std::to_string(at.port());
}

void Server::run() {
  Impl& m = *impl_;
  // Registered before the loop runs; the handler gets an error only if the wait is cancelled, and
  // then nothing happens.
  m.signals.async_wait([&m](beast::error_code ec, int) {
    if (!ec) m.shutdown();
  });
  m.accept();
  m.sweep();
  // Blocks until shutdown() calls ioc.stop().
  m.ioc.run();
}

}  // namespace corvexa::relay
