/*
 * Keeps a list of garbage per thread, so no lock is needed: once a thread opts in, pieces pile up
 * until it releases them; elsewhere each dies as the call ends.
 */
#include "kiv/engine/core/threads/after_answer.h"

#include <vector>

namespace kiv {
namespace {

struct Kept {
  bool deferring = false;
  std::vector<std::unique_ptr<LeftBehind>> garbage;
};

thread_local Kept kept;

}  // namespace

bool releases_after_answer() {
  return kept.deferring;
}

void leave_behind(std::unique_ptr<LeftBehind> garbage) {
  if (kept.deferring) kept.garbage.push_back(std::move(garbage));
}

void begin_releasing_after_answer() {
  kept.deferring = true;
}

void release_left_behind() {
  for (auto& garbage : kept.garbage) garbage.reset();
  kept.garbage.clear();
}

}  // namespace kiv
