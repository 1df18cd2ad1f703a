#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "kiv/engine/evaluator/evaluator.h"

namespace kiv {

// A function's body means at a call what its text means on a line at that place: the definition's
// text, and its readings kept per set of meanings of the names it meets (what a line's parse depends
// on besides its text), so that a call reads nothing again while those stay as they were. Shared by
// the copies of a function, which other threads may hold.
class BodyReadings {
 public:
  struct Reading {
    std::shared_ptr<const Expr> body;  // none when the text does not read there
    std::optional<EvalError> error;
  };

  explicit BodyReadings(std::string definition) : definition_(std::move(definition)) {}
  BodyReadings(const BodyReadings&) = delete;
  BodyReadings& operator=(const BodyReadings&) = delete;

  // "f(x) = 2 x", as written where it was defined or as a saved function's line.
  const std::string& definition() const { return definition_; }
  std::optional<Reading> find(std::string_view key) const;
  void keep(std::string key, Reading reading);

 private:
  // A body meets few sets of meanings: a call under yet another set pushes out the oldest.
  static constexpr size_t kKeptReadings = 8;

  std::string definition_;
  mutable std::mutex lock_;
  std::vector<std::pair<std::string, Reading>> kept_;  // the last used at the back
};

// The body a call evaluates, read with the names bound where it is called (before its parameters
// are bound, which the reading knows as the function's own); the body read at the definition where
// the function kept no text. An error where the text does not read there.
Result<std::shared_ptr<const Expr>> body_at_call(const UserFunction& function, Evaluator& ev);

// The body a call here has read, as body_at_call would answer it, without reading it anew; none
// where no call under the names bound here has read it, or it does not read here.
std::shared_ptr<const Expr> body_read_at_call(const UserFunction& function, const Evaluator& ev);

// Keeps the function's definition text, so that calls read its body where they are made.
std::shared_ptr<BodyReadings> body_readings_of(std::string definition);

}  // namespace kiv
