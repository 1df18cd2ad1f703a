/*
 * Copies expression trees and checks that a copy has the same parts, owns its own nodes and
 * outlives its source. TreeText renders a tree as one string, so that two trees can be compared
 * whole, and every_kind_tree supplies the sample it is used on. Other tests look at single points:
 * node addresses, absent optional parts, the step limit, the shared stream of a literal and a
 * chain 10000 levels deep. Several release the source before they look at the copy, so a pointer
 * left into the old tree would be a read of freed memory.
 */
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "kiv/engine/core/text/number_text.h"
#include "kiv/engine/model/stream.h"
#include "kiv/engine/parser/ast/expr.h"
#include "kiv/engine/parser/ast/user_function.h"

namespace kiv {
namespace {

// Indexed with the numeric code of a node's kind, so the names must stand in the order of
// Expr::Kind.
constexpr const char* kKindNames[] = {
    "Literal",
    "Identifier",
    "LineRef",
    "Prev",
    "Today",
    "Now",
    "Tomorrow",
    "Yesterday",
    "Binary",
    "Unary",
    "PercentOf",
    "AsPercentOf",
    "PercentChange",
    "Between",
    "ConvertUnit",
    "Timestamp",
    "DateOf",
    "ConvertFormat",
    "Call",
    "FunctionDef",
    "Aggregate",
    "Assign",
    "Plot",
    "Plot3d",
    "MatrixLiteral",
    "Index",
    "Equation",
    "Dice",
    "CoinFlip",
    "Conditional",
    "Piecewise",
    "PiecewiseArm",
    "Recurrence",
    "Prior",
    "Field",
    "RecordLiteral",
    "IncompleteRecurrence",
    "TextLiteral",
    "Comment",
    "EmptyStatement",
};
// Compares the number of names only: a missing name stops the build, but two swapped names still
// compile.
static_assert(std::size(kKindNames) == std::variant_size_v<Expr::Data>);

// Writes every kind and part of a tree, absent parts as "-", so two trees with the same text have
// the same kinds, parts and order. Also notes which kinds it met.
class TreeText {
 public:
  // Recursion runs through three steps: visit picks the parts overload for the node's type, parts
  // calls of for each child, and a child that is present comes back here. An identifier x gives
  // Identifier('x').
  std::string of(const Expr& e) {
    // Nested nodes pass through here as well, so one call on the root notes the kinds of the whole
    // tree.
    seen_.insert(e.kind());
    std::string out = kKindNames[static_cast<size_t>(e.kind())];
    out += "(";
    out += e.visit([this](const auto& node) { return parts(node); });
    out += ")";
    return out;
  }
  const std::set<Expr::Kind>& seen() const { return seen_; }

 private:
  // An empty box stands for an absent child and must be tested before it is dereferenced.
  std::string of(const Box<Expr>& child) { return child ? of(*child) : "-"; }
  // Quotes keep a present text apart from an absent one: a text that is itself a dash is written
  // '-' with its quotes.
  static std::string of(const std::optional<std::string>& text) { return text ? "'" + *text + "'" : "-"; }
  static std::string of(const std::optional<double>& x) { return x ? shortest_double_text(*x) : "-"; }
  static std::string of(const std::optional<uint64_t>& n) { return n ? std::to_string(*n) : "-"; }
  // Each item ends with a semicolon, so an empty list, [], differs from a list holding one empty
  // text, ['';]. The items may be expressions, boxes or strings; overload resolution picks the
  // matching form of of.
  template <class T>
  std::string list(const std::vector<T>& items) {
    std::string out = "[";
    for (const auto& item : items) out += of(item) + ";";
    return out + "]";
  }
  static std::string of(const std::string& text) { return "'" + text + "'"; }

