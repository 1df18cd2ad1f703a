#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <variant>

namespace kiv {

// A failure of evaluation, conversion or parsing. Failures are values: every routine returns its
// result or one of these, and the evaluator turns the error of a line into its message.
class EvalError {
 public:
  struct Syntax {
    std::string message;
  };
  struct Message {
    std::string message;
  };
  struct DivisionByZero {};
  struct InvalidNumber {
    std::string input;
  };
  struct Conversion {
    std::string from_unit;
    std::string to_unit;
    std::string from_category;
    std::string to_category;
  };
  struct UnknownUnit {
    std::string unit;
  };
  struct UndefinedVariable {
    std::string name;
  };
  struct LineOutOfRange {
    uint64_t line;
    uint64_t evaluated;
  };
  struct CyclicDependency {
    std::string name;
  };
  struct Overflow {};
  struct EmptyExpression {};

  enum class Kind : uint8_t {
    Syntax,
    Message,
    DivisionByZero,
    InvalidNumber,
    Conversion,
    UnknownUnit,
    UndefinedVariable,
    LineOutOfRange,
    CyclicDependency,
    Overflow,
    EmptyExpression,
  };

  using Data = std::variant<Syntax, Message, DivisionByZero, InvalidNumber, Conversion, UnknownUnit,
                            UndefinedVariable, LineOutOfRange, CyclicDependency, Overflow, EmptyExpression>;

  template <class T>
  requires std::is_constructible_v<Data, T&&> EvalError(T&& payload) : data_(std::forward<T>(payload)) {}

  static EvalError syntax(std::string message) { return Syntax{std::move(message)}; }
  static EvalError message(std::string message) { return Message{std::move(message)}; }

  Kind kind() const { return static_cast<Kind>(data_.index()); }
  template <class T>
  bool is() const {
    return std::holds_alternative<T>(data_);
  }
  template <class T>
  const T* get_if() const {
    return std::get_if<T>(&data_);
  }
  const Data& data() const { return data_; }

  bool operator==(const EvalError& other) const;

 private:
  Data data_;
};

// The text of an error as a line shows it: "Syntax error: …", "Cannot divide by zero", …
std::string eval_error_display(const EvalError& error);
// A message error's own text, without the prefix a line shows; the display text of any other error.
std::string eval_error_message(const EvalError& error);

// A result or an EvalError, exactly one of the two.
template <class T>
class [[nodiscard]] Result {
 public:
  // Taken by reference: a value held by pointer to big-number limbs pays for each extra move.
  Result(const T& value) : data_(std::in_place_index<0>, value) {}
  Result(T&& value) : data_(std::in_place_index<0>, std::move(value)) {}
  Result(EvalError error) : data_(std::in_place_index<1>, std::move(error)) {}
  template <class E>
  requires std::is_constructible_v<EvalError::Data, E&&> &&
      (!std::is_constructible_v<T, E&&>)Result(E&& payload)
      : data_(std::in_place_index<1>, EvalError(std::forward<E>(payload))) {}

  bool ok() const { return data_.index() == 0; }
  explicit operator bool() const { return ok(); }

  T& value() & { return std::get<0>(data_); }
  const T& value() const& { return std::get<0>(data_); }
  T&& value() && { return std::get<0>(std::move(data_)); }
  T& operator*() & { return value(); }
  const T& operator*() const& { return value(); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }

  const EvalError& error() const& { return std::get<1>(data_); }
  EvalError&& error() && { return std::get<1>(std::move(data_)); }

 private:
  std::variant<T, EvalError> data_;
};

class Value;
using EvalResult = Result<Value>;

// Propagates an error: `KIV_TRY(auto x, compute());` binds x to the value or returns the error.
#define KIV_CONCAT_INNER(a, b) a##b
#define KIV_CONCAT(a, b) KIV_CONCAT_INNER(a, b)
#define KIV_TRY(decl, expr) KIV_TRY_IMPL(KIV_CONCAT(kiv_try_, __LINE__), decl, expr)
#define KIV_TRY_IMPL(tmp, decl, expr)           \
  auto tmp = (expr);                            \
  if (!tmp.ok()) return std::move(tmp).error(); \
  decl = std::move(tmp).value()

}  // namespace kiv
