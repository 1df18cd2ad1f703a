#pragma once

#include <memory>
#include <type_traits>
#include <utility>

namespace kiv {

// What a request leaves behind that its caller need not wait for: parsed lines pushed out of a
// cache, the memo an evaluation replaced. On a long-lived worker thread it is released after the
// caller has its answer, while the caller reads it; on any other thread, at once.
class LeftBehind {
 public:
  virtual ~LeftBehind() = default;
};

// Whether the calling thread releases what is left behind after its answer.
bool releases_after_answer();

// Keeps `garbage` until the calling thread has answered (see above).
void leave_behind(std::unique_ptr<LeftBehind> garbage);

template <class T>
void release_after_answer(T&& garbage) {
  static_assert(!std::is_lvalue_reference_v<T>, "pass what is left behind by value");
  if (!releases_after_answer()) return;  // released here, when `garbage` goes out of scope
  struct Held final : LeftBehind {
    explicit Held(T&& held) : value(std::move(held)) {}
    std::remove_cvref_t<T> value;
  };
  leave_behind(std::make_unique<Held>(std::move(garbage)));
}

// For the worker: from now on the calling thread keeps what requests leave behind...
void begin_releasing_after_answer();
// ...and releases it here, once the caller is answered.
void release_left_behind();

}  // namespace kiv
