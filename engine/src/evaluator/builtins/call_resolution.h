#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "kiv/engine/model/eval_error.h"
#include "kiv/engine/parser/ast/expr.h"

namespace kiv {

struct Evaluator;

// Answers one call of a sheet line. The name is looked up after full lower-casing: a user function
// of that name first (so it hides everything else), then an activity, then a built-in; any other
// name fails with "Unknown function '{}'". Messages quote the name as typed. Arguments are
// evaluated by whoever answers, on the caller's context.
EvalResult resolve_call(std::string_view name, const std::vector<Expr>& args, Evaluator& ev);

// Whether a call of `name` has someone to answer it: a user function, an activity or a built-in.
bool names_a_function(std::string_view name, const Evaluator& ev);

// The error of a call that nobody answers: "Unknown function '{}'" with the name as typed.
EvalError unknown_function(std::string_view name);

// The activity a lower-cased name starts ("draw", "timer", …), matched exactly.
std::optional<ActivityKind> activity_kind_of(std::string_view lowered_name);

}  // namespace kiv
