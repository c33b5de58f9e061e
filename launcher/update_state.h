#pragma once
// The update state: the update service's published progress, read by the local server
// ("/__update") and changed only under its own lock; plus the check trigger behind "/__check".
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace corvexa {

struct updateSnapshot {
  std::string State = "idle";  // idle, checking, downloading, uptodate, error
  std::string Error;           // last failed check
  std::int64_t CurrentVersion = 0;
  bool ContentReady = false;
  std::int64_t ContentVersion = 0;
  std::string ContentName;
  std::vector<std::string> Notes;
  bool LauncherReady = false;
  std::int64_t LauncherVersion = 0;
  double Progress = 0;
  std::int64_t Checked = 0;  // whole Unix seconds
};

// One JSON object, keys in the fixed order; empty "error", "contentName" and "notes" left out.
std::string snapshotJson(const updateSnapshot& s);

class updateState {
 public:
  explicit updateState(std::int64_t currentVersion);

  updateSnapshot snapshot() const;
  void set(const std::function<void(updateSnapshot&)>& change);
  // The page loaded a pending release.
  void promoted(std::int64_t version);

  // Installed once at start-up; runs one check.
  void setTrigger(std::function<void()> trigger);
  std::shared_ptr<const std::function<void()>> trigger() const { return trigger_.load(); }

 private:
  mutable std::mutex mu_;
  updateSnapshot s_;
  std::atomic<std::shared_ptr<const std::function<void()>>> trigger_;
};

}  // namespace corvexa
