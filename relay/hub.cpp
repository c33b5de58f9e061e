#include "hub.h"

#include <nlohmann/json.hpp>

#include "members.h"
#include "nick.h"

namespace corvexa::relay {
namespace {

using json = nlohmann::json;

std::string frame(const json& j) { return j.dump(-1, ' ', false, json::error_handler_t::replace); }

bool validCode(const json& v) {
  if (!v.is_string()) return false;
  const auto& s = v.get_ref<const std::string&>();
  return s.size() == 4 &&
         std::all_of(s.begin(), s.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
}

}  // namespace

struct Hub::Peer {
  Link* link;
  std::string address;
  std::string id;  // empty until welcomed
  std::string nick;
  std::string presence;  // latest "v", as JSON text; empty until the first
  Room* room = nullptr;
  bool refused = false;
  Clock::time_point lastRx;
  TokenBucket frames;
};

struct Hub::Room {
  RoomEntry entry;
  Peer* host = nullptr;
  Peer* guest = nullptr;
};

Hub::Hub(HubSettings settings, RoomDirectory& directory)
    : s_(std::move(settings)), directory_(directory), addresses_(s_.rates) {}

Hub::~Hub() = default;

std::string Hub::newId() {
  // Unique for the life of the process; a string, as the page keys its maps by it.
  static constexpr char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
  std::string s;
  for (std::uint64_t n = ++nextId_; n; n /= 36) s.insert(s.begin(), kDigits[n % 36]);
  return "p" + s;
}

void Hub::open(Link& link, const std::string& address, bool originAllowed) {
  const auto now = Clock::now();
  auto peer = std::make_unique<Peer>(
      Peer{&link,
           address,
           {},
           {},
           {},
           nullptr,
           false,
           now,
           TokenBucket(s_.rates.messageBurst, s_.rates.messagePerSecond, now)});
  Peer& p = *peer;
  const bool full = peers_.size() >= s_.maxSockets;
  peers_.emplace(&link, std::move(peer));
  if (!originAllowed)
    refuse(p, "origin");
  else if (full)
    refuse(p, "busy");
}

void Hub::refuse(Peer& p, std::string_view reason) {
  if (p.refused) return;
  p.refused = true;
  detach(p);
  p.link->send(frame({{"t", "err"}, {"c", reason}}));
  p.link->close();
}

void Hub::message(Link& link, std::string_view text) {
  auto it = peers_.find(&link);
  if (it == peers_.end()) return;
  Peer& p = *it->second;
  if (p.refused) return;
  const auto now = Clock::now();
  p.lastRx = now;
  if (p.id.empty()) return hello(p, text);
  if (!p.frames.take(now)) return refuse(p, "rate");

  // Forwarding: the text is checked well-formed, and the raw values of "v", "k" and "d" are
  // copied into a frame stamped with the sender's id; nothing else of it is read.
  FrameMembers m;
  if (!readMembers(text, m)) return;  // ignored, but a sign of life
  const std::string_view type = m.type();
  if (type == "h") return p.link->send(R"({"t":"h"})");
  if (type != "p" && type != "e") return;
  Peer* other = p.room ? (p.room->host == &p ? p.room->guest : p.room->host) : nullptr;
  if (type == "p") {
    const std::string_view v = m.get(Member::v).empty() ? "null" : m.get(Member::v);
    if (other) {
      out_.assign(R"({"t":"p","id":")").append(p.id).append(R"(","v":)").append(v).append("}");
      other->link->send(out_);
    }
    p.presence.assign(v);
    return;
  }
  if (!other) return;
  const std::string_view k = m.get(Member::k), d = m.get(Member::d);
  if (k.empty() || k.front() != '"') return;  // "k" must be a string
  out_.assign(R"({"t":"e","id":")").append(p.id).append(R"(","k":)").append(k);
  out_.append(R"(,"d":)").append(d.empty() ? "null" : d).append("}");
  other->link->send(out_, true);
}

void Hub::hello(Peer& p, std::string_view text) {
  const auto now = Clock::now();
  json j = json::parse(text, nullptr, false);
  if (!j.is_object() || j.value("t", json()) != "hello") return refuse(p, "bad");
  if (!addresses_.hello(p.address, now)) return refuse(p, "rate");
  const json v = j.value("v", json());
  if (!v.is_number()) return refuse(p, "bad");
  if (!v.is_number_integer() || v.get<std::int64_t>() != 1) return refuse(p, "version");
  const json room = j.value("room", json()), host = j.value("host", json()),
             nick = j.value("nick", json()), pub = j.value("pub", json(false)),
             build = j.value("build", json());
  if (!validCode(room) || !host.is_boolean() || !nick.is_string() || !pub.is_boolean() ||
      !build.is_number_integer())
    return refuse(p, "bad");
  const std::string code = room.get<std::string>();
  const std::int64_t b = build.get<std::int64_t>();
  p.nick = cleanNick(nick.get_ref<const std::string&>());

  if (host.get<bool>()) {
    if (rooms_.count(code)) return refuse(p, "taken");
    if (rooms_.size() >= s_.maxRooms) return refuse(p, "busy");
    RoomEntry entry{code, p.nick, 1, b, pub.get<bool>(), now};
    if (!directory_.claim(entry)) return refuse(p, "taken");
    auto r = std::make_unique<Room>(Room{entry, &p, nullptr});
    p.room = r.get();
    rooms_.emplace(code, std::move(r));
    p.id = newId();
    p.link->send(frame({{"t", "welcome"}, {"id", p.id}, {"peers", json::array()}}));
    return;
  }
  auto it = rooms_.find(code);
  if (it == rooms_.end()) return refuse(p, addresses_.nocode(p.address, now) ? "nocode" : "rate");
  Room& r = *it->second;
  if (r.guest) return refuse(p, "full");
  if (r.entry.build != b) return refuse(p, "version");
  p.id = newId();
  p.room = &r;
  r.guest = &p;
  r.entry.players = 2;
  directory_.setPlayers(code, 2);
  Peer& h = *r.host;
  h.link->send(frame({{"t", "join"}, {"id", p.id}, {"nick", p.nick}}));
  json peer = {{"id", h.id}, {"nick", h.nick}, {"v", nullptr}};
  if (!h.presence.empty()) peer["v"] = json::parse(h.presence, nullptr, false);
  p.link->send(frame({{"t", "welcome"}, {"id", p.id}, {"peers", json::array({peer})}}));
}

void Hub::detach(Peer& p) {
  Room* r = p.room;
  if (!r) return;
  p.room = nullptr;
  const auto leave = frame({{"t", "leave"}, {"id", p.id}});
  if (r->host == &p) {
    // The host leaves: the room ends, and the guest is told and let go.
    if (Peer* g = r->guest) {
      g->room = nullptr;
      g->link->send(leave);
      g->link->send(frame({{"t", "close"}}));
      g->link->close();
      g->refused = true;  // nothing more is read from it
    }
    directory_.release(r->entry.code);
    rooms_.erase(r->entry.code);
    return;
  }
  r->guest = nullptr;
  r->entry.players = 1;
  directory_.setPlayers(r->entry.code, 1);  // listed again when open
  r->host->link->send(leave);
}

void Hub::closed(Link& link) {
  auto it = peers_.find(&link);
  if (it == peers_.end()) return;
  detach(*it->second);
  peers_.erase(it);
}

void Hub::sweep() {
  const auto now = Clock::now();
  for (auto& [link, p] : peers_) {
    if (p->refused || now - p->lastRx < s_.silence) continue;
    p->refused = true;
    detach(*p);
    p->link->close();
  }
  addresses_.prune(now);
}

void Hub::closeAll() {
  for (auto& [link, p] : peers_) {
    if (!p->refused) detach(*p);
    p->refused = true;
    p->link->close();
  }
}

std::string Hub::roomsJson() const {
  const auto now = Clock::now();
  json list = json::array();
  for (const RoomEntry& r : directory_.listOpen(s_.listLimit)) {
    const auto age = std::chrono::duration_cast<std::chrono::seconds>(now - r.created).count();
    list.push_back({{"code", r.code},
                    {"host", r.hostNick},
                    {"players", r.players},
                    {"max", 2},
                    {"age", age},
                    {"build", r.build}});
  }
  return list.dump(-1, ' ', false, json::error_handler_t::replace);
}

}  // namespace corvexa::relay
