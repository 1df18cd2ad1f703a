#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "kiv/codec/evaluation_delta.h"
#include "kiv/codec/result_message.h"
#include "kiv/codec/wire_codec.h"
#include "kiv/engine/evaluator/runtime/eval_thread.h"
#include "kiv/engine/evaluator/sheet/document.h"
#include "kiv/engine/evaluator/sheet/document_memo.h"
#include "kiv/engine/model/cancel_mark.h"
#include "kiv/engine/state/calls/line_records.h"
#include "kiv/engine/state/calls/sheet_message.h"
#include "random_line_edits.h"
#include "whole_answer.h"

namespace kiv {
namespace {

ClockReading delta_test_reading() {
  return ClockReading{1710498600, 0, 7200};
}

struct DeltaSheet {
  explicit DeltaSheet(std::string name) : scope(std::move(name)) {}
  std::string scope;
  DocumentMemo memo;
  // The answer the caller holds and its version.
  wire::DocumentEvaluationResultDto held;
  uint64_t version = 0;
  size_t evaluated = 0;  // the lines the last evaluation evaluated anew
};

// The whole answer of a fresh evaluation, with the time it took set to 0.
wire::DocumentEvaluationResultDto whole_answer(const std::string& text, const std::string& scope) {
  return run_with_large_stack([&] {
    DocumentEvaluation evaluation =
        evaluate_document_text(engine_config_default(), engine_unit_registry(), text, {}, scope,
                               fixed_clock(delta_test_reading()), fixed_zone(7200));
    return whole_answer_of(std::move(evaluation));
  });
}

// One evaluation going on from the sheet's memo, answered as a delta of `known_version`.
wire::DocumentEvaluationDeltaDto delta_answer(const std::string& text, DeltaSheet& sheet,
                                              uint64_t known_version) {
  std::vector<uint8_t> message = run_with_large_stack([&] {
    SheetMessage out(sheet.memo, known_version);
    ResumedEvaluation resumed =
        evaluate_document_resuming(engine_config_default(), engine_unit_registry(), text, {}, sheet.scope,
                                   sheet.memo, out, fixed_clock(delta_test_reading()), fixed_zone(7200));
    EXPECT_FALSE(resumed.superseded);
    sheet.evaluated = out.fresh_count();
    return std::move(out).finish(std::move(resumed), sheet.memo);
  });
  wire::WireReader in(message.data(), message.size());
  EXPECT_EQ(in.u8(), 0);
  auto delta = wire::wire_read<wire::DocumentEvaluationDeltaDto>(in);
  in.expect_end(message.size());
  delta.metrics.eval_micros = 0;
  return delta;
}

// The same evaluation answered with the whole result record, as a caller without versions asks.
wire::DocumentEvaluationResultDto whole_resumed_answer(const std::string& text, DeltaSheet& sheet) {
  std::vector<uint8_t> message = run_with_large_stack([&] {
    SheetMessage out(0);
    ResumedEvaluation resumed =
        evaluate_document_resuming(engine_config_default(), engine_unit_registry(), text, {}, sheet.scope,
                                   sheet.memo, out, fixed_clock(delta_test_reading()), fixed_zone(7200));
    return std::move(out).finish(std::move(resumed), sheet.memo);
  });
  wire::WireReader in(message.data(), message.size());
  EXPECT_EQ(in.u8(), 0);
  auto result = wire::wire_read<wire::DocumentEvaluationResultDto>(in);
  result.metrics.eval_micros = 0;
  return result;
}

// Asks for the delta of what the sheet holds, applies it and expects the answer of a fresh whole
// evaluation, byte for byte as it crosses the wire. Answers the delta.
wire::DocumentEvaluationDeltaDto expect_delta_as_whole(const std::string& text, DeltaSheet& sheet) {
  wire::DocumentEvaluationDeltaDto delta = delta_answer(text, sheet, sheet.version);
  const wire::DocumentEvaluationDeltaDto sent = delta;
  std::optional<wire::DocumentEvaluationResultDto> applied =
      wire::apply_evaluation_delta(sheet.held, std::move(delta));
  const wire::DocumentEvaluationResultDto whole = whole_answer(text, sheet.scope);
  EXPECT_TRUE(applied) << "the delta does not fit the answer held, in the sheet:\n" << text;
  if (!applied) return sent;
  EXPECT_TRUE(wire::success_message(*applied) == wire::success_message(whole))
      << first_difference(*applied, whole) << " in the sheet:\n"
      << text;
  sheet.held = std::move(*applied);
  sheet.version = sent.version;
  return sent;
}

std::string plain_sheet(size_t lines) {
  std::string text;
  for (size_t i = 0; i < lines; ++i)
    text += std::to_string(i % 97) + " * 3 + " + std::to_string(i % 13) + "\n";
  return text;
}

TEST(SheetDelta, TheFirstAnswerAndAnAnswerOfAnotherVersionHoldEveryLine) {
  DeltaSheet sheet("delta_first");
  const std::string text = "x = 4\nx * 2\n\n# note\n";
  wire::DocumentEvaluationDeltaDto first = expect_delta_as_whole(text, sheet);
  EXPECT_EQ(first.base_version, 0u);
  EXPECT_EQ(first.lines.size(), 5u);  // the trailing blank line too
  ASSERT_TRUE(first.variables);
  EXPECT_NE(first.version, 0u);

  // A caller that holds another version gets every line again.
  wire::DocumentEvaluationDeltaDto other = delta_answer(text, sheet, sheet.version + 1000);
  EXPECT_EQ(other.base_version, 0u);
  EXPECT_EQ(other.lines.size(), 5u);
  ASSERT_TRUE(other.variables);
  EXPECT_EQ(*other.variables, sheet.held.variables);
}

// Two spellings of one name are two bindings: an edit that rebinds one of them lists both, as a
// fresh evaluation does.
TEST(SheetDelta, AnEditKeepsEverySpellingOfANameInTheVariables) {
  DeltaSheet sheet("delta_spellings");
  std::string text = "x = 3\nX = 4\ny = x + X\n" + plain_sheet(500);
  text.pop_back();
  expect_delta_as_whole(text, sheet);
  text.replace(0, 5, "x = 7");
  wire::DocumentEvaluationDeltaDto edited = expect_delta_as_whole(text, sheet);
  EXPECT_FALSE(edited.variables);  // the spellings are followed one by one, not sent whole
  EXPECT_EQ(edited.variables_bound, (std::vector<wire::VariableDto>{{"x", "7"}, {"y", "11"}}));
  EXPECT_EQ(sheet.held.variables, (std::vector<wire::VariableDto>{{"X", "4"}, {"x", "7"}, {"y", "11"}}));
}

TEST(SheetDelta, AnUnchangedSheetAnswersNoLine) {
  DeltaSheet sheet("delta_unchanged");
  std::string text = plain_sheet(3000);
  text.pop_back();
  expect_delta_as_whole(text, sheet);
  wire::DocumentEvaluationDeltaDto again = expect_delta_as_whole(text, sheet);
  EXPECT_NE(again.base_version, 0u);
  EXPECT_TRUE(again.lines.empty());
  EXPECT_EQ(again.removed, 0u);
  EXPECT_EQ(again.inserted, 0u);
  EXPECT_EQ(again.line_count, 3000u);
  EXPECT_FALSE(again.variables);
  // Only the editor's trailing blank line is new.
  wire::DocumentEvaluationDeltaDto trailing = expect_delta_as_whole(text + "\n", sheet);
  ASSERT_EQ(trailing.lines.size(), 1u);
  EXPECT_EQ(trailing.lines[0].line_index, 3000u);
  EXPECT_TRUE(trailing.lines[0].is_blank);
}

TEST(SheetDelta, AnEditAnswersTheLinesWhoseRecordsChanged) {
  DeltaSheet sheet("delta_edit");
  std::string text = "a = 2\nb = 3\na * 10\nb * 10\n" + plain_sheet(2000);
  text.pop_back();
  expect_delta_as_whole(text, sheet);

  // A plain line changed: only that line.
  const size_t at = text.find("5 * 3 + 5");
  text.insert(at, "1");
  wire::DocumentEvaluationDeltaDto one = expect_delta_as_whole(text, sheet);
  ASSERT_EQ(one.lines.size(), 1u);
  EXPECT_EQ(one.lines[0].raw, "15 * 3 + 5");
  EXPECT_EQ(one.removed, 1u);
  EXPECT_EQ(one.inserted, 1u);
  EXPECT_FALSE(one.variables);

  // A name changed: its line and the line that reads it, and the variables.
  text.replace(0, 5, "a = 5");
  wire::DocumentEvaluationDeltaDto named = expect_delta_as_whole(text, sheet);
  ASSERT_EQ(named.lines.size(), 2u);
  EXPECT_EQ(named.lines[0].line_index, 0u);
  EXPECT_EQ(named.lines[1].line_index, 2u);
  EXPECT_EQ(named.lines[1].result, "50");
  EXPECT_FALSE(named.variables);
  ASSERT_EQ(named.variables_bound.size(), 1u);
  EXPECT_EQ(named.variables_bound[0].name, "a");
  EXPECT_EQ(named.variables_bound[0].value, "5");

  // A line inserted at the top: the lines below move without being sent.
  text = "1 + 1\n" + text;
  wire::DocumentEvaluationDeltaDto inserted = expect_delta_as_whole(text, sheet);
  ASSERT_EQ(inserted.lines.size(), 1u);
  EXPECT_EQ(inserted.splice_at, 0u);
  EXPECT_EQ(inserted.inserted, 1u);
  EXPECT_EQ(inserted.removed, 0u);
  EXPECT_EQ(sheet.held.lines.back().line_index, sheet.held.lines.size() - 1);

  // A line deleted in the middle.
  const size_t line = text.find("b * 10\n");
  text.erase(line, 7);
  wire::DocumentEvaluationDeltaDto deleted = expect_delta_as_whole(text, sheet);
  EXPECT_TRUE(deleted.lines.empty());
  EXPECT_EQ(deleted.removed, 1u);
}

// Each line has a step budget of its own: a long sheet never runs out of steps, and a line that
// takes more of them changes nothing below it.
TEST(SheetDelta, EachLineHasItsOwnStepBudget) {
  DeltaSheet sheet("delta_budget");
  std::string text = plain_sheet(30000);
  text.pop_back();
  expect_delta_as_whole(text, sheet);
  EXPECT_EQ(sheet.held.lines.back().error_message, std::nullopt);
  EXPECT_EQ(sheet.held.lines.back().result, "86");
  text.replace(0, 1, "1 + 1");
  wire::DocumentEvaluationDeltaDto edited = expect_delta_as_whole(text, sheet);
  ASSERT_EQ(edited.lines.size(), 1u);
  EXPECT_EQ(edited.lines[0].raw, "1 + 1 * 3 + 0");
}

TEST(SheetDelta, AWholeAnswerInBetweenMakesTheNextDeltaWhole) {
  DeltaSheet sheet("delta_whole_between");
  const std::string text = plain_sheet(50);
  expect_delta_as_whole(text, sheet);
  const wire::DocumentEvaluationResultDto whole = whole_resumed_answer(text + "7\n", sheet);
  EXPECT_EQ(whole, whole_answer(text + "7\n", sheet.scope));
  wire::DocumentEvaluationDeltaDto next = expect_delta_as_whole(text + "8\n", sheet);
  EXPECT_EQ(next.base_version, 0u);
  EXPECT_EQ(next.lines.size(), 52u);
}

TEST(SheetDelta, ADeltaThatDoesNotFitItsBaseIsRefused) {
  wire::DocumentEvaluationResultDto base;
  base.lines.resize(3);
  for (size_t i = 0; i < 3; ++i) base.lines[i].line_index = i;
  wire::DocumentEvaluationDeltaDto past_the_end;
  past_the_end.base_version = 1;
  past_the_end.splice_at = 2;
  past_the_end.removed = 2;
  EXPECT_FALSE(wire::apply_evaluation_delta(base, past_the_end));
  wire::DocumentEvaluationDeltaDto unfilled;
  unfilled.base_version = 1;
  unfilled.splice_at = 1;
  unfilled.inserted = 1;
  unfilled.line_count = 4;
  EXPECT_FALSE(wire::apply_evaluation_delta(base, unfilled));
  wire::DocumentEvaluationDeltaDto out_of_order_whole;
  out_of_order_whole.line_count = 1;
  out_of_order_whole.lines.resize(1);
  out_of_order_whole.lines[0].line_index = 3;
  EXPECT_FALSE(wire::apply_evaluation_delta(base, out_of_order_whole));
}

std::string assignment_sheet(size_t lines) {
  std::string text;
  for (size_t i = 1; i <= lines; ++i) text += "v" + std::to_string(i) + " = " + std::to_string(i) + " * 3\n";
  return text;
}

std::vector<std::string> names_of(const std::vector<wire::VariableDto>& variables) {
  std::vector<std::string> names;
  for (const wire::VariableDto& variable : variables) names.push_back(variable.name);
  return names;
}

// An edit answers only the variables it changed, however many the sheet binds; applied to the
// variables held, they are those of a fresh whole evaluation (expect_delta_as_whole).
TEST(SheetDelta, AnEditAnswersOnlyTheVariablesItChanged) {
  struct Edit {
    const char* what;
    std::function<void(std::string&)> edit;
    std::vector<std::string> bound;
    std::vector<std::string> unbound;
  };
  const auto replace = [](const std::string& from, const std::string& to) {
    return [from, to](std::string& text) { text.replace(text.find(from), from.size(), to); };
  };
  std::string pasted;
  std::vector<std::string> pasted_names;
  for (int i = 0; i < 20; ++i) {
    pasted += "w" + std::to_string(i) + " = " + std::to_string(i) + "\n";
    pasted_names.push_back("w" + std::to_string(i));
  }
  std::sort(pasted_names.begin(), pasted_names.end());
  const std::vector<Edit> edits = {
      {"a digit typed at the end",
       [](std::string& text) { text.insert(text.size() - 1, "1"); },
       {"v3000"},
       {}},
      {"and taken away", [](std::string& text) { text.erase(text.size() - 2, 1); }, {"v3000"}, {}},
      {"a new name on a new last line", [](std::string& text) { text += "z = 5\n"; }, {"z"}, {}},
      {"its line taken away", [](std::string& text) { text.erase(text.size() - 6); }, {}, {"z"}},
      {"a name renamed in the middle", replace("v1500 = ", "u1500 = "), {"u1500"}, {"v1500"}},
      {"a line at the top bound to another value", replace("v1 = 1 * 3", "v1 = 7"), {"v1"}, {}},
      {"the same value written otherwise", replace("v2 = 2 * 3", "v2 = 6"), {}, {}},
      {"many names pasted in the middle",
       [&pasted](std::string& text) { text.insert(text.find("v2000 = "), pasted); },
       pasted_names,
       {}},
      {"and cut again",
       [&pasted](std::string& text) { text.erase(text.find(pasted), pasted.size()); },
       {},
       pasted_names},
  };
  DeltaSheet sheet("delta_variables");
  std::string text = assignment_sheet(3000);
  expect_delta_as_whole(text, sheet);
  for (const Edit& edit : edits) {
    edit.edit(text);
    const wire::DocumentEvaluationDeltaDto delta = expect_delta_as_whole(text, sheet);
    EXPECT_FALSE(delta.variables) << edit.what;
    EXPECT_EQ(names_of(delta.variables_bound), edit.bound) << edit.what;
    EXPECT_EQ(delta.variables_unbound, edit.unbound) << edit.what;
  }
}

// In a sheet that binds names in both cases, an edit answers only the spellings it changed, every
// one of a name followed on its own, however many names the sheet binds.
TEST(SheetDelta, AnEditOfASheetWithNamesOfBothCasesAnswersOnlyTheSpellingsItChanged) {
  struct Edit {
    const char* what;
    std::pair<std::string, std::string> replaced;
    std::vector<std::string> bound;
    std::vector<std::string> unbound;
  };
  const std::vector<Edit> edits = {
      {"a digit typed at the end", {"v3000 = 3000 * 3\n", "v3000 = 3000 * 31\n"}, {"v3000"}, {}},
      {"one spelling rebound", {"X = 4\n", "X = 5\n"}, {"X"}, {}},
      {"the other spelling rebound", {"x = 3\n", "x = 6\n"}, {"x"}, {}},
      {"one spelling unbound", {"X = 5\n", ""}, {}, {"X"}},
      {"and bound again", {"x = 6\n", "x = 6\nX = 8\n"}, {"X"}, {}},
      {"a spelling of a plain name bound", {"v10 = 10 * 3\n", "v10 = 10 * 3\nV10 = 1\n"}, {"V10"}, {}},
      {"the plain spelling renamed", {"v10 = 10 * 3\n", "w10 = 10 * 3\n"}, {"w10"}, {"v10"}},
      {"the other spelling renamed", {"V10 = 1\n", "W10 = 1\n"}, {"W10"}, {"V10"}},
      {"every spelling of a name renamed", {"x = 6\nX = 8\n", "Y = 6\ny = 8\n"}, {"Y", "y"}, {"X", "x"}},
  };
  DeltaSheet sheet("delta_cased_variables");
  std::string text = "x = 3\nX = 4\n" + assignment_sheet(3000);
  expect_delta_as_whole(text, sheet);
  for (const Edit& edit : edits) {
    const size_t at = text.find(edit.replaced.first);
    ASSERT_NE(at, std::string::npos) << edit.what;
    text.replace(at, edit.replaced.first.size(), edit.replaced.second);
    const wire::DocumentEvaluationDeltaDto delta = expect_delta_as_whole(text, sheet);
    EXPECT_FALSE(delta.variables) << edit.what;
    EXPECT_EQ(names_of(delta.variables_bound), edit.bound) << edit.what;
    EXPECT_EQ(delta.variables_unbound, edit.unbound) << edit.what;
  }
}

// An evaluation goes on from a checkpoint's context and hands it back as it was: names the lines
// below it rebind, functions they define, a plot's variable and a call's parameter, edited one
// after another far below the first checkpoint, answer as whole sheets each time.
TEST(SheetDelta, EditsBelowACheckpointLeaveItAsItWas) {
  std::string text =
      "a = 1\nf(x) = x + a\n" + plain_sheet(2000) + "a = 2\nf(x) = x * a\n" + plain_sheet(1000);
  text += "plot a * x from 0 to 1\nf(3)\nx = a\n";
  DeltaSheet sheet("delta_checkpoint");
  expect_delta_as_whole(text, sheet);
  const std::vector<std::pair<std::string, std::string>> edits = {
      {"a = 2\n", "a = 5\n"},       {"f(x) = x * a\n", "f(x) = x - a\n"}, {"f(3)\n", "f(4)\n"},
      {"plot a * x", "plot x * x"}, {"x = a\n", "x = a + 1\n"},           {"a = 5\n", ""},
      {"f(x) = x - a\n", ""},       {"x = a + 1\n", "y = f(2) + a\n"},
  };
  for (const auto& [from, to] : edits) {
    text.replace(text.rfind(from), from.size(), to);
    expect_delta_as_whole(text, sheet);
    EXPECT_EQ(sheet.held.variables, whole_answer(text, sheet.scope).variables) << "after " << from;
  }
}

// Random sheets of numbers, names defined and used, totals, line references, units, errors and
// blank lines, edited at random: after every edit the delta applied to the answer held is the
// answer of a fresh whole evaluation, and so is the whole answer made from the same memo.
TEST(SheetDelta, RandomEditsOfRandomSheetsAnswerAsWholeSheets) {
  const std::vector<std::string> pool = {
      "x = 3",      "y = x * 2",   "x + y",      "10 kg in lb",  "sum",
      "prev * 2",   "# a note",    "",           "line1 + 1",    "line3 * 2",
      "line12 - 1", "rate = 7.5%", "200 + rate", "f(a) = a ^ 2", "f(y)",
      "1 / 0",      "unknown + 1", "2 ^ 64",     "1/3 + 1/6",    "total",
      "subtotal",   "grand total", "average",    "count",        "y = y + 1",
      "x = x + 1",  "// c",        "5 kg",       "300 g",        "n = total",
      "1e308 * 10", "42",          "17.5",       "3 m + 20 cm",  "grand total * 2",
      "median",     "max",         "total 3",    "1e308",        "g = grand total",
  };
  std::mt19937 random(41);
  for (int round = 0; round < 20; ++round) {
    DeltaSheet sheet("delta_random_" + std::to_string(round));
    std::vector<std::string> lines;
    const size_t count = 30 + random() % 90;
    for (size_t i = 0; i < count; ++i) lines.push_back(pool[random() % pool.size()]);
    for (int edit = 0; edit < 30; ++edit) {
      const size_t at = random() % lines.size();
      switch (random() % 5) {
        case 0: lines[at] = pool[random() % pool.size()]; break;
        case 1:
          if (lines.size() > 1) lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(at));
          break;
        case 2:
          lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at), pool[random() % pool.size()]);
          break;
        case 3: lines[at] += "1"; break;
        default: break;  // unchanged
      }
      std::string text;
      for (const std::string& line : lines) text += line + "\n";
      if (edit % 4 == 0) text.pop_back();
      if (edit % 11 == 10) {
        // A caller without versions in between: answered whole, from the same memo.
        const wire::DocumentEvaluationResultDto whole = whole_resumed_answer(text, sheet);
        const wire::DocumentEvaluationResultDto want = whole_answer(text, sheet.scope);
        EXPECT_TRUE(wire::success_message(whole) == wire::success_message(want))
            << first_difference(whole, want) << " in the sheet:\n"
            << text;
      } else {
        expect_delta_as_whole(text, sheet);
      }
    }
  }
}

