/*
 * Turns a parsed expression tree into one line of text that table tests can compare. dump hands
 * the node to Dumper, whose overload for that node type writes a name and its children; the
 * children come back to dump through opt_box, join and join_boxes, so the text nests as the tree
 * does. Literals leave this loop for dump_value, and symbolic ones go on to dump_sym. The exact
 * spelling, commas and spaces included, is what the expected strings of the parser tests are
 * written against, so a change here shows up there.
 */
#include "expr_dump.h"

#include <type_traits>

#include "kiv/engine/core/text/number_text.h"
#include "kiv/engine/core/time/dates.h"

namespace kiv::test {

namespace {

std::string dump_sym(const SymExpr& e);

// The kind's integer value is the index, so the names must stay in the order of SymKind. A kind
// inserted in the middle would shift the names after it, and one added at the end without a name
// would read past the array.
const char* sym_name(SymKind kind) {
  static const char* const kNames[] = {"Float", "Rational", "Var", "Add", "Sub", "Mul", "Div", "Pow",
                                       "Neg",   "Sin",      "Cos", "Tan", "Exp", "Ln",  "Sqrt"};
  return kNames[static_cast<int>(kind)];
}

// Leaves return from the switch; what remains has two operands or one. The product of 2 and x
// prints as "Mul(2, x)".
std::string dump_sym(const SymExpr& e) {
  switch (e.kind()) {
    case SymKind::Float: return shortest_double_text(e.float_value()) + "f";
    case SymKind::Rational: return e.rational_value().get_str();
    case SymKind::Var: return e.var_name();
    default: break;
  }
  if (e.is_binary())
    return std::string(sym_name(e.kind())) + "(" + dump_sym(e.left()) + ", " + dump_sym(e.right()) + ")";
  // Reached by kinds that are neither leaves nor binary, which are taken to have a single
  // argument.
  return std::string(sym_name(e.kind())) + "(" + dump_sym(e.arg()) + ")";
}

// Pads to at least two digits, so 7 gives "07"; longer numbers are not cut.
std::string two_digits(uint32_t n) {
  return (n < 10 ? "0" : "") + std::to_string(n);
}

// Tests the kinds one after another and falls back to the kind's name, so two different values of
// a kind not handled here give the same text.
std::string dump_value(const Value& value) {
  // The "f" keeps a float apart from an exact integer: 1f and 1 are different results in the
  // tables.
  if (const auto* n = value.get_if<Value::Number>()) return shortest_double_text(n->value()) + "f";
  if (const auto* i = value.get_if<Value::BigInteger>()) return i->value().get_str();
  if (const auto* r = value.get_if<Value::BigRational>()) return r->value().get_str();
  if (const auto* pct = value.get_if<Value::Percentage>())
    return shortest_double_text(pct->value.value()) + "%";
  // The amount has no "f", so the text does not tell whether it was typed as a whole number.
  if (const auto* q = value.get_if<Value::Quantity>())
    return "qty(" + shortest_double_text(q->amount.value()) + ", " + q->unit + ")";
  // Month and day are padded but the year is not, as in "date(2024-01-01)".
  if (const auto* d = value.get_if<Value::Date>()) {
    CivilDate c = civil_from_date(*d);
    return "date(" + std::to_string(c.year) + "-" + two_digits(c.month) + "-" + two_digits(c.day) + ")";
  }
  // Ends with the zone's label and its offset in minutes; 3pm without a zone gives "time(15:00:00
  // UTC 0)".
  if (const auto* t = value.get_if<Value::ZonedTime>()) {
    return "time(" + two_digits(t->hour) + ":" + two_digits(t->minute) + ":" + two_digits(t->second) + " " +
           t->label + " " + std::to_string(t->offset_minutes) + ")";
  }
  if (const auto* s = value.get_if<Value::Symbolic>()) return "sym(" + dump_sym(*s) + ")";
  if (value.is<Value::Empty>()) return "empty";
  return "value(" + std::string(value_kind_name(value.kind())) + ")";
}

// A missing child becomes "-", so the children after it keep their place in the text and no null
// box is followed.
std::string opt_box(const Box<Expr>& box) {
  return box ? dump(*box) : "-";
}

std::string opt_num(const std::optional<double>& x) {
  return x ? shortest_double_text(*x) : "-";
}

// The comma depends on whether any text has been written yet, so an empty list gives an empty
// string.
std::string join(const std::vector<Expr>& list) {
  std::string out;
  for (const Expr& e : list) out += (out.empty() ? "" : ", ") + dump(e);
  return out;
}

// Missing entries are kept as "-", unlike in join, whose elements cannot be null.
std::string join_boxes(const std::vector<Box<Expr>>& list) {
  std::string out;
  for (const Box<Expr>& e : list) out += (out.empty() ? "" : ", ") + opt_box(e);
  return out;
}

std::string join_names(const std::vector<std::string>& names) {
  std::string out;
  for (const std::string& n : names) out += (out.empty() ? "" : ", ") + n;
  return out;
}

// Options that are not set leave no trace. Each one brings its own leading comma, because the text
// is appended right after the sides.
std::string dice_options(const Expr::Dice& d) {
  std::string out;
  if (d.keep_highest) out += ", keep=" + std::to_string(*d.keep_highest);
  if (d.drop_lowest) out += ", drop=" + std::to_string(*d.drop_lowest);
  if (d.advantage) out += ", adv";
  if (d.disadvantage) out += ", dis";
  return out;
}

const char* unary_name(UnaryOp op) {
  switch (op) {
    case UnaryOp::Neg: return "Neg";
    case UnaryOp::Plus: return "Plus";
    case UnaryOp::BitNot: return "BitNot";
    case UnaryOp::Percent: return "Percent";
  }
  // Reached by a value outside the four enumerators. With no default case in the switch, compilers
  // can warn when a new operator is not handled.
  return "?";
}

// Indexed by the enum's integer value, so the order must match AggregateKind.
const char* aggregate_name(AggregateKind kind) {
  static const char* const kNames[] = {"Sum", "GrandTotal", "Average", "Min", "Max", "Median", "Count"};
  return kNames[static_cast<int>(kind)];
}

// One overload for each node type, chosen by Expr::visit. The overloads hold no state, so a
// temporary Dumper serves for every nested call.
struct Dumper {
  std::string operator()(const Expr::Literal& n) const { return dump_value(n.value); }
  std::string operator()(const Expr::Identifier& n) const { return n.name; }
  std::string operator()(const Expr::LineRef& n) const { return "line(" + std::to_string(n.line) + ")"; }
  std::string operator()(const Expr::Prev&) const { return "prev"; }
  std::string operator()(const Expr::Today&) const { return "today"; }
  std::string operator()(const Expr::Now&) const { return "now"; }
  std::string operator()(const Expr::Tomorrow&) const { return "tomorrow"; }
  std::string operator()(const Expr::Yesterday&) const { return "yesterday"; }
  std::string operator()(const Expr::Binary& n) const {
    return std::string(binary_op_debug_name(n.op)) + "(" + opt_box(n.left) + ", " + opt_box(n.right) + ")";
  }
  std::string operator()(const Expr::Unary& n) const {
    return std::string(unary_name(n.op)) + "(" + opt_box(n.operand) + ")";
  }
  std::string operator()(const Expr::PercentOf& n) const {
    return "PercentOf(" + opt_box(n.percent) + ", " + opt_box(n.base) + ")";
  }
  std::string operator()(const Expr::AsPercentOf& n) const {
    return "AsPercentOf(" + opt_box(n.part) + ", " + opt_box(n.whole) + ")";
  }
  std::string operator()(const Expr::PercentChange& n) const {
    return "PercentChange(" + opt_box(n.from) + ", " + opt_box(n.to) + ")";
  }
  // Without a unit the first place holds "-"; for plain date ranges the grammar tests expect
  // "days" there.
  std::string operator()(const Expr::Between& n) const {
    return "Between(" + n.unit.value_or("-") + ", " + opt_box(n.from) + ", " + opt_box(n.to) + ")";
  }
  // Printed as "Zone", while ConvertFormat below prints as "In". Unit conversions such as "5 km in
  // m" appear under "In", so the printed word does not follow the type's name.
  std::string operator()(const Expr::ConvertUnit& n) const {
    return "Zone(" + opt_box(n.operand) + ", " + n.target + ")";
  }
  std::string operator()(const Expr::Timestamp& n) const { return "Timestamp(" + opt_box(n.operand) + ")"; }
  std::string operator()(const Expr::DateOf& n) const { return "DateOf(" + opt_box(n.operand) + ")"; }
  std::string operator()(const Expr::ConvertFormat& n) const {
    return "In(" + opt_box(n.operand) + ", " + n.target + ")";
  }
  // The comma is written with the arguments, so a call without any is "call(name)".
  std::string operator()(const Expr::Call& n) const {
    return "call(" + n.name + (n.args.empty() ? "" : ", " + join(n.args)) + ")";
  }
  std::string operator()(const Expr::FunctionDef& n) const {
    return "Def(" + n.name + ", [" + join_names(n.params) + "], " + opt_box(n.body) + ")";
  }
  // The count appears when it is set, which separates an aggregate over a given number of values
  // from one without a limit.
  std::string operator()(const Expr::Aggregate& n) const {
    return std::string("Aggregate(") + aggregate_name(n.kind) +
           (n.count ? ", " + std::to_string(*n.count) : "") + ")";
  }
  std::string operator()(const Expr::Assign& n) const {
    return "Assign(" + n.name + ", " + opt_box(n.value) + ")";
  }
  // Semicolons part the sections because the lists inside already use commas. A plot of x with
  // nothing else set gives "Plot(x; []; -..-; def=-)".
  std::string operator()(const Expr::Plot& n) const {
    return "Plot(" + opt_box(n.expression) + "; [" + join_boxes(n.further) + "]; " + opt_num(n.from) + ".." +
           opt_num(n.to) + "; def=" + opt_box(n.definition) + ")";
  }
  std::string operator()(const Expr::Plot3d& n) const {
    return "Plot3d(" + opt_box(n.expression) + "; [" + join_boxes(n.further) + "]; " + opt_num(n.first_from) +
           ".." + opt_num(n.first_to) + ", " + opt_num(n.second_from) + ".." + opt_num(n.second_to) +
           "; def=" + opt_box(n.definition) + ")";
  }
  // Rows are bracketed inside an outer pair, as in "[[1, 2], [3, 4]]"; a matrix without rows gives
  // "[]".
  std::string operator()(const Expr::MatrixLiteral& n) const {
    std::string out = "[";
    for (size_t i = 0; i < n.rows.size(); ++i) out += (i ? ", [" : "[") + join(n.rows[i]) + "]";
    return out + "]";
  }
  std::string operator()(const Expr::Index& n) const {
    return "Index(" + opt_box(n.target) + ", [" + join(n.indices) + "])";
  }
  std::string operator()(const Expr::Equation& n) const {
    return "Equation(" + opt_box(n.left) + ", " + opt_box(n.right) + ")";
  }
  std::string operator()(const Expr::Dice& n) const {
    return "Dice(" + opt_box(n.count) + ", " + opt_box(n.sides) + dice_options(n) + ")";
  }
  // Three outcomes: no call gives "Coin()", otherwise the called side is named. The first test
  // asks whether a side was called, the second which one.
  std::string operator()(const Expr::CoinFlip& n) const {
    return std::string("Coin(") + (n.called ? (*n.called ? "heads" : "tails") : "") + ")";
  }
  // The value comes before the condition, whatever the typed order: "z ? 1 : 2" gives "If(1, z,
  // 2)".
  std::string operator()(const Expr::Conditional& n) const {
    return "If(" + opt_box(n.value) + ", " + opt_box(n.condition) + ", " + opt_box(n.alternative) + ")";
  }
  // The arms are not shown, so this text tells that a piecewise was read but not what it holds.
  std::string operator()(const Expr::Piecewise&) const { return "Piecewise(...)"; }
  std::string operator()(const Expr::PiecewiseArm& n) const {
    return "Arm(" + opt_box(n.value) + (n.condition ? ", " + opt_box(n.condition) : "") + ")";
  }
  // The step limit is printed for Until and left out for Over, whose domain already bounds the
  // steps. "1 then x*2 until x > 100" ends with the limit 10000.
  std::string operator()(const Expr::Recurrence& n) const {
    bool over = n.mode.kind == RecurrenceMode::Kind::Over;
    std::string cap = over ? "" : ", " + std::to_string(n.mode.max_steps);
    return std::string(over ? "Over(" : "Until(") + opt_box(n.seed) + ", " + opt_box(n.step) + ", " +
           opt_box(n.domain) + cap + ")";
  }
  std::string operator()(const Expr::Prior& n) const { return n.field ? "prior." + *n.field : "prior"; }
  std::string operator()(const Expr::Field& n) const {
    return "Field(" + opt_box(n.target) + ", " + n.name + ")";
  }
  std::string operator()(const Expr::RecordLiteral& n) const {
    std::string out;
    // Fields come in stored order, so the same fields in another order give a different text.
    for (const RecordLiteralField& f : n.fields)
      out += (out.empty() ? "" : ", ") + f.key + ": " + dump(f.value);
    return "{" + out + "}";
  }
  std::string operator()(const Expr::IncompleteRecurrence&) const { return "Incomplete"; }
  // The quotes keep a text apart from an identifier of the same spelling; quotes inside the text
  // are not escaped.
  std::string operator()(const Expr::TextLiteral& n) const { return "\"" + n.text + "\""; }
  std::string operator()(const Expr::Comment& n) const { return "Comment(" + n.text + ")"; }
  std::string operator()(const Expr::EmptyStatement&) const { return "Empty"; }
};

}  // namespace

// The entry point, and also the step back into the tree for every child, so the recursion is as
// deep as the expression.
std::string dump(const Expr& expr) {
  return expr.visit(Dumper{});
}

}  // namespace kiv::test