  // Numbers and texts are written with their content. Another value gives only the code of its
  // kind, so two different streams would render alike; the stream test compares the pointer
  // instead.
  std::string parts(const Expr::Literal& n) {
    if (const auto* number = n.value.get_if<Value::Number>()) return shortest_double_text(number->value());
    if (const auto* text = n.value.get_if<Value::Text>()) return "\"" + text->text + "\"";
    return "kind " + std::to_string(static_cast<int>(n.value.kind()));
  }
  std::string parts(const Expr::Identifier& n) { return of(n.name); }
  std::string parts(const Expr::LineRef& n) { return std::to_string(n.line); }
  // Takes the nodes without data members, such as Today or EmptyStatement. A new kind that has
  // members finds no overload here and fails to compile until it gets one of its own.
  template <class Empty>
  requires std::is_empty_v<Empty> std::string parts(const Empty&) { return ""; }
  std::string parts(const Expr::Binary& n) {
    return std::string(binary_op_debug_name(n.op)) + "," + of(n.left) + "," + of(n.right);
  }
  // The operator is written as its numeric code, which is enough to tell two operators apart.
  std::string parts(const Expr::Unary& n) {
    return std::to_string(static_cast<int>(n.op)) + "," + of(n.operand);
  }
  std::string parts(const Expr::PercentOf& n) { return of(n.percent) + "," + of(n.base); }
  std::string parts(const Expr::AsPercentOf& n) { return of(n.part) + "," + of(n.whole); }
  std::string parts(const Expr::PercentChange& n) { return of(n.from) + "," + of(n.to); }
  std::string parts(const Expr::Between& n) { return of(n.unit) + "," + of(n.from) + "," + of(n.to); }
  std::string parts(const Expr::ConvertUnit& n) { return of(n.target) + "," + of(n.operand); }
  std::string parts(const Expr::Timestamp& n) { return of(n.operand); }
  std::string parts(const Expr::DateOf& n) { return of(n.operand); }
  std::string parts(const Expr::ConvertFormat& n) { return of(n.target) + "," + of(n.operand); }
  std::string parts(const Expr::Call& n) { return of(n.name) + "," + list(n.args); }
  std::string parts(const Expr::FunctionDef& n) {
    return of(n.name) + "," + list(n.params) + "," + of(n.body);
  }
  std::string parts(const Expr::Aggregate& n) {
    return std::to_string(static_cast<int>(n.kind)) + "," + of(n.count);
  }
  std::string parts(const Expr::Assign& n) { return of(n.name) + "," + of(n.value); }
  std::string parts(const Expr::Plot& n) {
    return of(n.expression) + "," + list(n.further) + "," + of(n.variable) + "," + of(n.from) + "," +
           of(n.to) + "," + of(n.definition);
  }
  std::string parts(const Expr::Plot3d& n) {
    return of(n.expression) + "," + list(n.further) + "," + of(n.first_variable) + "," +
           of(n.second_variable) + "," + of(n.first_from) + "," + of(n.first_to) + "," + of(n.second_from) +
           "," + of(n.second_to) + "," + of(n.definition);
  }
  // Each row keeps its own brackets, so [a;b;][c;] and [a;][b;c;] stay different although the
  // items are the same.
  std::string parts(const Expr::MatrixLiteral& n) {
    std::string out;
    for (const auto& row : n.rows) out += list(row);
    return out;
  }
  std::string parts(const Expr::Index& n) { return of(n.target) + "," + list(n.indices); }
  std::string parts(const Expr::Equation& n) { return of(n.left) + "," + of(n.right); }
  std::string parts(const Expr::Dice& n) {
    return of(n.count) + "," + of(n.sides) + "," + of(n.keep_highest) + "," + of(n.drop_lowest) + "," +
           (n.advantage ? "adv" : "-") + "," + (n.disadvantage ? "dis" : "-");
  }
  // Three states: a call of heads, a call of tails, and no call at all.
  std::string parts(const Expr::CoinFlip& n) { return n.called ? (*n.called ? "heads" : "tails") : "-"; }
  std::string parts(const Expr::Conditional& n) {
    return of(n.value) + "," + of(n.condition) + "," + of(n.alternative);
  }
  // Braces keep the branches apart from the fallback after the comma. A node with neither branches
  // nor fallback gives ",-".
  std::string parts(const Expr::Piecewise& n) {
    std::string out;
    for (const auto& branch : n.branches) out += "{" + of(branch.value) + "," + of(branch.condition) + "}";
    return out + "," + of(n.otherwise);
  }
  std::string parts(const Expr::PiecewiseArm& n) { return of(n.value) + "," + of(n.condition); }
  // The step limit is written for the until form only; a limit held by an over form would not show
  // in the text.
  std::string parts(const Expr::Recurrence& n) {
    const std::string mode =
        n.mode.kind == RecurrenceMode::Kind::Over ? "over" : "until " + std::to_string(n.mode.max_steps);
    return of(n.seed) + "," + of(n.step) + "," + mode + "," + of(n.domain);
  }
  std::string parts(const Expr::Prior& n) { return of(n.field) + "," + of(n.fallback); }
  std::string parts(const Expr::Field& n) { return of(n.target) + "," + of(n.name); }
  std::string parts(const Expr::RecordLiteral& n) {
    std::string out;
    for (const auto& field : n.fields) out += "{" + of(field.key) + "=" + of(field.value) + "}";
    return out;
  }
  std::string parts(const Expr::TextLiteral& n) { return of(n.text); }
  std::string parts(const Expr::Comment& n) { return of(n.text); }