// Hands every line on to the answer, and supersedes the evaluation once it has evaluated `after`
// lines anew: by the mark it looks at between lines, or (`deep`) as a line superseded deep inside
// ends.
class SupersedingSink final : public LineSink {
 public:
  SupersedingSink(SheetMessage& message, CancelMark& mark, size_t after, bool deep)
      : message_(message), mark_(mark), after_(after), deep_(deep) {}

  void begin(const std::optional<LineShift>& shift) override {
    message_.begin(shift);
    if (after_ == 0) mark_.raise();
  }
  void fresh(const LineRecord& record, const LineEntry& entry, std::span<const uint8_t> before) override {
    message_.fresh(record, entry, before);
    if (++fresh_ < after_) return;
    mark_.raise();
    if (deep_) throw EvaluationCancelled{};
  }
  void kept(size_t index, std::span<const uint8_t> encoding) override { message_.kept(index, encoding); }
  bool takes_kept() const override { return message_.takes_kept(); }

 private:
  SheetMessage& message_;
  CancelMark& mark_;
  size_t after_;
  bool deep_;
  size_t fresh_ = 0;
};

// An evaluation of `text` superseded after `after` lines evaluated anew: nothing of it reaches the
// caller, who still holds the answer it held. One that evaluates fewer lines is answered as usual.
void superseded_evaluation(const std::string& text, DeltaSheet& sheet, size_t after, bool deep) {
  std::optional<std::vector<uint8_t>> answer =
      run_with_large_stack([&]() -> std::optional<std::vector<uint8_t>> {
        CancelMark mark;
        const CancelMarkScope marked(&mark);
        SheetMessage out(sheet.memo, sheet.version);
        SupersedingSink sink(out, mark, after, deep);
        ResumedEvaluation resumed =
            evaluate_document_resuming(engine_config_default(), engine_unit_registry(), text, {}, sheet.scope,
                                       sheet.memo, sink, fixed_clock(delta_test_reading()), fixed_zone(7200));
        if (resumed.superseded) return std::nullopt;
        EXPECT_LE(out.fresh_count(), std::max<size_t>(after, 1));
        return std::move(out).finish(std::move(resumed), sheet.memo);
      });
  if (!answer) return;
  wire::WireReader in(answer->data(), answer->size());
  EXPECT_EQ(in.u8(), 0);
  auto delta = wire::wire_read<wire::DocumentEvaluationDeltaDto>(in);
  sheet.version = delta.version;
  std::optional<wire::DocumentEvaluationResultDto> applied =
      wire::apply_evaluation_delta(sheet.held, std::move(delta));
  ASSERT_TRUE(applied);
  sheet.held = std::move(*applied);
}

