#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "kiv/engine/model/block_pool.h"
#include "kiv/engine/model/boxed_variant.h"
#include "kiv/engine/model/value.h"
#include "kiv/engine/parser/ast/node_arena.h"

namespace kiv {

// The infix operators, in their fixed order.
enum class BinaryOp : uint8_t {
  Add,
  Sub,
  Mul,
  Div,
  Mod,
  Pow,
  BitAnd,
  BitOr,
  BitXor,
  BitNand,
  BitNor,
  BitXnor,
  BitRol,
  BitRor,
  BitSar,
  Shl,
  Shr,
  Eq,
  Neq,
  Lt,
  Lte,
  Gt,
  Gte,
  Range,
};
inline constexpr int kBinaryOpCount = 24;

// Percent is written after its operand: "(10 + 2)%", "x%".
enum class UnaryOp : uint8_t { Neg, Plus, BitNot, Percent };

enum class AggregateKind : uint8_t { Sum, GrandTotal, Average, Min, Max, Median, Count };

struct RecurrenceMode {
  enum class Kind : uint8_t { Over, Until };
  Kind kind = Kind::Over;
  uint32_t max_steps = 0;  // Until only; the parser stores 10000
  static RecurrenceMode over() { return {Kind::Over, 0}; }
  static RecurrenceMode until(uint32_t max_steps = 10000) { return {Kind::Until, max_steps}; }
};

struct PiecewiseBranch;
struct RecordLiteralField;

// The syntax tree of one statement. Every node owns everything under it; copies are deep.
class Expr : public PayloadReaders<Expr> {
 public:
  struct Literal {
    Value value;
  };
  struct Identifier {
    std::string name;
  };
  struct LineRef {
    uint64_t line = 0;
  };  // 1-based
  struct Prev {};
  struct Today {};
  struct Now {};
  struct Tomorrow {};
  struct Yesterday {};
  struct Binary {
    BinaryOp op;
    Box<Expr> left, right;
  };
  struct Unary {
    UnaryOp op;
    Box<Expr> operand;
  };
  struct PercentOf {
    Box<Expr> percent, base;
  };
  struct AsPercentOf {
    Box<Expr> part, whole;
  };
  struct PercentChange {
    Box<Expr> from, to;
  };
  struct Between {
    std::optional<std::string> unit;  // absent: days
    Box<Expr> from, to;
  };
  struct ConvertUnit {
    std::string target;
    Box<Expr> operand;
  };
  struct Timestamp {
    Box<Expr> operand;
  };
  struct DateOf {
    Box<Expr> operand;
  };
  struct ConvertFormat {
    std::string target;
    Box<Expr> operand;
  };
  struct Call {
    std::string name;
    std::vector<Expr> args;
  };
  struct FunctionDef {
    std::string name;
    std::vector<std::string> params;
    Box<Expr> body;
    // The definition as written, from the name to the end of the body, where the line's text was at
    // hand: the body is read again where the function is called, with the names bound there.
    Box<std::string> source = {};
  };
  struct Aggregate {
    AggregateKind kind;
    std::optional<uint64_t> count;
  };
  struct Assign {
    std::string name;
    Box<Expr> value;
  };
  struct Plot {
    Box<Expr> expression;
    std::vector<Box<Expr>> further;
    std::optional<std::string> variable;
    std::optional<double> from, to;
    Box<Expr> definition;  // optional
  };
  struct Plot3d {
    Box<Expr> expression;
    std::vector<Box<Expr>> further;
    std::optional<std::string> first_variable, second_variable;
    std::optional<double> first_from, first_to, second_from, second_to;
    Box<Expr> definition;  // optional
  };
  struct MatrixLiteral {
    std::vector<std::vector<Expr>> rows;
  };
  struct Index {
    Box<Expr> target;
    std::vector<Expr> indices;
  };
  struct Equation {
    Box<Expr> left, right;
  };
  struct Dice {
    Box<Expr> count, sides;
    std::optional<uint64_t> keep_highest, drop_lowest;
    bool advantage = false, disadvantage = false;
  };
  struct CoinFlip {
    std::optional<bool> called;
  };  // true heads, false tails
  struct Conditional {
    Box<Expr> value, condition, alternative;
  };
  struct Piecewise {
    std::vector<PiecewiseBranch> branches;
    Box<Expr> otherwise;  // optional
  };
  struct PiecewiseArm {
    Box<Expr> value;
    Box<Expr> condition;  // optional: absent is the "otherwise" arm
  };
  struct Recurrence {
    Box<Expr> seed, step;
    RecurrenceMode mode;
    Box<Expr> domain;
  };
  struct Prior {
    std::optional<std::string> field;
    Box<Expr> fallback;  // optional
  };
  struct Field {
    Box<Expr> target;
    std::string name;
  };
  struct RecordLiteral {
    std::vector<RecordLiteralField> fields;
  };
  struct IncompleteRecurrence {};
  struct TextLiteral {
    std::string text;
  };
  struct Comment {
    std::string text;
  };
  struct EmptyStatement {};

