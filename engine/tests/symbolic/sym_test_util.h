/*
 * Supplies the symbolic tests with short functions for building expression trees, a structural
 * comparison and a readable dump for failure messages. Builders nest, so an expected tree is
 * written much like the formula it stands for. same_tree reports a mismatch through dump, and
 * tests also stream dump into their own messages. A separate helper runs work on a thread with a
 * much larger stack, for deeply recursive trees.
 */
#pragma once

#include <gtest/gtest.h>
#include <pthread.h>

#include <exception>
#include <functional>
#include <stdexcept>
#include <string>

#include "kiv/engine/core/symbolic/sym_parser.h"
#include "kiv/engine/core/text/number_text.h"
#include "kiv/engine/model/sym_expr.h"

namespace kiv::symtest {

// The tree of a symbolic text that must parse.
inline SymExpr parsed(const std::string& text) {
  auto tree = parse_symbolic(text);
  // Throwing makes GoogleTest fail the calling test, with the source text and the parser's error
  // in the message.
  if (!tree.ok()) throw std::runtime_error(text + ": " + eval_error_display(tree.error()));
  return std::move(tree).value();
}

// Short builders for expected trees.
inline SymExpr R(long n, long d = 1) {
  // The mpq_class constructor does not reduce the fraction, and GMP's comparisons expect lowest
  // terms with a positive denominator. So R(2, 4) has to be turned into 1/2 here; d must not be
  // zero.
  mpq_class q(n, d);
  q.canonicalize();
  return SymExpr::rational(q);
}
inline SymExpr F(double x) {
  return SymExpr::number(x);
}
inline SymExpr V(const char* name) {
  return SymExpr::var(name);
}
inline SymExpr plus(SymExpr a, SymExpr b) {
  return SymExpr::binary(SymKind::Add, std::move(a), std::move(b));
}
inline SymExpr minus(SymExpr a, SymExpr b) {
  return SymExpr::binary(SymKind::Sub, std::move(a), std::move(b));
}
inline SymExpr times(SymExpr a, SymExpr b) {
  return SymExpr::binary(SymKind::Mul, std::move(a), std::move(b));
}
inline SymExpr over(SymExpr a, SymExpr b) {
  return SymExpr::binary(SymKind::Div, std::move(a), std::move(b));
}
inline SymExpr power(SymExpr a, SymExpr b) {
  return SymExpr::binary(SymKind::Pow, std::move(a), std::move(b));
}
inline SymExpr negate(SymExpr a) {
  return SymExpr::unary(SymKind::Neg, std::move(a));
}
inline SymExpr root(SymExpr a) {
  return SymExpr::unary(SymKind::Sqrt, std::move(a));
}
inline SymExpr sine(SymExpr a) {
  return SymExpr::unary(SymKind::Sin, std::move(a));
}
inline SymExpr cosine(SymExpr a) {
  return SymExpr::unary(SymKind::Cos, std::move(a));
}
inline SymExpr tangent(SymExpr a) {
  return SymExpr::unary(SymKind::Tan, std::move(a));
}
inline SymExpr expo(SymExpr a) {
  return SymExpr::unary(SymKind::Exp, std::move(a));
}
inline SymExpr logn(SymExpr a) {
  return SymExpr::unary(SymKind::Ln, std::move(a));
}

// A kind-by-kind picture of a tree for failure messages: Add(Pow(x, R2), R1/2).
inline std::string dump(const SymExpr& e) {
  // Indexed by the numeric value of SymKind, so the order here must follow that enum. The kinds
  // returned from the switch never reach the table, which is why one entry can be empty.
  static const char* const kNames[] = {"F",   "R",   "",    "Add", "Sub", "Mul", "Div", "Pow",
                                       "Neg", "Sin", "Cos", "Tan", "Exp", "Ln",  "Sqrt"};
  switch (e.kind()) {
    case SymKind::Float: return "F" + shortest_double_text(e.float_value());
    case SymKind::Rational: return "R" + e.rational_value().get_str();
    case SymKind::Var: return e.var_name();
    default: break;
  }
  const std::string name = kNames[static_cast<int>(e.kind())];
  if (e.is_binary()) return name + "(" + dump(e.left()) + ", " + dump(e.right()) + ")";
  return name + "(" + dump(e.arg()) + ")";
}

// Returning an AssertionResult lets EXPECT_TRUE print both trees, where a plain bool would say no
// more than "false".
inline testing::AssertionResult same_tree(const SymExpr& actual, const SymExpr& expected) {
  if (symbolic_node_eq(actual, expected)) return testing::AssertionSuccess();
  return testing::AssertionFailure() << "got " << dump(actual) << ", expected " << dump(expected);
}

// Runs `work` on a thread with a large stack, as the engine evaluates; exceptions are passed on.
inline void on_large_stack(const std::function<void()>& work) {
  // The job lives on the caller's stack; it stays valid for the thread because the caller joins
  // before leaving this function.
  struct Job {
    const std::function<void()>* work;
    std::exception_ptr error;
  } job{&work, nullptr};
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  // 512 shifted left by 20 bits is 512 MiB.
  pthread_attr_setstacksize(&attributes, size_t{512} << 20);
  pthread_t thread;
  // The lambda captures nothing, so it converts to the plain function pointer that pthread_create
  // takes; its data arrives through the void pointer.
  auto run = [](void* data) -> void* {
    auto* j = static_cast<Job*>(data);
    // An exception that left the thread's start function would end the whole process, so it is
    // stored and rethrown on the calling thread after the join.
    try {
      (*j->work)();
    } catch (...) {
      j->error = std::current_exception();
    }
    return nullptr;
  };
  ASSERT_EQ(pthread_create(&thread, &attributes, run, &job), 0);
  pthread_join(thread, nullptr);
  pthread_attr_destroy(&attributes);
  if (job.error) std::rethrow_exception(job.error);
}

}  // namespace kiv::symtest
