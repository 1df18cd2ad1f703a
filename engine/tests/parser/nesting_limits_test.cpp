#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "kiv/engine/core/threads/big_stack_thread.h"
#include "kiv/engine/model/cancel_mark.h"
#include "kiv/engine/parser/statement_parser.h"
#include "parse_support.h"

namespace kiv::test {
namespace {

constexpr size_t kTestStack = 256u << 20;
constexpr const char* kTooDeep = "syntax: Expression is nested too deeply";
constexpr const char* kTooLong = "syntax: Expression is too long (more than 10,000 operations in one chain)";

std::string repeat(std::string_view piece, size_t count) {
  std::string out;
  out.reserve(piece.size() * count);
  for (size_t i = 0; i < count; ++i) out += piece;
  return out;
}

// "1 op 1 op … 1" with `terms` terms.
std::string chain(std::string_view op, size_t terms) {
  return "1" + repeat(std::string(op) + "1", terms - 1);
}

// Parses on a large stack, so that a tree at the depth limit can be released there too, and
// answers "ok" or the error as parse_dump gives it. `mark`: the cancel mark of the evaluation the
// line is parsed for.
std::string parse_far(const std::string& line, const CancelMark* mark = nullptr) {
  std::vector<Token> tokens = tokens_of(line);
  std::string outcome;
  bool ran = run_with_stack(kTestStack, [&] {
    CancelMarkScope marked(mark);
    Parser parser(std::move(tokens));
    Result<Expr> statement = parse_line(parser);
    if (statement.ok()) {
      outcome = "ok";
    } else if (const auto* syntax = statement.error().get_if<EvalError::Syntax>()) {
      outcome = "syntax: " + syntax->message;
    } else if (statement.error() == cancelled_error()) {
      outcome = "cancelled";
    } else {
      outcome = "other error";
    }
  });
  EXPECT_TRUE(ran);
  return outcome;
}

TEST(NestingLimits, BracketsNestUpTo256Levels) {
  EXPECT_EQ(parse_far(repeat("(", 256) + "1" + repeat(")", 256)), "ok");
  EXPECT_EQ(parse_far(repeat("(", 257) + "1" + repeat(")", 257)), kTooDeep);
  EXPECT_EQ(parse_far(repeat("(", 100000)), kTooDeep);
}

TEST(NestingLimits, CallsMatricesRecordsAndIndicesCountAsBrackets) {
  EXPECT_EQ(parse_far(repeat("f(", 300) + "1" + repeat(")", 300)), kTooDeep);
  EXPECT_EQ(parse_far(repeat("[", 300) + "1" + repeat("]", 300)), kTooDeep);
  EXPECT_EQ(parse_far(repeat("{x: ", 300) + "1" + repeat("}", 300)), kTooDeep);
  EXPECT_EQ(parse_far("v" + repeat("[v", 300) + repeat("]", 300)), kTooDeep);
}

TEST(NestingLimits, PrefixesAndPhrasesCountAsBrackets) {
  EXPECT_EQ(parse_far(repeat("-", 256) + "1"), "ok");
  EXPECT_EQ(parse_far(repeat("- ", 257) + "1"), kTooDeep);
  EXPECT_EQ(parse_far(repeat("not ", 300) + "1"), kTooDeep);
  EXPECT_EQ(parse_far(repeat("roll ", 300) + "6"), kTooDeep);
  EXPECT_EQ(parse_far(repeat("det of ", 300) + "z"), kTooDeep);
  EXPECT_EQ(parse_far(repeat("plot ", 300) + "x"), kTooDeep);
  EXPECT_EQ(parse_far(repeat("from 1 to ", 300) + "2"), kTooDeep);
}

TEST(NestingLimits, LeftLeaningChainsStopAtTheChainLengthLimit) {
  EXPECT_EQ(parse_far(chain("+", 10000)), "ok");
  EXPECT_EQ(parse_far(chain("+", 10001)), kTooLong);
  EXPECT_EQ(parse_far(chain("+", 100000)), kTooLong);
  EXPECT_EQ(parse_far(chain(" of ", 20000)), kTooLong);
  EXPECT_EQ(parse_far("x" + repeat(" in cm", 20000)), kTooLong);
  EXPECT_EQ(parse_far("v" + repeat("'", 20000)), kTooLong);
  EXPECT_EQ(parse_far("2" + repeat("(3)", 20000)), kTooLong);
}

// A superseded evaluation stops reading a long chain (its tokens read before the mark was raised)
// instead of reading it to its end or to the limit; a short chain is still read whole.
TEST(NestingLimits, ASupersededEvaluationStopsReadingALongChain) {
  CancelMark mark;
  mark.raise();
  EXPECT_EQ(parse_far(chain("+", 300), &mark), "ok");
  EXPECT_EQ(parse_far(chain("+", 5000), &mark), "cancelled");
  EXPECT_EQ(parse_far(chain(" * ", 9000), &mark), "cancelled");
  EXPECT_EQ(parse_far(chain("+", 100000), &mark), "cancelled");
}

TEST(NestingLimits, RightLeaningChainsStopAtTheChainLengthLimit) {
  EXPECT_EQ(parse_far(chain("^", 9000)), "ok");
  EXPECT_EQ(parse_far(chain("^", 20000)), kTooLong);
  EXPECT_EQ(parse_far(repeat("1 when 1 otherwise ", 20000) + "1"), kTooLong);
  EXPECT_EQ(parse_far(repeat("x = ", 20000) + "1"), kTooLong);
  EXPECT_EQ(parse_far(repeat("what is ", 20000) + "1"), kTooLong);
  EXPECT_EQ(parse_far(chain(" = ", 20000)), kTooLong);
}

TEST(NestingLimits, WideLinesAreNotDeep) {
  EXPECT_EQ(parse_far("f(" + repeat("1, ", 50000) + "1)"), "ok");
  EXPECT_EQ(parse_far("[" + repeat("1 ", 50000) + "]"), "ok");
  EXPECT_EQ(parse_far(repeat("(1+1)*", 5000) + "1"), "ok");
  EXPECT_EQ(parse_far("f(" + repeat("1 to x, ", 20000) + "1)"), "ok");
}

}  // namespace
}  // namespace kiv::test