  enum class Kind : uint8_t {
    Literal,
    Identifier,
    LineRef,
    Prev,
    Today,
    Now,
    Tomorrow,
    Yesterday,
    Binary,
    Unary,
    PercentOf,
    AsPercentOf,
    PercentChange,
    Between,
    ConvertUnit,
    Timestamp,
    DateOf,
    ConvertFormat,
    Call,
    FunctionDef,
    Aggregate,
    Assign,
    Plot,
    Plot3d,
    MatrixLiteral,
    Index,
    Equation,
    Dice,
    CoinFlip,
    Conditional,
    Piecewise,
    PiecewiseArm,
    Recurrence,
    Prior,
    Field,
    RecordLiteral,
    IncompleteRecurrence,
    TextLiteral,
    Comment,
    EmptyStatement,
  };

  // The plot statements, the largest and rarest kinds, are boxed so that every node stays small.
  using Data =
      std::variant<Literal, Identifier, LineRef, Prev, Today, Now, Tomorrow, Yesterday, Binary, Unary,
                   PercentOf, AsPercentOf, PercentChange, Between, ConvertUnit, Timestamp, DateOf,
                   ConvertFormat, Call, FunctionDef, Aggregate, Assign, Box<Plot>, Box<Plot3d>, MatrixLiteral,
                   Index, Equation, Dice, CoinFlip, Conditional, Piecewise, PiecewiseArm, Recurrence, Prior,
                   Field, RecordLiteral, IncompleteRecurrence, TextLiteral, Comment, EmptyStatement>;

  template <class T>
  requires(!std::is_same_v<std::remove_cvref_t<T>, Expr> && !kHeldBoxed<std::remove_cvref_t<T>, Data> &&
           std::is_constructible_v<Data, T&&>) Expr(T&& node)
      : data_(std::forward<T>(node)) {}
  template <class T>
  requires(kHeldBoxed<std::remove_cvref_t<T>, Data>) Expr(T&& node)
      : data_(Box<std::remove_cvref_t<T>>(std::forward<T>(node))) {}

  // Defined once, in expr.cpp: the tree's variant has forty kinds, and every source that copies or
  // releases a tree would otherwise compile all of them again.
  Expr(const Expr& other);
  Expr(Expr&& other) noexcept;
  Expr& operator=(const Expr& other);
  Expr& operator=(Expr&& other) noexcept;
  ~Expr();

  // Nodes are made and freed by the thousand as lines are parsed and their parses evicted: a
  // line's nodes come from the arena of its parse while one is in use (node_arena.h), every other
  // tree's from a pool of blocks of their size.
  static void* operator new(size_t bytes) {
    if (bytes != sizeof(Expr)) return ::operator new(bytes);
    NodeArena* arena = NodeArena::current();
    if (void* node = arena ? arena->allocate(sizeof(Expr), alignof(Expr)) : NodePool::allocate()) return node;
    throw std::bad_alloc();
  }
  static void operator delete(void* node, size_t bytes) {
    if (bytes != sizeof(Expr)) return ::operator delete(node);
    if (NodeArena* arena = NodeArena::current(); arena && arena->owns(node)) return;  // goes with its arena
    NodePool::release(node);
  }

  static Expr literal(Value value) { return Literal{std::move(value)}; }
  static Expr identifier(std::string name) { return Identifier{std::move(name)}; }
  static Expr binary(BinaryOp op, Expr left, Expr right) {
    return Binary{op, Box<Expr>(std::move(left)), Box<Expr>(std::move(right))};
  }
  static Expr unary(UnaryOp op, Expr operand) { return Unary{op, Box<Expr>(std::move(operand))}; }

  Kind kind() const { return static_cast<Kind>(data_.index()); }

 private:
  friend class PayloadReaders<Expr>;
  using NodePool = BlockPool<sizeof(Data)>;

  Data data_;
};
static_assert(sizeof(Expr) == sizeof(Expr::Data), "a node's pool hands out blocks of the node's size");

struct PiecewiseBranch {
  Box<Expr> value, condition;
};

struct RecordLiteralField {
  std::string key;
  Expr value;
};

// The operator's name ("Add" … "Range") and its source text ("+" … "..").
std::string_view binary_op_debug_name(BinaryOp op);
std::string_view binary_op_text(BinaryOp op);

}  // namespace kiv
