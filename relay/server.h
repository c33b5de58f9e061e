#pragma once
// The relay's network side: one listener serving "GET /api/rooms" and the WebSocket at "/ws",
// on one thread. The WebSocket library stays behind this header.
#include <memory>
#include <string>

#include "hub.h"
#include "options.h"

namespace corvexa::relay {

class Server {
 public:
  // Binds host:port (port 0: a free one). The error says what failed.
  static std::unique_ptr<Server> listen(const Options& options, std::string& error);
  ~Server();

  std::string address() const;  // "host:port" really held
  // Serves until SIGINT or SIGTERM, then closes every socket and returns.
  void run();

 private:
  struct Impl;
  explicit Server(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace corvexa::relay
