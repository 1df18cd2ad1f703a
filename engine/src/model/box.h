#pragma once

#include <memory>
#include <optional>
#include <utility>

namespace kiv {

// An owning pointer with value semantics: copying a Box copies the pointee. A Box may be empty,
// which is how trees spell an absent optional child.
template <class T>
class Box {
 public:
  Box() = default;
  Box(std::nullptr_t) {}
  Box(std::nullopt_t) {}
  explicit Box(T value) : ptr_(std::make_unique<T>(std::move(value))) {}
  explicit Box(std::unique_ptr<T> ptr) : ptr_(std::move(ptr)) {}

  Box(const Box& other) : ptr_(other.ptr_ ? std::make_unique<T>(*other.ptr_) : nullptr) {}
  Box(Box&&) noexcept = default;
  Box& operator=(const Box& other) {
    if (this != &other) ptr_ = other.ptr_ ? std::make_unique<T>(*other.ptr_) : nullptr;
    return *this;
  }
  Box& operator=(Box&&) noexcept = default;
  ~Box() = default;

  // Read and filled as an optional: a large field that few records fill is boxed, so that every
  // record stays small.
  Box& operator=(T value) {
    ptr_ = std::make_unique<T>(std::move(value));
    return *this;
  }
  Box& operator=(std::optional<T> value) {
    ptr_ = value ? std::make_unique<T>(std::move(*value)) : nullptr;
    return *this;
  }
  Box& operator=(std::nullopt_t) {
    ptr_.reset();
    return *this;
  }
  void reset() { ptr_.reset(); }
  template <class U>
  T value_or(U&& fallback) const {
    return ptr_ ? *ptr_ : static_cast<T>(std::forward<U>(fallback));
  }

  explicit operator bool() const { return ptr_ != nullptr; }
  bool has_value() const { return ptr_ != nullptr; }

  T& operator*() { return *ptr_; }
  const T& operator*() const { return *ptr_; }
  T* operator->() { return ptr_.get(); }
  const T* operator->() const { return ptr_.get(); }
  T* get() { return ptr_.get(); }
  const T* get() const { return ptr_.get(); }

  std::unique_ptr<T> release_unique() { return std::move(ptr_); }

 private:
  std::unique_ptr<T> ptr_;
};

template <class T, class... Args>
Box<T> make_box(Args&&... args) {
  return Box<T>(std::make_unique<T>(std::forward<Args>(args)...));
}

}  // namespace kiv
