#pragma once
// The cancellable context of background work. Start-up cancels it when the process
// ends: waits return at once and in-flight HTTP requests abort.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace corvexa {

class Context {
 public:
  void cancel() {
    {
      std::lock_guard<std::mutex> lock(mu_);
      cancelled_.store(true);
    }
    cv_.notify_all();
  }

  bool cancelled() const { return cancelled_.load(); }

  // Waits for d; false when the context was or became cancelled.
  template <class Rep, class Period>
  bool sleepFor(std::chrono::duration<Rep, Period> d) const {
    std::unique_lock<std::mutex> lock(mu_);
    return !cv_.wait_for(lock, d, [this] { return cancelled_.load(); });
  }

 private:
  mutable std::mutex mu_;
  mutable std::condition_variable cv_;
  std::atomic<bool> cancelled_{false};
};

}  // namespace corvexa
