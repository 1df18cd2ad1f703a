#pragma once

#include <cstddef>
#include <functional>
#include <mutex>
#include <optional>
#include <type_traits>
#include <utility>

#include "kiv/engine/model/engine_panic.h"

namespace kiv {

// Evaluation recurses once per nested node and per user-function call: sheet evaluations run on a
// thread with this much stack.
inline constexpr size_t kEvalThreadStackBytes = 64 * 1024 * 1024;
inline constexpr const char* kEvalThreadName = "kiv-eval";

// Runs `work` on a "kiv-eval" thread with the large stack and waits for it; an exception thrown
// there is thrown again here. The long-lived evaluation thread serves it when free, else a thread
// started for this request. False, without running `work`, when no thread can be started.
bool run_on_eval_thread(const std::function<void()>& work);

// Runs one evaluation job on the large-stack thread and returns its result; when no thread can be
// started (or it produced nothing) the job runs on the calling thread instead, with the same
// result. The job is handed over through a slot, so it runs exactly once.
template <class Job>
std::invoke_result_t<Job&> run_with_large_stack(Job job) {
  using Output = std::invoke_result_t<Job&>;
  std::mutex slot_lock;
  std::optional<Job> slot(std::move(job));
  auto take_job = [&] {
    std::lock_guard<std::mutex> guard(slot_lock);
    return std::exchange(slot, std::nullopt);
  };
  std::optional<Output> produced;
  run_on_eval_thread([&] {
    if (std::optional<Job> taken = take_job()) produced.emplace((*taken)());
  });
  if (produced) return std::move(*produced);
  std::optional<Job> taken = take_job();
  if (!taken) throw EnginePanic("the evaluation job was taken but produced nothing");
  return (*taken)();
}

}  // namespace kiv
