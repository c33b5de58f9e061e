#pragma once
// The local HTTP/1.1 server (keep-alive, concurrent connections, several threads) on a
// loopback listener, and the identity probe of another launcher. The HTTP library stays
// behind this header.
#include <chrono>
#include <memory>

#include "error.h"
#include "routes.h"

namespace corvexa {

class HttpServer {
 public:
  // Listens on 127.0.0.1 at port (0: the system picks one). Never on all interfaces.
  static Result<std::unique_ptr<HttpServer>> listen(int port);
  ~HttpServer();

  int port() const;  // the port really held
  // Serves with the handler on threads of its own; returns at once. No time-outs.
  void start(Handler handler, unsigned threads = 0);
  // Stops accepting and serving, and joins the threads.
  void stop();

 private:
  struct Impl;
  explicit HttpServer(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

// Is the loopback port held by another launcher? GET "/__corvexa" within the time-out;
// true exactly when the first 64 bytes of the body are the identity answer.
bool ours(int port, std::chrono::milliseconds timeout = std::chrono::milliseconds(1500));

}  // namespace corvexa
