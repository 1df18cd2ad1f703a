/*
 * Turns a call written on a sheet line into its value by trying a fixed series of lookups on the
 * lower-cased name and handing the unevaluated arguments to the first that matches. An activity
 * call becomes a snapshot tied to its document and line. A built-in call runs through a wrapper
 * that checks the argument count, rewords one kind of error, marks inexact floats and turns a
 * cancellation exception into an ordinary error. Failures travel back as error values.
 */
#include "kiv/engine/evaluator/builtins/call_resolution.h"

#include <algorithm>
#include <array>
#include <string>
#include <utility>

#include "kiv/engine/core/math/rounding_watch.h"
#include "kiv/engine/evaluator/activities/activity_hooks.h"
#include "kiv/engine/evaluator/activities/activity_spec.h"
#include "kiv/engine/evaluator/builtins/builtin_table.h"
#include "kiv/engine/evaluator/evaluator.h"
#include "kiv/engine/evaluator/nodes/identifiers.h"
#include "kiv/engine/evaluator/nodes/user_functions.h"
#include "kiv/engine/evaluator/operators/float_arithmetic.h"
#include "kiv/engine/model/cancel_mark.h"
#include "kiv/engine/model/unicode.h"

namespace kiv {
namespace {

// Activities are looked up before built-ins, so a name listed here would hide a built-in row of
// the same name. The array size must follow the rows: a larger one would leave entries with empty
// names.
constexpr std::array<std::pair<std::string_view, ActivityKind>, 11> kActivityNames{{
    {"draw", ActivityKind::Cards},
    {"draw_cards", ActivityKind::Cards},
    {"spin", ActivityKind::Spinner},
    {"spinner", ActivityKind::Spinner},
    {"magic8", ActivityKind::EightBall},
    {"eightball", ActivityKind::EightBall},
    {"bag", ActivityKind::Bag},
    {"shuffle", ActivityKind::Shuffle},
    {"timer", ActivityKind::Countdown},
    {"countdown", ActivityKind::Countdown},
    {"stopwatch", ActivityKind::Stopwatch},
}};

// The arguments become the activity's configuration; the registry finds or makes the line's
// activity and its snapshot is the line's value.
EvalResult call_activity(ActivityKind kind, const std::vector<Expr>& args, Evaluator& ev) {
  KIV_TRY(std::vector<ActivityItem> items, activity_items_from_list(args, ev, kind));
  KIV_TRY(ActivitySpec spec, build_activity(kind, std::move(items)));
  // Reached only once the items and the spec are both valid, so a bad argument fails before the
  // registry is asked for anything.
  KIV_TRY(wire::ActivitySnapshotDto snapshot,
          create_line_activity(ev.document_id, ev.line_index(), std::move(spec)));
  return Value(std::move(snapshot));
}

// The algebra in the arguments of solve, integral, diff and root takes only its unknown, so a name
// bound where the call is made (on the sheet, or as a parameter of the function that makes it) has no
// value there; the refusal says so rather than that the name is unbound.
EvalError bound_name_refusal(EvalError error, const Evaluator& ev) {
  // Matched against the error's text: "Unbound variable: k" gives the name k. If that wording
  // changes where the error is made, the refusal silently stops applying.
  constexpr std::string_view kUnbound = "Unbound variable: ";
  const auto* message = error.get_if<EvalError::Message>();
  if (!message || !message->message.starts_with(kUnbound)) return error;
  const std::string name = message->message.substr(kUnbound.size());
  if (!is_defined_in_scope(ev, name)) return error;
  return EvalError::message("Cannot use '" + name + "' here: these arguments see only their unknown, so '" +
                            name + "' has no value in them (write its value instead)");
}

EvalResult call_builtin(const BuiltinEntry& entry, std::string_view name, const std::vector<Expr>& args,
                        Evaluator& ev) {
  if (auto error = check_arg_count(entry, name, args.size())) return std::move(*error);
  try {
    const BuiltinCall call{name, args, ev};
    bool rounded = false;
    EvalResult result = [&] {
      // The watch lives only inside this lambda, so its answer is copied to `rounded` before it
      // goes. For the other float results `rounded` stays false.
      if (entry.float_result != FloatResult::Approximates) return entry.handler(call);
      const RoundingWatch watch;
      EvalResult value = entry.handler(call);
      rounded = watch.rounded();
      return value;
    }();
    if (!result.ok()) return bound_name_refusal(std::move(result).error(), ev);
    const bool bounded = entry.float_result == FloatResult::Bounded;
    // Read after the handler, since the call notes inexact arguments as they are evaluated. With
    // an inexact argument a Plain result is marked and a Bounded one is not; with exact arguments,
    // an Approximates result is marked only if a step rounded.
    if ((call.read_inexact_float && !bounded) || rounded) mark_inexact(result, call.most_lost_digits);
    return result;
  } catch (const EvaluationCancelled&) {
    return cancelled_error();  // superseded inside a routine without an error path
  }
}

}  // namespace

std::optional<ActivityKind> activity_kind_of(std::string_view lowered_name) {
  for (const auto& [name, kind] : kActivityNames) {
    if (name == lowered_name) return kind;
  }
  return std::nullopt;
}

EvalResult resolve_call(std::string_view name, const std::vector<Expr>& args, Evaluator& ev) {
  const std::string lowered = unicode_lower(name);
  if (const UserFunction* function = scope_get_function(ev, lowered)) {
    return call_user_function(*function, std::string(name), args, ev);
  }
  if (auto kind = activity_kind_of(lowered)) return call_activity(*kind, args, ev);
  if (const BuiltinEntry* entry = find_builtin(lowered)) return call_builtin(*entry, name, args, ev);
  // Checked last, so an unreadable saved function does not block an activity or built-in of the
  // same name.
  const auto& unread = ev.unread_saved_functions;
  if (std::find(unread.begin(), unread.end(), lowered) != unread.end()) {
    return EvalError::message("The saved function '" + std::string(name) +
                              "' cannot be read: its name or parameters make no definition");
  }
  return unknown_function(name);
}

// Must keep the same three lookups as resolve_call. An unreadable saved function counts as no
// function here, though calling it gives its own message.
bool names_a_function(std::string_view name, const Evaluator& ev) {
  const std::string lowered = unicode_lower(name);
  return scope_get_function(ev, lowered) != nullptr || activity_kind_of(lowered) ||
         find_builtin(lowered) != nullptr;
}

EvalError unknown_function(std::string_view name) {
  return EvalError::message("Unknown function '" + std::string(name) + "'");
}

}  // namespace kiv
