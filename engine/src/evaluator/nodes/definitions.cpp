#include <type_traits>

#include "kiv/engine/evaluator/nodes/constant_tree.h"
#include "kiv/engine/evaluator/nodes/eval_nodes.h"
#include "kiv/engine/model/value_copy.h"
#include "kiv/engine/parser/ast/expr_source.h"

namespace kiv {
namespace {

// An assigned control takes the name it is assigned to as its label.
void relabel_control(Value& value, const std::string& name) {
  value.visit([&](auto& payload) {
    using T = std::decay_t<decltype(payload)>;
    if constexpr (std::is_same_v<T, Value::Slider> || std::is_same_v<T, Value::Toggle> ||
                  std::is_same_v<T, Value::Stepper> || std::is_same_v<T, Value::Choice> ||
                  std::is_same_v<T, Value::Rating> || std::is_same_v<T, Value::Color>) {
      payload.label = name;
    }
  });
}

}  // namespace

EvalResult eval_assign(const Expr::Assign& node, Evaluator& ev) {
  EvalResult outcome = eval_expr(child_of(node.value), ev);
  if (!outcome.ok()) {
    // A failed assignment leaves the name unbound: the lines below do not go on with an old value.
    scope_take_variable(ev, node.name);
    return outcome;
  }
  relabel_control(*outcome, node.name);
  keep_constant_tree(*outcome, child_of(node.value), ev);
  KIV_TRY(Value bound, copy_value_checked(*outcome));
  scope_set(ev, node.name, std::move(bound));
  return outcome;
}

EvalResult eval_function_def(const Expr::FunctionDef& node, Evaluator& ev) {
  if (expr_calls_function(*node.body, node.name)) {
    scope_take_function(ev, node.name);
    return EvalError::message("Recursion error: function '" + node.name + "' contains direct self-reference");
  }
  scope_define_function(ev, node.name, node.params, *node.body, node.source ? *node.source : std::string());
  return Value(Value::Function{node.name, node.params});
}

}  // namespace kiv
