/*
 * Keeps one shared cancel mark per scope under a mutex, and tells the requests of a scope apart by
 * the mark's address.
 */
#include "kiv/engine/bridge/latest_requests.h"

namespace kiv {

std::shared_ptr<CancelMark> LatestRequests::supersede(const std::string& scope) {
  auto mark = std::make_shared<CancelMark>();
  std::lock_guard hold(mutex_);
  // A scope without an entry gets a null one here, hence the test before raising.
  std::shared_ptr<CancelMark>& newest = newest_[scope];
  if (newest) newest->raise();
  newest = mark;
  return mark;
}

void LatestRequests::finished(const std::string& scope, const std::shared_ptr<CancelMark>& mark) {
  std::lock_guard hold(mutex_);
  auto found = newest_.find(scope);
  if (found != newest_.end() && found->second == mark) newest_.erase(found);
}

void LatestRequests::cancel_all() {
  std::lock_guard hold(mutex_);
  for (auto& [scope, mark] : newest_) mark->raise();
}

}  // namespace kiv