  // Grows over all calls on the same object and is not cleared between them.
  std::set<Expr::Kind> seen_;
};

Expr num(double x) {
  return Expr::literal(Value::number(x));
}
Expr id(std::string name) {
  return Expr::identifier(std::move(name));
}
Box<Expr> boxed(Expr e) {
  return Box<Expr>(std::move(e));
}

// Appends the items one by one so that they are moved: the elements of a braced list are const and
// would have to be copied into the vector. A node struct such as Expr::Prev is converted to Expr
// on the way in.
template <class... Nodes>
std::vector<Expr> nodes(Nodes&&... items) {
  std::vector<Expr> out;
  (out.push_back(std::forward<Nodes>(items)), ...);
  return out;
}

// A statement that holds every kind of node, with optional parts both present and absent.
Expr every_kind_tree() {
  // The range has a start of -1 but no end, so one optional part is present and the other absent
  // in the same node.
  Expr::Plot plot{boxed(id("x")), {}, "x", -1.0, std::nullopt, boxed(Expr::Assign{"g", boxed(num(2))})};
  plot.further.push_back(boxed(id("y")));
  // One variable name and one range bound are left out while their neighbours are set, so a copy
  // that mixed up adjacent members would change the text.
  Expr::Plot3d surface{boxed(id("u")), {},  "u",
                       std::nullopt,   0.0, 1.0,
                       std::nullopt,   2.0, boxed(Expr::FunctionDef{"h", {"u"}, boxed(id("u"))})};
  Expr::Piecewise piecewise;
  piecewise.branches.push_back({boxed(num(1)), boxed(id("c"))});
  piecewise.otherwise = boxed(num(0));
  Expr::RecordLiteral record;
  record.fields.push_back({"a", num(1)});
  record.fields.push_back({"b", Expr::TextLiteral{"t"}});
  Expr::MatrixLiteral matrix;
  // The rows have different lengths, two items and one, so the place where a row ends matters too.
  matrix.rows.push_back(nodes(num(1), num(2)));
  matrix.rows.push_back(nodes(num(3)));

  // Kinds with optional parts appear more than once, for example Between with and without a unit,
  // and CoinFlip in its three states. A kind added to Expr needs an entry here.
  std::vector<Expr> all = nodes(
      num(1.5), Expr::Literal{Value::text("quoted")}, id("x"), Expr::LineRef{3}, Expr::Prev{}, Expr::Today{},
      Expr::Now{}, Expr::Tomorrow{}, Expr::Yesterday{}, Expr::binary(BinaryOp::Pow, num(2), id("y")),
      Expr::unary(UnaryOp::Neg, id("z")), Expr::PercentOf{boxed(num(15)), boxed(num(200))},
      Expr::AsPercentOf{boxed(num(1)), boxed(num(4))}, Expr::PercentChange{boxed(num(10)), boxed(num(12))},
      Expr::Between{"hours", boxed(Expr::Today{}), boxed(Expr::Tomorrow{})},
      Expr::Between{std::nullopt, boxed(Expr::Yesterday{}), boxed(Expr::Now{})},
      Expr::ConvertUnit{"km", boxed(num(5))}, Expr::Timestamp{boxed(Expr::Now{})},
      Expr::DateOf{boxed(num(0))}, Expr::ConvertFormat{"hex", boxed(num(255))},
      Expr::Call{"max", nodes(num(1), num(2))},
      Expr::FunctionDef{"f", {"a", "b"}, boxed(Expr::binary(BinaryOp::Add, id("a"), id("b")))},
      Expr::Aggregate{AggregateKind::Sum, std::nullopt}, Expr::Aggregate{AggregateKind::Average, 3},
      Expr::Assign{"v", boxed(num(1))}, std::move(plot), Expr::Plot{boxed(id("t")), {}, {}, {}, {}, {}},
      std::move(surface), std::move(matrix), Expr::Index{boxed(id("m")), nodes(num(0), num(1))},
      Expr::Equation{boxed(id("x")), boxed(num(4))},
      Expr::Dice{boxed(num(2)), boxed(num(6)), 1, std::nullopt, true, false}, Expr::CoinFlip{true},
      Expr::CoinFlip{false}, Expr::CoinFlip{std::nullopt},
      Expr::Conditional{boxed(num(1)), boxed(id("ok")), boxed(num(2))}, std::move(piecewise),
      Expr::Piecewise{{}, {}}, Expr::PiecewiseArm{boxed(num(1)), boxed(id("c"))},
      Expr::PiecewiseArm{boxed(num(0)), {}},
      Expr::Recurrence{boxed(num(1)), boxed(Expr::binary(BinaryOp::Mul, Expr::Prior{}, num(2))),
                       RecurrenceMode::until(), boxed(Expr::binary(BinaryOp::Gt, Expr::Prior{}, num(100)))},
      Expr::Recurrence{boxed(num(0)), boxed(id("step")), RecurrenceMode::over(), boxed(num(5))},
      Expr::Prior{"n", boxed(num(0))}, Expr::Prior{}, Expr::Field{boxed(id("r")), "name"}, std::move(record),
      Expr::IncompleteRecurrence{}, Expr::TextLiteral{"hello"}, Expr::Comment{"# note"},
      Expr::EmptyStatement{});
  // The call holds the samples as its arguments, so the result is a single tree and one copy of it
  // reaches them all.
  return Expr::Call{"all", std::move(all)};
}

TEST(TreeCopy, CopyOfATreeWithEveryKindKeepsKindsPartsAndOrder) {
  auto source = std::make_unique<Expr>(every_kind_tree());
  TreeText source_text;
  // Taken while the source is alive, since only this string is left to compare with after the
  // release.
  const std::string expected = source_text.of(*source);
  // Stops the test when a kind has a name but no sample, as its copying would otherwise go
  // unchecked without notice.
  ASSERT_EQ(source_text.seen().size(), std::size(kKindNames)) << "the sample tree misses a kind";

  Expr copy = *source;
  source.reset();  // the copy must not depend on anything the source owned
  EXPECT_EQ(TreeText().of(copy), expected);
}

TEST(TreeCopy, CopyOwnsNewNodes) {
  const Expr source = Expr::binary(BinaryOp::Add, num(1), Expr::unary(UnaryOp::Neg, id("x")));
  const Expr copy = source;
  const auto& a = source.as<Expr::Binary>();
  const auto& b = copy.as<Expr::Binary>();
  // Equal text could also come from shared nodes, so addresses are compared, at the first level
  // and once more below the negation.
  EXPECT_NE(a.left.get(), b.left.get());
  EXPECT_NE(a.right.get(), b.right.get());
  EXPECT_NE(a.right->as<Expr::Unary>().operand.get(), b.right->as<Expr::Unary>().operand.get());
}

TEST(TreeCopy, AbsentPartsStayAbsent) {
  const Expr between = Expr(Expr::Between{std::nullopt, boxed(Expr::Today{}), boxed(Expr::Now{})});
  EXPECT_FALSE(Expr(between).as<Expr::Between>().unit.has_value());

  const Expr prior = Expr::Prior{};
  const Expr prior_copy = prior;
  EXPECT_FALSE(prior_copy.as<Expr::Prior>().field.has_value());
  EXPECT_FALSE(prior_copy.as<Expr::Prior>().fallback.has_value());

  const Expr otherwise_arm = Expr::PiecewiseArm{boxed(num(0)), {}};
  EXPECT_FALSE(Expr(otherwise_arm).as<Expr::PiecewiseArm>().condition.has_value());

  const Expr plot = Expr::Plot{boxed(id("x")), {}, {}, {}, {}, {}};
  // Held by value on purpose: the temporary Expr is gone after this statement, and a reference
  // into it would dangle.
  const auto plot_copy = Expr(plot).as<Expr::Plot>();
  EXPECT_FALSE(plot_copy.variable || plot_copy.from || plot_copy.to || plot_copy.definition);

  EXPECT_FALSE(Expr(Expr(Expr::Aggregate{AggregateKind::Count, {}})).as<Expr::Aggregate>().count.has_value());
  EXPECT_FALSE(Expr(Expr(Expr::CoinFlip{})).as<Expr::CoinFlip>().called.has_value());
}

TEST(TreeCopy, RecurrenceKeepsItsStepLimit) {
  const Expr source =
      Expr::Recurrence{boxed(num(1)), boxed(id("s")), RecurrenceMode::until(), boxed(id("done"))};
  const Expr copy = source;
  EXPECT_EQ(copy.as<Expr::Recurrence>().mode.kind, RecurrenceMode::Kind::Until);
  // 10000 is the limit that until() sets when it is called without an argument.
  EXPECT_EQ(copy.as<Expr::Recurrence>().mode.max_steps, 10000u);
}

TEST(TreeCopy, CopiesShareALiteralsStreamByCount) {
  const auto stream = std::make_shared<const Stream>(Stream::Numeric{{1, 2, 3}, std::nullopt});
  auto source =
      std::make_unique<Expr>(Expr::binary(BinaryOp::Mul, Expr::literal(Value::Stream{stream}), num(2)));
  // One count is held by the local pointer and one by the literal; the temporaries used while
  // building the tree have left none behind.
  EXPECT_EQ(stream.use_count(), 2);

  auto copy = std::make_unique<Expr>(*source);
  // Copying the tree adds one owner and makes no second stream, unlike child nodes, which are
  // duplicated.
  EXPECT_EQ(stream.use_count(), 3);
  EXPECT_EQ(copy->as<Expr::Binary>().left->as<Expr::Literal>().value.as<Value::Stream>().box.get(),
            stream.get());

  source.reset();
  // Releasing the source gives back its one count, and releasing the copy the next, leaving only
  // the local pointer.
  EXPECT_EQ(stream.use_count(), 2);
  copy.reset();
  EXPECT_EQ(stream.use_count(), 1);
}

TEST(TreeCopy, UserFunctionCopiesItsBody) {
  auto source =
      std::make_unique<UserFunction>(UserFunction{{"a", "b"}, Expr::binary(BinaryOp::Sub, id("a"), id("b"))});
  const UserFunction copy = *source;
  source.reset();
  EXPECT_EQ(copy.params, (std::vector<std::string>{"a", "b"}));
  // The body is rendered after the source is gone, so its operands must belong to the copy.
  EXPECT_EQ(TreeText().of(copy.body), "Binary(Sub,Identifier('a'),Identifier('b'))");
}

// Trees as deep as the parser allows are copied and released without trouble.
TEST(TreeCopy, DeepChainsCopyAndRelease) {
  Expr chain = num(0);
  // The old chain becomes the right operand of a new sum, so num(0) ends up at the bottom and the
  // sum with 9999 at the top.
  for (int i = 0; i < 10000; ++i) chain = Expr::binary(BinaryOp::Add, num(i), std::move(chain));
  auto copy = std::make_unique<Expr>(chain);
  const Expr* node = copy.get();
  int depth = 0;
  // Walks down in a loop instead of rendering the text, which would recurse once per level. It
  // ends at the literal at the bottom, where get_if gives null.
  while (const auto* binary = node->get_if<Expr::Binary>()) {
    node = binary->right.get();
    ++depth;
  }
  EXPECT_EQ(depth, 10000);
  // Releases the copy while the original chain is still alive; that one is released at the end of
  // the test.
  copy.reset();
}

}  // namespace
}  // namespace kiv
