#include "update_state.h"

#include <nlohmann/json.hpp>

namespace corvexa {

std::string snapshotJson(const updateSnapshot& s) {
  nlohmann::ordered_json j;
  j["state"] = s.State;
  if (!s.Error.empty()) j["error"] = s.Error;
  j["currentVersion"] = s.CurrentVersion;
  j["contentReady"] = s.ContentReady;
  j["contentVersion"] = s.ContentVersion;
  if (!s.ContentName.empty()) j["contentName"] = s.ContentName;
  if (!s.Notes.empty()) j["notes"] = s.Notes;
  j["launcherReady"] = s.LauncherReady;
  j["launcherVersion"] = s.LauncherVersion;
  j["progress"] = s.Progress;
  j["checked"] = s.Checked;
  // Texts from a release are valid UTF-8 (the manifest parser checks it); replace rather
  // than throw should anything else slip in.
  return j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

updateState::updateState(std::int64_t currentVersion) { s_.CurrentVersion = currentVersion; }

updateSnapshot updateState::snapshot() const {
  std::lock_guard<std::mutex> lock(mu_);
  return s_;
}

void updateState::set(const std::function<void(updateSnapshot&)>& change) {
  std::lock_guard<std::mutex> lock(mu_);
  change(s_);
}

void updateState::promoted(std::int64_t version) {
  set([version](updateSnapshot& s) {
    s.CurrentVersion = version;
    s.ContentReady = false;
  });
}

void updateState::setTrigger(std::function<void()> trigger) {
  trigger_.store(std::make_shared<const std::function<void()>>(std::move(trigger)));
}

}  // namespace corvexa
