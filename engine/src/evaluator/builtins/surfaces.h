#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "kiv/engine/evaluator/evaluator.h"

namespace kiv {

// The fourteen named surfaces of the 3-D plot line (cone, sphere, torus, peaks, …), written as a
// bare name or a call with optional positive parameters. Nothing when the name is no surface; never
// an error: a parameter that fails, has no numeric view or is out of range takes its default.
std::optional<Value> eval_surface_call(std::string_view name, const std::vector<Expr>& args, Evaluator& ev);

}  // namespace kiv
