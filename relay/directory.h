#pragma once
// The room directory: which codes are held, and the open rooms the list shows. The hub keeps
// its rooms' sockets itself; the directory holds only what several relays would have to share
// (see relay/README.md: a directory in a shared store, with guests routed by code).
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "rates.h"

namespace corvexa::relay {

struct RoomEntry {
  std::string code;
  std::string hostNick;
  int players = 1;
  std::int64_t build = 1;
  bool pub = false;
  Clock::time_point created;
};

class RoomDirectory {
 public:
  virtual ~RoomDirectory() = default;
  // Holds the code for a new room; false when a room already holds it.
  virtual bool claim(const RoomEntry& room) = 0;
  // New player count of a held room.
  virtual void setPlayers(const std::string& code, int players) = 0;
  virtual void release(const std::string& code) = 0;
  // Open rooms with a free place, newest first, at most `limit`.
  virtual std::vector<RoomEntry> listOpen(std::size_t limit) const = 0;
  virtual std::size_t size() const = 0;
};

// The directory of one relay, in memory.
class MemoryDirectory : public RoomDirectory {
 public:
  bool claim(const RoomEntry& room) override;
  void setPlayers(const std::string& code, int players) override;
  void release(const std::string& code) override;
  std::vector<RoomEntry> listOpen(std::size_t limit) const override;
  std::size_t size() const override { return rooms_.size(); }

 private:
  std::map<std::string, RoomEntry> rooms_;
};

}  // namespace corvexa::relay