// A key that supersedes the evaluation of the key before it finds the memo as the answer it holds
// left it: the next evaluation goes on from there, evaluating only the lines the two keys changed,
// and answers as a whole sheet, wherever the superseded one stopped.
TEST(SheetDelta, ASupersededEvaluationLeavesTheMemoTheNextKeyGoesOnFrom) {
  std::string sheet_text = "base = 2\n";
  for (int i = 1; i <= 1500; ++i)
    sheet_text += "v" + std::to_string(i) + " = " + std::to_string(i) + " * base\n";
  sheet_text += plain_sheet(1500);
  const auto edit_line = [](std::string text, size_t line, const std::string& with, size_t removed) {
    size_t start = 0;
    for (size_t i = 0; i < line; ++i) start = text.find('\n', start) + 1;
    size_t end = start;
    for (size_t i = 0; i < removed; ++i) end = text.find('\n', end) + 1;
    return text.replace(start, end - start, with);
  };
  const struct {
    const char* what;
    std::string first;   // the key superseded
    std::string second;  // the key after it
    size_t most_evaluated;
  } rows[] = {
      {"a digit typed on a line", edit_line(sheet_text, 2000, "1 * 3 + 71\n", 1),
       edit_line(sheet_text, 2000, "1 * 3 + 712\n", 1), 1},
      {"Return in the middle", edit_line(sheet_text, 2000, "1 * 3 + 7\n\n", 1),
       edit_line(sheet_text, 2000, "1 * 3 + 7\n4\n", 1), 2},
      {"two lines joined", edit_line(sheet_text, 2000, "1 * 3 + 71 * 3 + 1\n", 2),
       edit_line(sheet_text, 2000, "1 * 3 + 71 * 3 + 12\n", 2), 1},
      {"lines taken away", edit_line(sheet_text, 1000, "", 300), edit_line(sheet_text, 1000, "7\n", 300), 1},
      {"a name read below", edit_line(sheet_text, 0, "base = 3\n", 1),
       edit_line(sheet_text, 0, "base = 4\n", 1), 1501},
      {"a name read below, then a line below it", edit_line(sheet_text, 0, "base = 3\n", 1),
       edit_line(sheet_text, 2500, "5\n", 1), 1},
  };
  for (const auto& row : rows) {
    for (const size_t after : {size_t{0}, size_t{1}, size_t{40}}) {
      for (const bool deep : {false, true}) {
        SCOPED_TRACE(std::string(row.what) + ", superseded after " + std::to_string(after) + " lines" +
                     (deep ? " deep in a line" : ""));
        DeltaSheet sheet("delta_superseded");
        expect_delta_as_whole(sheet_text, sheet);
        superseded_evaluation(row.first, sheet, after, deep);
        ASSERT_TRUE(sheet.memo.valid);
        expect_delta_as_whole(row.second, sheet);
        EXPECT_LE(sheet.evaluated, row.most_evaluated);
        // And the memo it leaves answers the key after that too.
        expect_delta_as_whole(sheet_text, sheet);
      }
    }
  }
}

