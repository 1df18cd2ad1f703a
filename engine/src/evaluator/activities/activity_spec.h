#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "kiv/engine/model/eval_error.h"
#include "kiv/engine/model/value.h"
#include "kiv/engine/parser/ast/expr.h"

namespace kiv {

struct Evaluator;

// One argument of an activity call: a text or a number (a countdown's duration in seconds).
using ActivityItem = std::variant<std::string, double>;

// The checked configuration of one activity line.
struct ActivitySpec {
  ActivityKind kind = ActivityKind::Cards;
  std::vector<std::string> items;  // the deck, the answers, the call's items; empty for clocks
  std::string question;            // the eight-ball's question
  uint64_t duration_seconds = 0;   // the countdown's length
  uint32_t duration_nanos = 0;
  uint64_t card_count = 1;  // the hand size of a card draw
};

inline constexpr size_t kMaxActivityItems = 256;
inline constexpr size_t kMaxActivityItemBytes = 512;
inline constexpr double kMaxTimerSeconds = 31536000;  // 365 days

// The 52-card deck, suit by suit, each from ace to king.
const std::vector<std::string>& card_deck();
// The eight-ball's twelve answers.
const std::vector<std::string>& eight_ball_answers();

// Evaluates the call's arguments in order into items; the first failure stops the list. A
// countdown's quantity is taken in seconds.
Result<std::vector<ActivityItem>> activity_items_from_list(const std::vector<Expr>& args, Evaluator& ev,
                                                           ActivityKind kind);

// Checks the items against the rules of the kind and builds its configuration.
Result<ActivitySpec> build_activity(ActivityKind kind, std::vector<ActivityItem> args);

}  // namespace kiv
