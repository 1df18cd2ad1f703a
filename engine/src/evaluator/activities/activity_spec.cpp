/*
 * Turns the arguments of an activity call into a checked ActivitySpec in two steps.
 * activity_items_from_list evaluates the expressions and reduces each to a text or a double;
 * build_activity then picks the builder for the kind, which checks the items and sets the fields
 * that kind uses. A failed check returns a message instead of a spec, so a half-filled
 * configuration never leaves build_activity.
 */
#include "kiv/engine/evaluator/activities/activity_spec.h"

#include <cmath>
#include <utility>

#include "kiv/engine/core/math/number_format.h"
#include "kiv/engine/core/units/units.h"
#include "kiv/engine/core/values/numeric_views.h"
#include "kiv/engine/evaluator/evaluator.h"
#include "kiv/engine/model/unicode.h"

namespace kiv {
namespace {

EvalError fail(const char* text) {
  return EvalError::message(text);
}

// Null for a text item, so callers use it both to test the type and to read the number.
const double* number_of(const ActivityItem& item) {
  return std::get_if<double>(&item);
}

Result<ActivitySpec> build_cards(ActivitySpec spec, const std::vector<ActivityItem>& args) {
  if (args.size() > 1) return fail("draw accepts an optional card count (1–52)");
  if (args.size() == 1) {
    const double* count = number_of(args[0]);
    // The null test must come first, since the others dereference the pointer. What passes is
    // whole and within 1 to 52, so the cast below loses nothing. Without an argument the default
    // hand of one card stays.
    if (!count || !std::isfinite(*count) || *count != std::trunc(*count) || *count < 1 || *count > 52) {
      return fail("Card count must be a whole number from 1 to 52");
    }
    spec.card_count = static_cast<uint64_t>(*count);
  }
  spec.items = card_deck();
  return spec;
}

Result<ActivitySpec> build_eight_ball(ActivitySpec spec, std::vector<ActivityItem> args) {
  // Turning a number away here guarantees that std::get<std::string> below finds a text and cannot
  // throw.
  if (args.size() > 1 || (args.size() == 1 && number_of(args[0]))) {
    return fail("eightball accepts an optional quoted question");
  }
  spec.items = eight_ball_answers();
  if (args.size() == 1) {
    std::string question = std::get<std::string>(std::move(args[0]));
    if (question.size() > kMaxActivityItemBytes) return fail("Keep the question below 512 characters");
    spec.question = std::move(question);
  }
  return spec;
}

Result<ActivitySpec> build_countdown(ActivitySpec spec, const std::vector<ActivityItem>& args) {
  if (args.size() != 1) return fail("timer expects a duration, for example timer(5 min)");
  const double* seconds = number_of(args[0]);
  // Both ends are allowed: zero seconds and exactly 365 days. The bounds also keep the cast to
  // uint64_t in range.
  if (!seconds || !std::isfinite(*seconds) || *seconds < 0 || *seconds > kMaxTimerSeconds) {
    return fail("Timer duration must be between zero and 365 days");
  }
  // Splits the duration into whole seconds and nanoseconds: 90.25 gives 90 and 250000000.
  const double whole = std::floor(*seconds);
  double nanos = std::round((*seconds - whole) * 1e9);
  spec.duration_seconds = static_cast<uint64_t>(whole);
  // Rounding can fill up a whole second: 1.9999999999 leaves 999999999.9 ns, which rounds to 1e9.
  // The carry makes it 2 s and 0 ns, so the nanoseconds stay below 1e9.
  if (nanos >= 1e9) {
    spec.duration_seconds += 1;
    nanos = 0;
  }
  spec.duration_nanos = static_cast<uint32_t>(nanos);
  return spec;
}

Result<ActivitySpec> build_item_list(ActivitySpec spec, std::vector<ActivityItem> args) {
  if (args.empty() || args.size() > kMaxActivityItems) return fail("Provide between 1 and 256 items");
  spec.items.reserve(args.size());
  for (ActivityItem& arg : args) {
    std::string item;
    if (const double* number = number_of(arg)) {
      if (!std::isfinite(*number)) return fail("Items must be text or finite numbers");
      item = format_with_precision(*number, 6);
    } else {
      // Trimmed before the length check, so a text of nothing but blanks counts as empty and is
      // refused.
      item = std::string(unicode_trim(std::get<std::string>(arg)));
    }
    if (item.empty() || item.size() > kMaxActivityItemBytes) return fail("Each item needs 1–512 characters");
    spec.items.push_back(std::move(item));
  }
  return spec;
}

}  // namespace

const std::vector<std::string>& card_deck() {
  // Built on the first call and shared afterwards; initialization of a function-local static is
  // thread-safe. With suits in the outer loop, index 0 is A♠, 12 is K♠ and 13 is A♥.
  static const std::vector<std::string> deck = [] {
    const char* ranks[] = {"A", "2", "3", "4", "5", "6", "7", "8", "9", "10", "J", "Q", "K"};
    const char* suits[] = {"♠", "♥", "♦", "♣"};
    std::vector<std::string> cards;
    cards.reserve(52);
    for (const char* suit : suits) {
      for (const char* rank : ranks) cards.push_back(std::string(rank) + suit);
    }
    return cards;
  }();
  return deck;
}

const std::vector<std::string>& eight_ball_answers() {
  static const std::vector<std::string> answers{"Yes",
                                                "Absolutely",
                                                "Looks promising",
                                                "Trust your judgment",
                                                "Probably",
                                                "Ask again later",
                                                "Still uncertain",
                                                "Give it time",
                                                "Probably not",
                                                "No",
                                                "Try another approach",
                                                "Unlikely"};
  return answers;
}

// The order of the branches matters: texts, countdown quantities and big integers used as list
// items must be caught before the general numeric view, which would drop a unit or round long
// digits.
Result<std::vector<ActivityItem>> activity_items_from_list(const std::vector<Expr>& args, Evaluator& ev,
                                                           ActivityKind kind) {
  std::vector<ActivityItem> items;
  items.reserve(args.size());
  for (const Expr& arg : args) {
    KIV_TRY(Value value, eval_expr(arg, ev));
    if (auto* text = value.get_if<Value::Text>()) {
      items.emplace_back(std::move(text->text));
    } else if (auto* formatted = value.get_if<Value::FormattedText>()) {
      items.emplace_back(std::move(formatted->text));
    } else if (const auto* quantity = value.get_if<Value::Quantity>();
               quantity && kind == ActivityKind::Countdown) {
      // A duration of 5 min becomes 300. A plain number given to a timer skips this branch and so
      // counts as seconds.
      KIV_TRY(double seconds, scope_resolve(ev, quantity->amount.value(), quantity->unit, "s"));
      items.emplace_back(seconds);
    } else if (const auto* integer = value.get_if<Value::BigInteger>();
               integer && (kind == ActivityKind::Bag || kind == ActivityKind::Spinner ||
                           kind == ActivityKind::Shuffle)) {
      // A whole number is an item with all its digits, as the sheet shows it.
      items.emplace_back(format_exact_integer(*integer, ","));
    } else if (std::optional<double> number = value_as_f64(value)) {
      // Takes whatever else has a numeric view, so 25% arrives as 0.25 and a stream as its last
      // element.
      items.emplace_back(*number);
    } else {
      return fail("Use quoted text or numbers for activity items");
    }
  }
  return items;
}

Result<ActivitySpec> build_activity(ActivityKind kind, std::vector<ActivityItem> args) {
  ActivitySpec spec;
  spec.kind = kind;
  switch (kind) {
    case ActivityKind::Cards: return build_cards(std::move(spec), args);
    case ActivityKind::EightBall: return build_eight_ball(std::move(spec), std::move(args));
    case ActivityKind::Countdown: return build_countdown(std::move(spec), args);
    case ActivityKind::Stopwatch:
      if (!args.empty()) return fail("stopwatch takes no arguments");
      return spec;
    case ActivityKind::Spinner:
    case ActivityKind::Bag:
    case ActivityKind::Shuffle: return build_item_list(std::move(spec), std::move(args));
  }
  // Each case above returns, so this is reached only by a kind value outside the listed ones.
  return fail("Unknown activity");
}

}  // namespace kiv
