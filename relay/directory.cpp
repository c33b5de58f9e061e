#include "directory.h"

#include <algorithm>

namespace corvexa::relay {

bool MemoryDirectory::claim(const RoomEntry& room) {
  return rooms_.emplace(room.code, room).second;
}

void MemoryDirectory::setPlayers(const std::string& code, int players) {
  if (auto it = rooms_.find(code); it != rooms_.end()) it->second.players = players;
}

void MemoryDirectory::release(const std::string& code) { rooms_.erase(code); }

std::vector<RoomEntry> MemoryDirectory::listOpen(std::size_t limit) const {
  std::vector<RoomEntry> open;
  for (const auto& [code, room] : rooms_)
    if (room.pub && room.players < 2) open.push_back(room);
  const std::size_t n = std::min(limit, open.size());
  std::partial_sort(open.begin(), open.begin() + static_cast<std::ptrdiff_t>(n), open.end(),
                    [](const RoomEntry& a, const RoomEntry& b) { return a.created > b.created; });
  open.resize(n);
  return open;
}

}  // namespace corvexa::relay
