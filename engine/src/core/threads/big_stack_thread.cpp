/*
 * Runs work on a freshly created pthread and blocks until it ends, so the job record can live on
 * the caller's stack. An exception is caught on the new thread, carried in that record and
 * rethrown after the join. A separate query reads the low end of the calling thread's own stack.
 */
#include "kiv/engine/core/threads/big_stack_thread.h"

#include <pthread.h>

#include <exception>
#include <string>

namespace kiv {

namespace {

struct ThreadJob {
  const std::function<void()>* work;
  std::string name;
  std::exception_ptr failure;
};

void* run_job(void* arg) {
  auto* job = static_cast<ThreadJob*>(arg);
  if (!job->name.empty()) pthread_setname_np(pthread_self(), job->name.substr(0, 15).c_str());
  try {
    (*job->work)();
  } catch (...) {
    // An exception leaving a thread's start function would end the process, so it is parked for
    // the joining side.
    job->failure = std::current_exception();
  }
  return nullptr;
}

}  // namespace

bool run_with_stack(size_t stack_bytes, const std::function<void()>& work, const char* name) {
  pthread_attr_t attr;
  if (pthread_attr_init(&attr) != 0) return false;
  ThreadJob job{&work, name ? name : "", nullptr};
  pthread_t thread;
  bool started = pthread_attr_setstacksize(&attr, stack_bytes) == 0 &&
                 pthread_create(&thread, &attr, run_job, &job) == 0;
  pthread_attr_destroy(&attr);
  if (!started) return false;
  pthread_join(thread, nullptr);
  if (job.failure) std::rethrow_exception(job.failure);
  return true;
}

uintptr_t thread_stack_floor() {
  pthread_attr_t attr;
  if (pthread_getattr_np(pthread_self(), &attr) != 0) return 0;
  void* base = nullptr;
  size_t size = 0;
  int rc = pthread_attr_getstack(&attr, &base, &size);
  pthread_attr_destroy(&attr);
  return rc == 0 ? reinterpret_cast<uintptr_t>(base) : 0;
}

}  // namespace kiv
