#pragma once

#include <concepts>
#include <optional>
#include <type_traits>
#include <utility>

namespace kiv::wire {

// An optional value held on the heap, for the attachments a record rarely carries: a list of
// thousands of such records stays small while each keeps the optional's interface. Copies are
// deep; on the wire it is an optional (a presence byte, then the value).
template <class T>
class Boxed {
 public:
  constexpr Boxed() = default;
  constexpr Boxed(std::nullopt_t) {}                   // NOLINT: as an optional
  Boxed(T value) : value_(new T(std::move(value))) {}  // NOLINT: as an optional
  Boxed(std::optional<T> value) : value_(value ? new T(std::move(*value)) : nullptr) {}  // NOLINT
  Boxed(const Boxed& other) : value_(other.value_ ? new T(*other.value_) : nullptr) {}
  constexpr Boxed(Boxed&& other) noexcept : value_(std::exchange(other.value_, nullptr)) {}
  constexpr ~Boxed() { delete value_; }

  Boxed& operator=(const Boxed& other) {
    if (this != &other) *this = Boxed(other);
    return *this;
  }
  Boxed& operator=(Boxed&& other) noexcept {
    std::swap(value_, other.value_);
    other.reset();
    return *this;
  }
  Boxed& operator=(std::nullopt_t) {
    reset();
    return *this;
  }
  Boxed& operator=(T value) {
    if (value_) {
      *value_ = std::move(value);
    } else {
      value_ = new T(std::move(value));
    }
    return *this;
  }

  template <class... Args>
  T& emplace(Args&&... args) {
    reset();
    value_ = new T(std::forward<Args>(args)...);
    return *value_;
  }
  void reset() {
    delete value_;
    value_ = nullptr;
  }

  constexpr bool has_value() const { return value_ != nullptr; }
  constexpr explicit operator bool() const { return value_ != nullptr; }
  T& operator*() { return *value_; }
  const T& operator*() const { return *value_; }
  T* operator->() { return value_; }
  const T* operator->() const { return value_; }
  T& value() {
    if (!value_) throw std::bad_optional_access();
    return *value_;
  }
  const T& value() const {
    if (!value_) throw std::bad_optional_access();
    return *value_;
  }
  template <class U>
  T value_or(U&& fallback) const {
    return value_ ? *value_ : static_cast<T>(std::forward<U>(fallback));
  }
  std::optional<T> optional() const { return value_ ? std::optional<T>(*value_) : std::nullopt; }

  friend bool operator==(const Boxed& a, const Boxed& b) {
    return a.has_value() == b.has_value() && (!a.has_value() || *a == *b);
  }
  friend bool operator==(const Boxed& a, std::nullopt_t) { return !a.has_value(); }
  friend bool operator==(const Boxed& a, const std::optional<T>& b) {
    return a.has_value() == b.has_value() && (!a.has_value() || *a == *b);
  }
  // As an optional compares with a value: equal when it holds an equal one.
  template <class U>
  requires(!std::is_same_v<std::remove_cvref_t<U>, Boxed> &&
           !std::is_same_v<std::remove_cvref_t<U>, std::optional<T>> &&
           !std::is_same_v<std::remove_cvref_t<U>, std::nullopt_t> &&
           std::equality_comparable_with<T, U>) friend bool
  operator==(const Boxed& a, const U& b) {
    return a.has_value() && *a == b;
  }

 private:
  T* value_ = nullptr;
};

}  // namespace kiv::wire
