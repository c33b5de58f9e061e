#pragma once
// The relay's rules, apart from the network: rooms of two by code, the "hello" checks and
// refusals, forwarding, presence kept for late joiners, silence and rate limits, and the
// open-room list. The server (server.cpp) turns each WebSocket into a Link and reports its
// frames; everything runs on one thread.
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "directory.h"
#include "rates.h"

namespace corvexa::relay {

// One WebSocket as the hub sees it.
class Link {
 public:
  virtual ~Link() = default;
  // Queues a copy of a text frame (`text` is only valid during the call). A droppable frame (a
  // forwarded event) is dropped while the socket already has too much waiting.
  virtual void send(std::string_view text, bool droppable = false) = 0;
  // Closes after the frames already queued.
  virtual void close() = 0;
};

struct HubSettings {
  std::size_t maxRooms = 5000;
  std::size_t maxSockets = 12000;
  std::chrono::milliseconds silence{15000};  // a socket silent this long is dropped
  RateSettings rates;
  std::size_t listLimit = 100;
};

class Hub {
 public:
  Hub(HubSettings settings, RoomDirectory& directory);
  ~Hub();

  // A new socket from `address`; refusal reasons go out as "err" and close it.
  void open(Link& link, const std::string& address, bool originAllowed);
  void message(Link& link, std::string_view text);
  // The socket is gone; the link is never used again.
  void closed(Link& link);
  // Drops silent sockets and forgets idle addresses; call about every second.
  void sweep();
  // Closes every socket (shutdown).
  void closeAll();

  std::string roomsJson() const;  // the open-room list
  std::size_t sockets() const { return peers_.size(); }
  std::size_t rooms() const { return rooms_.size(); }

 private:
  struct Peer;
  struct Room;
  void hello(Peer& p, std::string_view text);
  void refuse(Peer& p, std::string_view reason);
  void detach(Peer& p);  // leaves its room, telling the other peer
  std::string newId();

  HubSettings s_;
  RoomDirectory& directory_;
  AddressRates addresses_;
  std::unordered_map<Link*, std::unique_ptr<Peer>> peers_;
  std::unordered_map<std::string, std::unique_ptr<Room>> rooms_;
  std::uint64_t nextId_ = 0;
  std::string out_;  // the frame being forwarded, its buffer kept from one message to the next
};

}  // namespace corvexa::relay
