#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "kiv/engine/model/cancel_mark.h"

namespace kiv {

// The newest asynchronous evaluation request of each scope. A new request raises the cancel mark
// of the one before it (queued or running), so that only the newest of a sheet is evaluated to
// the end; requests of different scopes (the two panes) leave each other alone.
class LatestRequests {
 public:
  // The mark of a new request of `scope`, after raising the mark of the request it supersedes.
  std::shared_ptr<CancelMark> supersede(const std::string& scope);
  // Forgets a finished request, unless a newer one of its scope has taken its place.
  void finished(const std::string& scope, const std::shared_ptr<CancelMark>& mark);
  // Cancels every request, queued or running: the engine is shutting down and its worker must not
  // finish a long evaluation whose answer nobody will read.
  void cancel_all();

 private:
  std::mutex mutex_;
  std::map<std::string, std::shared_ptr<CancelMark>> newest_;
};

}  // namespace kiv
