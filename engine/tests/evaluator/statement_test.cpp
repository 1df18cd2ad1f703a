/*
 * Feeds hand-built statements to evaluate_statement, with no sheet text parsed, and checks both
 * the record returned and the state left in the Evaluator. That state is what one line hands to
 * the next: the open piecewise name and its matched flag, the pending rolls and the coin. The
 * tests set some of it by hand, standing in for earlier steps of the line.
 */
#include <gtest/gtest.h>

#include "kiv/engine/evaluator/evaluator.h"
#include "kiv/engine/evaluator/sheet/roll_cache.h"
#include "kiv/engine/evaluator/sheet/statement.h"

namespace kiv {
namespace {

Evaluator fresh(const char* document_id) {
  Evaluator ev = evaluator_new(engine_config_default(), engine_unit_registry());
  ev.document_id = document_id;
  return ev;
}

LineRecord evaluate(const Expr& statement, Evaluator& ev, const char* raw = "line") {
  return evaluate_statement(statement, raw, 0, {}, false, false, ev);
}

Expr assign(const char* name, Expr value) {
  return Expr::Assign{name, Box<Expr>(std::move(value))};
}

TEST(PiecewiseHeaders, OpenOnAnEmptyAssignmentAndCloseOnAnyOtherStatement) {
  Evaluator ev = fresh("pw");
  evaluate(assign("f", Expr(Expr::EmptyStatement{})), ev);
  EXPECT_EQ(ev.piecewise_name, "f");
  evaluate(assign("g", Expr(Expr::IncompleteRecurrence{})), ev);
  EXPECT_EQ(ev.piecewise_name, "g");

  // Set by hand so that the arm below has something to preserve: an arm keeps both the name and
  // the flag, while the plain literal after it clears both.
  ev.piecewise_matched = true;
  evaluate(Expr(Expr::PiecewiseArm{Box<Expr>(Expr::literal(Value::number(1))), Box<Expr>()}), ev);
  EXPECT_EQ(ev.piecewise_name, "g");
  EXPECT_TRUE(ev.piecewise_matched);

  evaluate(Expr::literal(Value::number(1)), ev);
  EXPECT_FALSE(ev.piecewise_name);
  EXPECT_FALSE(ev.piecewise_matched);
}

TEST(StatementRolls, AreStoredEvenWhenTheLineFailsButNotShown) {
  Evaluator ev = fresh("rolls-then-fails");
  RollState roll;
  roll.expression = "1d6";
  roll.rolls = {4};
  roll.total = 4;
  ev.line_rolls = {roll};
  ev.rolls_taken = 1;  // the line's dice term rolled it
  LineRecord record = evaluate(Expr::identifier("missing"), ev, "d6 + missing");
  EXPECT_TRUE(record.is_error);
  EXPECT_FALSE(record.roll);
  EXPECT_TRUE(ev.line_rolls.empty());

  // Another evaluator shares only the document id with the first, so the roll can reach it only
  // through the cache. The replay must repeat the id, line index 0 and raw text used above.
  Evaluator next = fresh("rolls-then-fails");
  roll_cache_replay("rolls-then-fails", 0, "d6 + missing", next);
  ASSERT_EQ(next.line_rolls.size(), 1u);
  EXPECT_TRUE(next.line_rolls.front() == roll);
}

TEST(StatementRolls, AreShownOnTheLineThatMadeThem) {
  Evaluator ev = fresh("rolls-shown");
  // Stands for a toss made while the line was evaluated. The record takes it over and the
  // evaluator forgets it, so the next line does not show it.
  ev.coin_state = true;
  LineRecord record = evaluate(Expr::literal(Value::number(2)), ev);
  EXPECT_EQ(record.coin, true);
  EXPECT_FALSE(ev.coin_state);
}

TEST(StatementValues, EmptyIsBlankAndAStreamIsSummarised) {
  Evaluator ev = fresh("values");
  EXPECT_TRUE(evaluate(Expr(Expr::Comment{"// x"}), ev).is_blank);
  LineRecord streamed = evaluate(Expr::literal(make_stream_value(Stream::Numeric{{1, 2, 3}, "kg"})), ev);
  ASSERT_TRUE(streamed.stream);
  EXPECT_EQ(streamed.stream->length, 3u);
  EXPECT_EQ(streamed.detail, "kg");
  EXPECT_EQ(streamed.numeric_value, 3.0);
}

}  // namespace
}  // namespace kiv
