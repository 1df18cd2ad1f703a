#include "kiv/engine/evaluator/nodes/user_functions.h"

#include "kiv/engine/evaluator/nodes/function_bodies.h"

namespace kiv {
namespace {

// Holds one level of user-function nesting for as long as it lives.
class CallDepthGuard {
 public:
  explicit CallDepthGuard(Evaluator& ev) : ev_(ev) { ++ev_.call_depth; }
  ~CallDepthGuard() {
    if (ev_.call_depth > 0) --ev_.call_depth;
  }
  CallDepthGuard(const CallDepthGuard&) = delete;
  CallDepthGuard& operator=(const CallDepthGuard&) = delete;

 private:
  Evaluator& ev_;
};

// Makes the call the innermost one running for as long as it lives.
class RunningCall {
 public:
  RunningCall(Evaluator& ev, const std::vector<std::string>& params, const std::vector<Expr>& args)
      : ev_(ev), frame_{&params, &args, ev.call_frame} {
    ev_.call_frame = &frame_;
  }
  ~RunningCall() { ev_.call_frame = frame_.caller; }
  RunningCall(const RunningCall&) = delete;
  RunningCall& operator=(const RunningCall&) = delete;

 private:
  Evaluator& ev_;
  const CallFrame frame_;
};

Result<std::vector<Value>> eval_arguments(const std::vector<Expr>& args, Evaluator& ev) {
  std::vector<Value> values;
  values.reserve(args.size());
  for (const Expr& arg : args) {
    KIV_TRY(Value value, eval_expr(arg, ev));
    values.push_back(std::move(value));
  }
  return values;
}

// Binds the parameters and puts the earlier bindings back when it goes, also when the body fails
// or an internal fault unwinds the call.
class ParameterScope {
 public:
  ParameterScope(Evaluator& ev, const std::vector<std::string>& params, std::vector<Value> args) : ev_(ev) {
    saved_.reserve(params.size());
    for (const std::string& param : params) saved_.push_back(save_binding(ev_, param));
    for (size_t i = 0; i < params.size(); ++i) scope_set(ev_, params[i], std::move(args[i]));
  }
  ~ParameterScope() {
    // Last to first, so that a name saved twice ends with the binding it had before the call.
    for (auto saved = saved_.rbegin(); saved != saved_.rend(); ++saved)
      restore_binding(ev_, std::move(*saved));
  }
  ParameterScope(const ParameterScope&) = delete;
  ParameterScope& operator=(const ParameterScope&) = delete;

 private:
  Evaluator& ev_;
  std::vector<SavedBinding> saved_;
};

}  // namespace

std::optional<EvalError> arity_error(const std::string& name, size_t given, size_t expected) {
  if (given == expected) return std::nullopt;
  return EvalError::message("Function '" + name + "' expects " + std::to_string(expected) +
                            " argument(s), got " + std::to_string(given));
}

EvalResult call_user_function(const UserFunction& function, const std::string& name,
                              const std::vector<Expr>& args, Evaluator& ev) {
  if (auto error = arity_error(name, args.size(), function.params.size())) return std::move(*error);
  if (ev.call_depth >= kMaxCallDepth) {
    return EvalError::message("Maximum function recursion depth exceeded (cycle detected)");
  }
  CallDepthGuard depth(ev);
  // The running call keeps its own parameters and body: a redefinition during the call does not
  // change them.
  const std::vector<std::string> params = function.params;
  Result<std::shared_ptr<const Expr>> read = body_at_call(function, ev);
  // A body that does not read where it is called says so there: nothing else would show it.
  if (!read.ok()) {
    return EvalError::message("The body of '" + name +
                              "' does not read here: " + eval_error_display(read.error()));
  }
  const std::shared_ptr<const Expr> body = std::move(*read);
  KIV_TRY(std::vector<Value> values, eval_arguments(args, ev));
  ParameterScope parameters(ev, params, std::move(values));
  const RunningCall running(ev, params, args);
  return eval_expr(*body, ev);
}

}  // namespace kiv
