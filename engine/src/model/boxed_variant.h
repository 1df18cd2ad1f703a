#pragma once

#include <type_traits>
#include <utility>
#include <variant>

#include "kiv/engine/model/box.h"

namespace kiv {

// Reading a variant that keeps some of its alternatives in a Box, by the payload type: a large,
// rarely made alternative boxed keeps the whole variant small, and readers name the payload, not
// how it is held. A boxed alternative of such a variant is never empty (a moved-from one excepted).

template <class T, class Variant>
struct IsAlternative;
template <class T, class... Kinds>
struct IsAlternative<T, std::variant<Kinds...>> : std::bool_constant<(std::is_same_v<T, Kinds> || ...)> {};

// Whether the variant holds payload `T` boxed, and how it holds it.
template <class T, class Variant>
inline constexpr bool kHeldBoxed = IsAlternative<Box<T>, Variant>::value;
template <class T, class Variant>
using HeldAs = std::conditional_t<kHeldBoxed<T, Variant>, Box<T>, T>;

template <class T, class Variant>
bool holds_payload(const Variant& data) {
  return std::holds_alternative<HeldAs<T, Variant>>(data);
}

template <class T, class Variant>
const T* payload_if(const Variant& data) {
  if constexpr (kHeldBoxed<T, Variant>) {
    const Box<T>* box = std::get_if<Box<T>>(&data);
    return box ? box->get() : nullptr;
  } else {
    return std::get_if<T>(&data);
  }
}
template <class T, class Variant>
T* payload_if(Variant& data) {
  if constexpr (kHeldBoxed<T, Variant>) {
    Box<T>* box = std::get_if<Box<T>>(&data);
    return box ? box->get() : nullptr;
  } else {
    return std::get_if<T>(&data);
  }
}

// The payload, or std::bad_variant_access when another kind is held.
template <class T, class Variant>
const T& payload(const Variant& data) {
  if constexpr (kHeldBoxed<T, Variant>) {
    return *std::get<Box<T>>(data);
  } else {
    return std::get<T>(data);
  }
}
template <class T, class Variant>
T& payload(Variant& data) {
  if constexpr (kHeldBoxed<T, Variant>) {
    return *std::get<Box<T>>(data);
  } else {
    return std::get<T>(data);
  }
}

template <class T>
T& unboxed(Box<T>& held) {
  return *held;
}
template <class T>
const T& unboxed(const Box<T>& held) {
  return *held;
}
template <class T>
T& unboxed(T& held) {
  return held;
}

// std::visit over the payloads, boxed ones unwrapped.
template <class F, class Variant>
decltype(auto) visit_payload(F&& f, Variant& data) {
  return std::visit([&f](auto& held) -> decltype(auto) { return f(unboxed(held)); }, data);
}

// The readers of a class that holds one of several kinds in a variant member `data_`, some of
// them boxed: is, get_if, as and visit name the payload, never the box. The class derives from its
// readers and befriends them.
template <class Owner>
class PayloadReaders {
 public:
  template <class T>
  bool is() const {
    return holds_payload<T>(data());
  }
  template <class T>
  const T* get_if() const {
    return payload_if<T>(data());
  }
  template <class T>
  T* get_if() {
    return payload_if<T>(data());
  }
  template <class T>
  const T& as() const {
    return payload<T>(data());
  }
  template <class T>
  T& as() {
    return payload<T>(data());
  }
  // Calls `f` with the payload, as std::visit does over the kinds.
  template <class F>
  decltype(auto) visit(F&& f) const {
    return visit_payload(std::forward<F>(f), data());
  }
  template <class F>
  decltype(auto) visit(F&& f) {
    return visit_payload(std::forward<F>(f), data());
  }

 private:
  const auto& data() const { return static_cast<const Owner&>(*this).data_; }
  auto& data() { return static_cast<Owner&>(*this).data_; }
};

}  // namespace kiv
