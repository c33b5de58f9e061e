#pragma once
// Rate limits: a token bucket, and the per-address buckets of "hello" and unknown codes.
#include <algorithm>
#include <chrono>
#include <iterator>
#include <string>
#include <unordered_map>

namespace corvexa::relay {

using Clock = std::chrono::steady_clock;

// Holds up to `burst` tokens and gains `perSecond` a second; take() spends one.
class TokenBucket {
 public:
  TokenBucket(double burst, double perSecond, Clock::time_point now)
      : burst_(burst), rate_(perSecond), tokens_(burst), at_(now) {}

  bool take(Clock::time_point now) {
    refill(now);
    if (tokens_ < 1) return false;
    tokens_ -= 1;
    return true;
  }
  bool full(Clock::time_point now) {
    refill(now);
    return tokens_ >= burst_;
  }

 private:
  void refill(Clock::time_point now) {
    const double s = std::chrono::duration<double>(now - at_).count();
    if (s > 0) tokens_ = std::min(burst_, tokens_ + s * rate_);
    at_ = std::max(at_, now);
  }
  double burst_, rate_, tokens_;
  Clock::time_point at_;
};

struct RateSettings {
  double helloBurst = 12, helloPerSecond = 2;         // hellos per address
  double nocodeBurst = 6, nocodePerSecond = 0.1;      // unknown codes per address
  double messageBurst = 240, messagePerSecond = 120;  // frames per socket
};

// Buckets by remote address; addresses whose buckets are full again are forgotten.
class AddressRates {
 public:
  explicit AddressRates(const RateSettings& s) : s_(s) {}

  bool hello(const std::string& address, Clock::time_point now) {
    return at(address, now).hello.take(now);
  }
  bool nocode(const std::string& address, Clock::time_point now) {
    return at(address, now).nocode.take(now);
  }
  void prune(Clock::time_point now) {
    for (auto it = map_.begin(); it != map_.end();)
      it = it->second.hello.full(now) && it->second.nocode.full(now) ? map_.erase(it)
                                                                     : std::next(it);
  }
  std::size_t size() const { return map_.size(); }

 private:
  struct Buckets {
    TokenBucket hello, nocode;
  };
  Buckets& at(const std::string& address, Clock::time_point now) {
    auto it = map_.find(address);
    if (it == map_.end())
      it = map_.emplace(address, Buckets{{s_.helloBurst, s_.helloPerSecond, now},
                                         {s_.nocodeBurst, s_.nocodePerSecond, now}})
               .first;
    return it->second;
  }
  RateSettings s_;
  std::unordered_map<std::string, Buckets> map_;
};

}  // namespace corvexa::relay