// An evaluation superseded while it evaluated its last line (a line stopped may hold what stopping
// it left) answers nothing and leaves the memo as it was.
TEST(SheetDelta, AnEvaluationSupersededInItsLastLineAnswersNothing) {
  DeltaSheet sheet("delta_superseded_last");
  const std::string text = plain_sheet(600) + "x = 4";
  expect_delta_as_whole(text, sheet);
  const uint64_t held = sheet.version;
  superseded_evaluation(text + "1", sheet, 1, false);
  EXPECT_EQ(sheet.version, held) << "the superseded evaluation answered";
  ASSERT_TRUE(sheet.memo.valid);
  EXPECT_EQ(sheet.memo.version, held);
  expect_delta_as_whole(text + "2", sheet);
  EXPECT_EQ(sheet.evaluated, 1u);
}

// Random edits of long sheets, each first superseded at a random point by the next: every answer
// is that of a fresh whole evaluation.
TEST(SheetDelta, RandomEditsSupersededMidwayAnswerAsWholeSheets) {
  const std::vector<std::string> pool = {
      "a = 4",      "b = a * 2", "c = b + 1",    "a + c",   "sum",         "# part", "",
      "prev + 1",   "a = a + 1", "line2 * 3",    "b = 2 +", "b * 5",       "total",  "x = 7",
      "x = 14 / 2", "c - x",     "f(n) = n * a", "f(3)",    "grand total", "X = 3",  "x X",
  };
  std::mt19937 random(93);
  for (int round = 0; round < 3; ++round) {
    DeltaSheet sheet("delta_superseded_random_" + std::to_string(round));
    std::vector<std::string> lines;
    for (size_t i = 0; i < 1200; ++i) lines.push_back(pool[random() % pool.size()]);
    expect_delta_as_whole(test::sheet_of_lines(lines), sheet);
    for (int edit = 0; edit < 16; ++edit) {
      std::vector<std::string> superseded = lines;
      test::edit_a_random_line(superseded, pool, random);
      superseded_evaluation(test::sheet_of_lines(superseded), sheet, random() % 30, random() % 2 == 0);
      ASSERT_TRUE(sheet.memo.valid);
      if (random() % 2 == 0) lines = std::move(superseded);  // the next key types on, or undoes it
      test::edit_a_random_line(lines, pool, random);
      expect_delta_as_whole(test::sheet_of_lines(lines), sheet);
    }
  }
}

}  // namespace
}  // namespace kiv
