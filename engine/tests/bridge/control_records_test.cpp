/*
 * Evaluates small sheets through the engine's call interface and checks that control, dice and
 * coin records come back intact. `evaluated` packs a text and a scope, makes the call and decodes
 * the answer; the tests then compare the decoded lines. Rolls are remembered between calls under
 * the scope, so the dice test keeps one scope throughout.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "call_helpers.h"
#include "kiv/codec/records.h"
#include "wire_printers.h"

namespace kiv::bridge_test {
namespace {

using wire::CallId;

// A sheet evaluated through the engine's call, decoded from the answer as the application reads it.
wire::DocumentEvaluationResultDto evaluated(const std::string& text, const std::string& scope) {
  Answer answer(call(CallId::EvaluateDocumentScoped, args(text, scope)));
  EXPECT_EQ(answer.status(), 0);
  auto result = answer.read<wire::DocumentEvaluationResultDto>();
  // A leftover byte would mean the two sides disagree on the record's layout, even when every
  // field seemed to decode.
  EXPECT_TRUE(answer.fully_read());
  return result;
}

TEST(ControlRecords, EveryBadgeFieldCrossesTheWire) {
  const std::string sheet =
      "volume = slider(0, 100, 25, 5)\n"
      "seats = stepper(1, 20, 4)\n"
      "dark = toggle(1, \"Dark mode\")\n"
      "size = choice(\"S\", \"M\", \"L\")\n"
      "mood = rating(5, 3)\n"
      "accent = color(\"#ff8800\")\n"
      "slider(0, 10)";
  wire::DocumentEvaluationResultDto result = evaluated(sheet, "controls-wire");
  ASSERT_EQ(result.lines.size(), 7u);
  const auto& lines = result.lines;
  // The record's order differs from the sheet's: slider(0, 100, 25, 5) gives minimum, maximum,
  // value, step, while the record holds the step 5 before the value 25.
  EXPECT_EQ(lines[0].slider(), (wire::SliderDataDto{"volume", 0, 100, 5, 25}));
  EXPECT_EQ(lines[0].numeric_value, 25);
  // With no fourth argument the step becomes 1.
  EXPECT_EQ(lines[1].stepper(), (wire::StepperDataDto{"seats", 1, 20, 1, 4}));
  EXPECT_FALSE(lines[1].slider());
  EXPECT_EQ(lines[2].toggle(), (wire::ToggleDataDto{"dark", true, std::string("Dark mode")}));
  // No option is marked as chosen in the sheet, so the first one, "S", is selected.
  EXPECT_EQ(lines[3].choice(), (wire::ChoiceDataDto{"size", {"S", "M", "L"}, "S"}));
  EXPECT_EQ(lines[4].rating(), (wire::RatingDataDto{"mood", 3, 5}));
  EXPECT_EQ(lines[5].color(), (wire::ColorDataDto{"accent", "#ff8800"}));
  EXPECT_EQ(lines[6].slider(), (wire::SliderDataDto{"", 0, 10, 0.1, 0}));
  // The message is built only when the expectation fails, so the optional error text is not
  // dereferenced for a good line.
  for (const auto& line : lines) EXPECT_FALSE(line.is_error) << line.raw << ": " << *line.error_message;
}

TEST(ControlRecords, DiceAndCoinsCrossTheWireAndReplayUntilRerolled) {
  const std::string sheet = "stat = 4d6 drop lowest\nfirst_turn = flip coin\nd20 + 5";
  const std::string scope = "dice-wire";
  wire::DocumentEvaluationResultDto first = evaluated(sheet, scope);
  ASSERT_EQ(first.lines.size(), 3u);
  ASSERT_TRUE(first.lines[0].dice_roll());
  const wire::DiceRollDataDto& stat = *first.lines[0].dice_roll();
  EXPECT_EQ(stat.expression, "4d6");
  EXPECT_EQ(stat.count, 4u);
  EXPECT_EQ(stat.sides, 6u);
  EXPECT_EQ(stat.rolls.size(), 4u);
  EXPECT_EQ(stat.kept.size(), 3u);
  EXPECT_EQ(stat.dropped.size(), 1u);
  EXPECT_EQ(stat.dropped.front(), *std::min_element(stat.rolls.begin(), stat.rolls.end()));
  EXPECT_EQ(first.lines[0].numeric_value, stat.total);
  ASSERT_TRUE(first.lines[1].coin_flip);
  EXPECT_EQ(first.lines[1].result, first.lines[1].coin_flip->heads ? "Heads" : "Tails");
  ASSERT_TRUE(first.lines[2].dice_roll());
  // The roll's total leaves out the added 5, which belongs to the line's value alone.
  EXPECT_EQ(first.lines[2].numeric_value, first.lines[2].dice_roll()->total + 5);

  // Evaluated again, on another engine thread: the same faces and side.
  wire::DocumentEvaluationResultDto again = evaluated(sheet, scope);
  EXPECT_EQ(again.lines, first.lines);

  // A reroll forgets that line alone; the next evaluation rolls it and then keeps the new roll.
  EXPECT_EQ(call(CallId::RerollScopedLine, args(scope, uint64_t{0})), (Bytes{0}));
  wire::DocumentEvaluationResultDto rerolled = evaluated(sheet, scope);
  EXPECT_EQ(rerolled.lines[1], first.lines[1]);
  EXPECT_EQ(rerolled.lines[2], first.lines[2]);
  ASSERT_TRUE(rerolled.lines[0].dice_roll());
  // The new faces are not compared with the old ones, because a fresh roll may repeat them by
  // chance.
  EXPECT_EQ(rerolled.lines[0].dice_roll()->rolls.size(), 4u);
  EXPECT_EQ(evaluated(sheet, scope).lines, rerolled.lines);
}

}  // namespace
}  // namespace kiv::bridge_test
