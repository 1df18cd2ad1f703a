#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <mutex>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "kiv/codec/result_message.h"
#include "kiv/codec/wire_codec.h"
#include "kiv/engine/evaluator/runtime/eval_thread.h"
#include "kiv/engine/evaluator/sheet/document.h"
#include "kiv/engine/evaluator/sheet/document_memo.h"
#include "kiv/engine/evaluator/sheet/line_cache.h"
#include "kiv/engine/evaluator/sheet/roll_cache.h"
#include "kiv/engine/state/calls/line_records.h"
#include "kiv/engine/state/calls/sheet_message.h"
#include "random_line_edits.h"
#include "whole_answer.h"

namespace kiv {
namespace {

ClockReading memo_test_reading() {
  return ClockReading{1710498600, 0, 7200};
}

struct MemoSheetInputs {
  EngineConfig settings = engine_config_default();
  std::vector<CustomFunction> saved;
  std::string scope = "memo_sheet";
};

// The answer as it crosses the wire, with the time the evaluation took set to 0.
std::vector<uint8_t> without_time(std::vector<uint8_t> message) {
  wire::WireReader in(message.data(), message.size());
  EXPECT_EQ(in.u8(), 0);
  auto result = wire::wire_read<wire::DocumentEvaluationResultDto>(in);
  result.metrics.eval_micros = 0;
  return wire::success_message(result);
}

std::vector<uint8_t> full_message(const std::string& text, const MemoSheetInputs& inputs) {
  return run_with_large_stack([&] {
    DocumentEvaluation evaluation =
        evaluate_document_text(inputs.settings, engine_unit_registry(), text, inputs.saved, inputs.scope,
                               fixed_clock(memo_test_reading()), fixed_zone(7200));
    return wire::success_message(whole_answer_of(std::move(evaluation)));
  });
}

// The first line whose record differs between two answers, for a failure's message.
std::string first_difference(const std::vector<uint8_t>& got, const std::vector<uint8_t>& want) {
  auto read = [](const std::vector<uint8_t>& message) {
    wire::WireReader in(message.data(), message.size());
    in.u8();
    return wire::wire_read<wire::DocumentEvaluationResultDto>(in);
  };
  const auto a = read(got);
  const auto b = read(want);
  for (size_t i = 0; i < std::min(a.lines.size(), b.lines.size()); ++i) {
    if (a.lines[i] == b.lines[i]) continue;
    return "line " + std::to_string(i) + " \"" + b.lines[i].raw + "\": got [" +
           std::to_string(a.lines[i].line_index) + "] " + a.lines[i].result +
           a.lines[i].error_message.value_or("") + ", want [" + std::to_string(b.lines[i].line_index) + "] " +
           b.lines[i].result + b.lines[i].error_message.value_or("");
  }
  if (a.lines.size() != b.lines.size()) return "line counts differ";
  return a.variables == b.variables ? "the counters differ" : "the variables differ";
}

// One evaluation of a sheet that goes on from what the last one left in `memo`.
struct ResumedAnswer {
  std::vector<uint8_t> message;
  size_t kept = 0;
};

// `change`: where the text differs from the memo's, as an editor that made the edit tells it.
ResumedAnswer resumed_message(const std::string& text, const MemoSheetInputs& inputs, DocumentMemo& memo,
                              std::optional<TextChange> change = std::nullopt) {
  return run_with_large_stack([&] {
    SheetMessage message(0);
    ResumedEvaluation resumed =
        evaluate_document_resuming(inputs.settings, engine_unit_registry(), text, inputs.saved, inputs.scope,
                                   memo, message, fixed_clock(memo_test_reading()), fixed_zone(7200), change);
    const size_t kept = resumed.kept;
    return ResumedAnswer{without_time(std::move(message).finish(std::move(resumed), memo)), kept};
  });
}

// Evaluates the text resumed from the memo, then as a whole (after it, so that its dice replay the
// rolls the resumed evaluation made), and expects the same answer byte for byte.
size_t expect_as_whole_sheet(const std::string& text, const MemoSheetInputs& inputs, DocumentMemo& memo,
                             std::optional<TextChange> change = std::nullopt) {
  ResumedAnswer resumed = resumed_message(text, inputs, memo, change);
  const std::vector<uint8_t> whole = full_message(text, inputs);
  EXPECT_TRUE(resumed.message == whole) << first_difference(resumed.message, whole) << " in the sheet:\n"
                                        << text;
  return resumed.kept;
}

std::string numbered_sheet(size_t lines) {
  std::string text = "base = 2\nf(x) = x * base\n";
  for (size_t i = 2; i < lines; ++i)
    text += "v" + std::to_string(i) + " = f(" + std::to_string(i) + ") + prev\n";
  return text;
}

std::string replaced_line(const std::string& text, size_t line, const std::string& with) {
  size_t start = 0;
  for (size_t i = 0; i < line; ++i) start = text.find('\n', start) + 1;
  const size_t end = text.find('\n', start);
  return text.substr(0, start) + with + text.substr(end);
}

// A value changed only past the digits a double holds is another value to the lines that read it.
TEST(SheetMemo, AnEditPastADoublesDigitsReachesTheLinesThatReadIt) {
  DocumentMemo memo;
  MemoSheetInputs inputs;
  std::string text = "x = (2^60+1)%\ny = x\nz = (2^60+1) m\nw = z\n";
  expect_as_whole_sheet(text, inputs, memo);
  for (const char* edit : {"x = (2^60)%", "x = 2^60 + 1", "x = 2^60"}) {
    text = replaced_line(text, 0, edit);
    expect_as_whole_sheet(text, inputs, memo);
  }
  text = replaced_line(text, 2, "z = (2^60) m");
  expect_as_whole_sheet(text, inputs, memo);
}

// A name bound to a float from constants is computed again at more bits by the lines that read it:
// an edit of its line that changes it only past the bits it was bound with still reaches them, and
// one that leaves its ball as it was leaves them as they were.
TEST(SheetMemo, AnEditOfAConstantBoundAboveReachesTheLinesThatComputeItAgain) {
  DocumentMemo memo;
  MemoSheetInputs inputs;
  std::string text = "a = exp(40)\nb = a * 10^80\nb - floor(b)\nfloor(a * 10^75) mod 1000\n";
  expect_as_whole_sheet(text, inputs, memo);
  for (const char* edit :
       {"a = exp(40) + 3 * 10^-81", "a = exp(40) - 10^-73", "a = exp(40)", "a = exp(80/2)"}) {
    text = replaced_line(text, 0, edit);
    expect_as_whole_sheet(text, inputs, memo);
  }
}

// A line read through "prev" or a line reference, and a function of constants, are computed again
// at more bits by the lines that read them: an edit of either that changes a value only past the
// bits it was computed with reaches those lines, and so does an edit of a line between.
TEST(SheetMemo, AnEditOfALineOrFunctionReadAboveReachesTheLinesThatComputeItAgain) {
  DocumentMemo memo;
  MemoSheetInputs inputs;
  std::string text =
      "exp(40)\nf(t) = t * 10^80\nline1 * 10^80 - floor(line1 * 10^80)\nf(prev) mod 1000\n"
      "floor(f(line1)) mod 1000\n";
  expect_as_whole_sheet(text, inputs, memo);
  for (const char* edit : {"exp(40) + 3 * 10^-81", "exp(40) - 10^-73", "exp(40)", "exp(80/2)"}) {
    text = replaced_line(text, 0, edit);
    expect_as_whole_sheet(text, inputs, memo);
  }
  for (const char* edit : {"f(t) = t * 10^79", "f(t) = t * 10^80 + 10^-3", "f(t) = t * 10^80"}) {
    text = replaced_line(text, 1, edit);
    expect_as_whole_sheet(text, inputs, memo);
  }
  // A line above is read again only while no line between binds a name.
  text = "a = exp(40)\na * 10^80\n\nline2 - floor(line2)\n";
  expect_as_whole_sheet(text, inputs, memo);
  for (const char* edit : {"a = exp(40) + 10^-90", "// a note", "a = exp(41)", ""}) {
    text = replaced_line(text, 2, edit);
    expect_as_whole_sheet(text, inputs, memo);
  }
}

TEST(SheetMemo, AnUnchangedSheetKeepsEveryLine) {
  DocumentMemo memo;
  std::string text = numbered_sheet(400);
  text.pop_back();
  MemoSheetInputs inputs;
  EXPECT_EQ(expect_as_whole_sheet(text, inputs, memo), 0u);
  EXPECT_EQ(expect_as_whole_sheet(text, inputs, memo), 400u);
  EXPECT_EQ(expect_as_whole_sheet(text + "\n", inputs, memo),
            400u);  // only the editor's trailing line is new
}

TEST(SheetMemo, AnEditKeepsTheLinesAboveItAndAnswersAsAWholeSheet) {
  DocumentMemo memo;
  std::string text = numbered_sheet(2000);
  MemoSheetInputs inputs;
  expect_as_whole_sheet(text, inputs, memo);
  text = replaced_line(text, 1900, "v1900 = 7");
  EXPECT_GT(expect_as_whole_sheet(text, inputs, memo), 1000u);
  text = replaced_line(text, 3, "v3 = 1");  // early
  EXPECT_LE(expect_as_whole_sheet(text, inputs, memo), 3u);
  text = replaced_line(text, 0, "base = 3");  // read by every line below through f
  EXPECT_EQ(expect_as_whole_sheet(text, inputs, memo), 0u);
  text = replaced_line(text, 1, "f(x) = x - base");  // the function redefined
  expect_as_whole_sheet(text, inputs, memo);
  text += "total\n";  // at the end
  EXPECT_GT(expect_as_whole_sheet(text, inputs, memo), 1000u);
}

// One evaluation resumed from the memo, compared with a whole one; the number of lines it
// evaluated anew.
size_t evaluated_as_whole_sheet(const std::string& text, const MemoSheetInputs& inputs, DocumentMemo& memo) {
  return run_with_large_stack([&] {
    SheetMessage sheet_message(0);
    ResumedEvaluation resumed =
        evaluate_document_resuming(inputs.settings, engine_unit_registry(), text, inputs.saved, inputs.scope,
                                   memo, sheet_message, fixed_clock(memo_test_reading()), fixed_zone(7200));
    const size_t evaluated = sheet_message.fresh_count();
    const std::vector<uint8_t> message =
        without_time(std::move(sheet_message).finish(std::move(resumed), memo));
    const std::vector<uint8_t> whole = full_message(text, inputs);
    EXPECT_TRUE(message == whole) << first_difference(message, whole) << " in the sheet:\n" << text;
    return evaluated;
  });
}

std::string inserted_line(const std::string& text, size_t line, const std::string& with) {
  size_t start = 0;
  for (size_t i = 0; i < line; ++i) start = text.find('\n', start) + 1;
  return text.substr(0, start) + with + "\n" + text.substr(start);
}

std::string deleted_line(const std::string& text, size_t line) {
  size_t start = 0;
  for (size_t i = 0; i < line; ++i) start = text.find('\n', start) + 1;
  return text.substr(0, start) + text.substr(text.find('\n', start) + 1);
}

// Lines below an edit keep their records unless they read what the edit changed: a name it
// binds, a block of lines around it, or their own line number once lines above come or go.
TEST(SheetMemo, AnEditEvaluatesOnlyTheLinesThatReadWhatItChanged) {
  std::string text = "rate = 3\nbase = 10\n";
  for (int i = 0; i < 600; ++i) text += std::to_string(i) + " * 7\n";
  text += "base * rate\n\n";
  for (int i = 0; i < 300; ++i) text += "v" + std::to_string(i) + " = " + std::to_string(i) + " + base\n";
  text += "sum\nline2 * 2\nv5 + 1";
  const struct {
    const char* label;
    std::function<std::string(const std::string&)> edit;
    size_t most_evaluated;
  } rows[] = {
      {"a plain line", [](const std::string& t) { return replaced_line(t, 300, "298 * 7 + 1"); }, 1},
      {"a name read below", [](const std::string& t) { return replaced_line(t, 1, "base = 11"); }, 305},
      {"a name read once", [](const std::string& t) { return replaced_line(t, 0, "rate = 4"); }, 2},
      {"a line in a summed block", [](const std::string& t) { return replaced_line(t, 700, "v97 = 5"); }, 3},
      {"a line inserted", [](const std::string& t) { return inserted_line(t, 10, "40 + 2"); }, 3},
      {"a line deleted", [](const std::string& t) { return deleted_line(t, 10); }, 2},
      {"the same text", [](const std::string& t) { return t; }, 0},
      // Only "line2 * 2", which reads the line itself, goes with it.
      {"a name given the value it had",
       [](const std::string& t) { return replaced_line(t, 1, "base = 5 + 6"); }, 2},
  };
  DocumentMemo memo;
  MemoSheetInputs inputs;
  evaluated_as_whole_sheet(text, inputs, memo);
  for (const auto& row : rows) {
    text = row.edit(text);
    EXPECT_LE(evaluated_as_whole_sheet(text, inputs, memo), row.most_evaluated) << row.label;
  }
}

// The sheet's step budget runs through kept lines: when an edit above makes lines cost more or
// less, the lines near the end of the budget give the records a whole evaluation gives.
TEST(SheetMemo, KeptLinesDrawOnTheSameStepBudget) {
  const std::string functions =
      "f0(x) = x + x + x + x + x + x + x + x + x + x\n"
      "f1(x) = f0(x) + f0(x) + f0(x) + f0(x) + f0(x) + f0(x) + f0(x) + f0(x) + f0(x) + f0(x)\n"
      "f2(x) = f1(x) + f1(x) + f1(x) + f1(x) + f1(x) + f1(x) + f1(x) + f1(x) + f1(x) + f1(x)\n";
  std::string text = functions + "1\n";
  for (int i = 0; i < 40; ++i) text += "f2(" + std::to_string(i) + ")\n";
  DocumentMemo memo;
  MemoSheetInputs inputs;
  evaluated_as_whole_sheet(text, inputs, memo);
  const size_t edited = 3;
  for (const char* with : {"f2(1) + f2(2)", "1", "f1(1)", "f2(1) + f2(2) + f2(3)", "2"}) {
    text = replaced_line(text, edited, with);
    evaluated_as_whole_sheet(text, inputs, memo);
  }
}

// A line that evaluates a user function at many points notes each name it reads once, and an
// edit of a name the function reads evaluates it again.
TEST(SheetMemo, ALoopingLineNotesEachNameOnce) {
  DocumentMemo memo;
  MemoSheetInputs inputs;
  std::string text = "a = 2\nf(t) = t^2 + a\nintegral(f, 0, 1)\nintegral(x^2 + a, 0, 1)\n1 + 1";
  evaluated_as_whole_sheet(text, inputs, memo);
  EXPECT_LT(memo.reads.size(), 64u);
  text = replaced_line(text, 0, "a = 3");
  EXPECT_EQ(evaluated_as_whole_sheet(text, inputs, memo), 4u);
}

// What the checkpoints hold is counted as they are taken, so the caps on the memo's memory hold
// within one evaluation.
TEST(SheetMemo, CheckpointsCountTheValuesTheyHold) {
  DocumentMemo memo;
  std::string text = "m = ones(200)\n";
  for (int i = 0; i < 400; ++i) text += "trace(m) + " + std::to_string(i) + "\n";
  MemoSheetInputs inputs;
  expect_as_whole_sheet(text, inputs, memo);
  size_t sum = 0;
  for (const ContextCheckpoint& checkpoint : memo.checkpoints) {
    sum += checkpoint.bytes;
    if (checkpoint.line > 0) {
      EXPECT_GE(checkpoint.bytes, 200u * 200u) << "checkpoint before line " << checkpoint.line;
    }
  }
  EXPECT_GT(memo.checkpoints.size(), 1u);
  EXPECT_EQ(memo.checkpoint_bytes, sum);
}

TEST(SheetMemo, DeletedAndInsertedLinesAnswerAsAWholeSheet) {
  DocumentMemo memo;
  MemoSheetInputs inputs;
  const std::vector<std::string> sheets = {
      "a = 1\nb = a + 1\nc = b * 2\nline2 + c\nsum\nprev + a",
      "a = 1\nc = b * 2\nline2 + c\nsum\nprev + a",
      "a = 1\nc = 3\nb = 2\nc = b * 2\nline2 + c\nsum\nprev + a",
      "a = 1\nc = 3\nb = 2\nc = b * 2\nline2 + c\nsum",
      "a = 1\n\n# heading\nc = 3\nb = 2\nc = b * 2\nline3 + c\nsum",
      "",
      "a = 5\nb = a\n",
  };
  for (const std::string& text : sheets) expect_as_whole_sheet(text, inputs, memo);
}

// A body reads the names bound where it is called: binding, rebinding or unbinding a letter it
// passes over while unbound reaches every call below, of a sheet function and of a saved one.
TEST(SheetMemo, ABindingOfALetterABodyPassesOverReachesItsCalls) {
  DocumentMemo memo;
  MemoSheetInputs inputs;
  inputs.saved = {CustomFunction{"after", {"x"}, "x k"}};
  const std::vector<std::string> sheets = {
      "h(x) = x k\nh(2)\nafter(2)",        "h(x) = x k\nk = 3\nh(2)\nafter(2)",
      "h(x) = x k\nk = 4\nh(2)\nafter(2)", "h(x) = x k\nK = 4\nh(2)\nafter(2)",
      "h(x) = x k\nh(2)\nafter(2)",
  };
  for (const std::string& text : sheets) expect_as_whole_sheet(text, inputs, memo);
}

TEST(SheetMemo, ChangedSettingsOrSavedFunctionsEvaluateAfresh) {
  DocumentMemo memo;
  MemoSheetInputs inputs;
  const std::string text = "x = 1/3\nk * x\ng(3)\n2 ^ 0.5";
  inputs.saved = {CustomFunction{"k", {}, "3", std::nullopt, true}, CustomFunction{"g", {"a"}, "a + 1"}};
  expect_as_whole_sheet(text, inputs, memo);
  inputs.settings.decimal_places = 2;
  EXPECT_EQ(expect_as_whole_sheet(text, inputs, memo), 0u);
  inputs.settings.exact_mode = false;
  EXPECT_EQ(expect_as_whole_sheet(text, inputs, memo), 0u);
  inputs.saved[0].body = "4";
  EXPECT_EQ(expect_as_whole_sheet(text, inputs, memo), 0u);
  inputs.saved[1].body = "a * 10";
  EXPECT_EQ(expect_as_whole_sheet(text, inputs, memo), 0u);
  EXPECT_EQ(expect_as_whole_sheet(text, inputs, memo), 4u);
}

// Sheets that differ only in the letter case of their names.
constexpr const char* kSheetsInOtherCase[] = {
    "K = 3\nw = 5 k",
    "k = 3\nw = 5 k",
    "V = 230\nZ = 50 + 10i\nI = V / Z\ne^(i * pi)\n(1 + i)^8",
    "v = 230\nz = 50 + 10i\ni = v / z\ne^(i * pi)\n(1 + i)^8",
    "E = 5\ne^1\nE * 2",
    "e = 5\ne^1\nE * 2",
    "PI = 4\npi * 2",
    "pi = 4\npi * 2",
    "N = 4\n5 n\nn * 2",
    "n = 4\n5 N\n10 N / 5 Pa",
    "H = 3\nh * 2\n5 H",
    "h = 3\nh * 2\n5 H",
    "S = 3\n2 s * 3\ns + 1",
    "s = 3\n2 s * 3\ns + 1",
    "KW = 2\n4.8 kW * 4.5 h",
    "kw = 2\n4.8 kW * 4.5 h",
    "Price = 5\nprice * 2\nprice/qty",
    "price = 5\nPrice * 2\nprice/qty",
    "M = 58.44\nm = 2.922\nm / M",
    "m = 2.922\nM = 58.44\nm / M",
    "x = 3\nX X\nx x",
    "X = 3\nx x\nX X",
    "m = 2\ng = 5\nm g\nF = m g\n3 m g",
    "M = 2\ng = 5\nm g\nF = m g\n3 m g",
    "a = 7\n3 a\n3 A + 1",
    "A = 7\n3 a\n3 A + 1",
    "i = 2\n3 + 4i\n3 i",
    "I = 2\n3 + 4i\n3 i",
    "f(b) = b B\nf(3)\nb = 3\nb B",
    "f(B) = b B\nf(3)\nB = 3\nb B",
    "m = 2\nplot 9.81m from 0 to 1\nplot 2x m from 0 to 1",
    "M = 2\nplot 9.81m from 0 to 1\nplot 2x m from 0 to 1",
    "x = 5\nplot x^2 from 0 to 1\nplot3d x*y",
    "X = 5\nplot x^2 from 0 to 1\nplot3d x*y",
};

// The answer of an engine that evaluated nothing before: a restart forgets every line it read.
std::vector<uint8_t> fresh_message(const std::string& text, const MemoSheetInputs& inputs) {
  {
    SharedLineCache& shared = process_line_cache();
    const std::lock_guard guard(shared.lock);
    shared.cache = line_cache_new(kLineCacheCapacity);
  }
  return full_message(text, inputs);
}

// What a sheet shows never depends on what the engine evaluated before: evaluated in a shuffled
// order, again and again, through one long-lived engine (its line cache and one sheet's memo), each
// sheet answers as a fresh engine does.
TEST(SheetMemo, SheetsThatDifferOnlyInLetterCaseAnswerAsInAFreshEngine) {
  for (const bool exact : {true, false}) {
    MemoSheetInputs inputs;
    inputs.settings.exact_mode = exact;
    std::vector<std::vector<uint8_t>> fresh;
    for (const char* sheet : kSheetsInOtherCase) fresh.push_back(fresh_message(sheet, inputs));

    std::vector<size_t> order;
    for (int round = 0; round < 4; ++round) {
      for (size_t i = 0; i < std::size(kSheetsInOtherCase); ++i) order.push_back(i);
    }
    std::mt19937 shuffle(20261216);
    std::shuffle(order.begin(), order.end(), shuffle);
    DocumentMemo memo;
    for (size_t i : order) {
      const std::string sheet = kSheetsInOtherCase[i];
      const std::vector<uint8_t> resumed = resumed_message(sheet, inputs, memo).message;
      EXPECT_TRUE(resumed == fresh[i]) << first_difference(resumed, fresh[i]) << " in the sheet:\n" << sheet;
      const std::vector<uint8_t> whole = full_message(sheet, inputs);
      EXPECT_TRUE(whole == fresh[i]) << first_difference(whole, fresh[i]) << " in the sheet:\n" << sheet;
    }
  }
}

TEST(SheetMemo, LinesThatReadTheClockOrDrawAreEvaluatedAgain) {
  MemoSheetInputs inputs;
  DocumentMemo clock_memo;
  expect_as_whole_sheet("a = 1\ntoday\nb = a + 1", inputs, clock_memo);
  EXPECT_LE(expect_as_whole_sheet("a = 1\ntoday\nb = a + 1", inputs, clock_memo), 1u);

  DocumentMemo random_memo;
  const std::string drawn = "r = random()\ns = r * 2";
  run_with_large_stack([&] {
    SheetMessage first(0);
    ResumedEvaluation once = evaluate_document_resuming(inputs.settings, engine_unit_registry(), drawn, {},
                                                        "memo_random", random_memo, first);
    std::move(first).finish(std::move(once), random_memo);
    EXPECT_TRUE(random_memo.valid && random_memo.encoded);
    SheetMessage second(0);
    ResumedEvaluation again = evaluate_document_resuming(inputs.settings, engine_unit_registry(), drawn, {},
                                                         "memo_random", random_memo, second);
    EXPECT_EQ(again.kept, 0u);
    EXPECT_EQ(second.fresh_count(), 2u);
    return 0;
  });
}

// A saved constant that reads the clock is read anew by every evaluation, also of an unchanged sheet.
TEST(SheetMemo, ASavedConstantThatReadsTheClockIsReadAgain) {
  DocumentMemo memo;
  MemoSheetInputs inputs;
  inputs.saved = {CustomFunction{"started", {}, "today", std::nullopt, true}};
  const std::string text = "started\n1 + 1";
  auto day_of = [&](int64_t unix_seconds) {
    return run_with_large_stack([&] {
      SheetMessage sheet_message(0);
      ResumedEvaluation resumed = evaluate_document_resuming(
          inputs.settings, engine_unit_registry(), text, inputs.saved, inputs.scope, memo, sheet_message,
          fixed_clock(ClockReading{unix_seconds, 0, 0}), fixed_zone(0));
      const size_t kept = resumed.kept;
      const std::vector<uint8_t> message = std::move(sheet_message).finish(std::move(resumed), memo);
      wire::WireReader reader(message.data(), message.size());
      reader.u8();
      EXPECT_EQ(kept, 0u);
      return wire::wire_read<wire::DocumentEvaluationResultDto>(reader).lines.at(0).result;
    });
  };
  const std::string first = day_of(1710498600);
  EXPECT_NE(day_of(1710498600 + 3 * 86400), first);
}

TEST(SheetMemo, DiceReplayAndARerollRollsAnew) {
  DocumentMemo memo;
  MemoSheetInputs inputs;
  inputs.scope = "memo_dice";
  const std::string text = "a = 2\nd6 + 1\ncoin()\nprev + a";
  expect_as_whole_sheet(text, inputs, memo);
  // The rolls made last time were outside reads: evaluated again from the first of them.
  EXPECT_EQ(expect_as_whole_sheet(text, inputs, memo), 1u);
  EXPECT_EQ(expect_as_whole_sheet(text, inputs, memo), 4u);  // replayed: kept
  roll_cache_remove(inputs.scope, 1);
  EXPECT_EQ(expect_as_whole_sheet(text, inputs, memo), 0u);
  clear_roll_entries();
  EXPECT_EQ(expect_as_whole_sheet(text, inputs, memo), 0u);
}

TEST(SheetMemo, RandomEditsOfRandomSheetsAnswerAsWholeSheets) {
  const std::vector<std::string> pool = {
      "x = 3",         "y = x * 2",    "x + y",        "10 kg in lb",
      "sum",           "prev * 2",     "# a note",     "",
      "line1 + 1",     "d6 + 1",       "coin()",       "rate = 7.5%",
      "200 + rate",    "f(a) = a ^ 2", "f(y)",         "1 / 0",
      "unknown + 1",   "2 ^ 64",       "1/3 + 1/6",    "[1, 2; 3, 4] * [1; 1]",
      "average",       "total",        "y = y + 1",    "today + 3 days",
      "h(n) = n + x",  "h(1)",         "x = x + 1",    "// c",
      "subtotal",      "g = 1..5",     "p =",          "| 1 when x > 2",
      "| 2 otherwise", "p * 3",        "h(n) = n * 2", "line3",
      "line12 * 2",    "n = 4",        "h(x) + f(2)",  "count",
      "ppi = 120",     "12 px in cm",  "x = 2 +",      "Total = 1 /",
      "X * 2",
  };
  std::mt19937 random(30);
  for (int sheet = 0; sheet < 24; ++sheet) {
    MemoSheetInputs inputs;
    inputs.scope = "memo_random_" + std::to_string(sheet);
    DocumentMemo memo;
    std::vector<std::string> lines;
    const size_t count = 40 + random() % 80;
    for (size_t i = 0; i < count; ++i) lines.push_back(pool[random() % pool.size()]);
    for (int edit = 0; edit < 24; ++edit) {
      const size_t at = random() % lines.size();
      switch (random() % 4) {
        case 0: lines[at] = pool[random() % pool.size()]; break;
        case 1:
          if (lines.size() > 1) lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(at));
          break;
        case 2:
          lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at), pool[random() % pool.size()]);
          break;
        default: lines[at] += "1"; break;
      }
      std::string text;
      for (const std::string& line : lines) text += line + "\n";
      if (edit % 5 == 0) text.pop_back();
      expect_as_whole_sheet(text, inputs, memo);
    }
  }
}

// Sheets long enough to hold checkpoints: edits anywhere, the lines below them kept whole once
// the context is the memo's again, and later edits going on from the checkpoints past them.
TEST(SheetMemo, EditsOfLongSheetsAnswerAsWholeSheets) {
  const std::vector<std::string> pool = {
      "a = 4",      "b = a * 2", "c = b + 1",    "a + c",   "sum",         "# part", "",
      "prev + 1",   "a = a + 1", "line2 * 3",    "b = 2 +", "b * 5",       "total",  "x = 7",
      "x = 14 / 2", "c - x",     "f(n) = n * a", "f(3)",    "grand total",
  };
  std::mt19937 random(77);
  for (int sheet = 0; sheet < 2; ++sheet) {
    MemoSheetInputs inputs;
    inputs.scope = "memo_long_" + std::to_string(sheet);
    DocumentMemo memo;
    std::vector<std::string> lines;
    for (size_t i = 0; i < 3000; ++i) lines.push_back(pool[random() % (pool.size() - (sheet == 0 ? 1 : 0))]);
    for (int edit = 0; edit < 12; ++edit) {
      test::edit_a_random_line(lines, pool, random);
      expect_as_whole_sheet(test::sheet_of_lines(lines), inputs, memo);
    }
  }
}

// Sheets whose lines read nothing but names keep the lines below an edit whole once the names it
// changed are written again, and otherwise look them over: a line far below that reads a changed
// name, by itself, in a function's body or through a name bound in a spelling of another case, is
// evaluated again; edits jump up and down so that the lines above each are counted from the last.
TEST(SheetMemo, EditsOfSheetsOfNamesReachTheLinesFarBelowThatReadThem) {
  struct Case {
    const char* name;
    const char* head;  // the first lines, the first of which is edited
    const char* tail;  // the last lines, below 600 plain assignments
  };
  const std::vector<Case> cases = {
      {"read at the end", "a = 1\n", "a * 2\n"},
      {"written again, then read", "a = 1\na2 = a\n", "a = 7\na * 2\n"},
      {"read in a body", "a = 1\nf(x) = x + a\n", "f(2)\n"},
      {"another case", "a = 1\n", "A = a + 1\nA * 3\n"},
      {"unbound by a failed assignment", "a = 1\n", "a = 2 +\na\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MemoSheetInputs inputs;
    inputs.scope = std::string("memo_names_far_below_") + c.name;
    DocumentMemo memo;
    std::string middle;
    for (size_t i = 0; i < 600; ++i)
      middle += "x" + std::to_string(i % 50) + " = " + std::to_string(i) + "\n";
    std::string text = c.head + middle + c.tail;
    expect_as_whole_sheet(text, inputs, memo);
    for (const char* edit : {"a = 5", "a = 5 kg", "b = 1", "a = 1"}) {
      text = replaced_line(text, 0, edit);
      expect_as_whole_sheet(text, inputs, memo);
      expect_as_whole_sheet(replaced_line(text, 300, "x1 = 1"), inputs, memo);
    }
  }
}

// An assignment that failed in a sheet evaluated from nothing, and that no line read then, still
// leaves its name unbound for the keys typed far below it, and no longer once it is mended.
TEST(SheetMemo, KeysFarBelowAnUnreadFailedAssignmentFindItsNameUnbound) {
  MemoSheetInputs inputs;
  inputs.scope = "memo_unread_failed_assignment";
  DocumentMemo memo;
  std::string above = "b = 1\n";
  for (size_t i = 0; i < 2000; ++i) {
    if (i == 700) above += "b = 2 +\n";
    above += "x" + std::to_string(i) + " = " + std::to_string(i) + "\n";
  }
  expect_as_whole_sheet(above, inputs, memo);
  for (const std::string typed : {"b", "b * 2", "x5 + b", "b = 3", "b"}) {
    SCOPED_TRACE("typed \"" + typed + "\" on the last line");
    expect_as_whole_sheet(above + typed, inputs, memo);
  }
  const std::string mended = replaced_line(above, 701, "b = 2 + 1");
  expect_as_whole_sheet(mended + "b", inputs, memo);
}

// A sheet of `count` assignments, evaluated, with only its first two checkpoints left: a key on
// its last line is far below both.
std::string sheet_far_below_two_checkpoints(size_t count, const MemoSheetInputs& inputs, DocumentMemo& memo) {
  std::string text;
  for (size_t i = 0; i < count; ++i) text += "x" + std::to_string(i) + " = " + std::to_string(i) + " * 3\n";
  // Checkpoints are spaced by the time they take, so a machine busy with other work may stretch the
  // first one and push the second far down: the sheet is evaluated afresh until the second lies high.
  constexpr int kTries = 5;
  for (int attempt = 0; attempt < kTries; ++attempt) {
    memo = DocumentMemo{};
    expect_as_whole_sheet(text, inputs, memo);
    if (memo.checkpoints.size() > 1 && memo.checkpoints[1].line + 1000 < count) break;
  }
  EXPECT_GT(memo.checkpoints.size(), 1u);
  memo.checkpoints.resize(2);
  memo.checkpoint_bytes = memo.checkpoints[0].bytes + memo.checkpoints[1].bytes;
  EXPECT_LT(memo.checkpoints[1].line + 1000, count);
  return text;
}

// A key far below the nearest checkpoint takes that checkpoint down to its line in one go, so that
// the next key on that line goes on from just above it, not from a checkpoint a little further down.
TEST(SheetMemo, AKeyFarBelowTheNearestCheckpointTakesItDownToItsLine) {
  MemoSheetInputs inputs;
  inputs.scope = "memo_moved_checkpoint";
  DocumentMemo memo;
  const size_t count = 20000;
  const std::string text = sheet_far_below_two_checkpoints(count, inputs, memo);
  for (const std::string typed : {"7", "71", "7"}) {
    expect_as_whole_sheet(text + typed, inputs, memo);
    ASSERT_FALSE(memo.checkpoints.empty());
    EXPECT_EQ(memo.checkpoints.back().line, count) << "after \"" << typed << "\" on the last line";
  }
}

// What keys leave the memo of a long sheet holding is what the sheet needs: a checkpoint taken
// down to the line typed is not copied there (or just below it) as well, and what it now holds is
// counted; the lines and entries keep a small share of room when Return adds a line.
TEST(SheetMemo, KeysLeaveTheMemoHoldingWhatTheSheetNeeds) {
  MemoSheetInputs inputs;
  inputs.scope = "memo_keys_held";
  DocumentMemo memo;
  const size_t count = 20000;
  const std::string text = sheet_far_below_two_checkpoints(count, inputs, memo);
  const size_t far_above = memo.checkpoints[1].bytes;
  const auto little_room = [](const auto& list) { return list.size() + list.size() / 8 + 64; };
  for (const std::string typed : {"7", "7\n", "7\n1", "7\n1\n2"}) {
    SCOPED_TRACE("after \"" + typed + "\" on the last line");
    expect_as_whole_sheet(text + typed, inputs, memo);
    ASSERT_EQ(memo.checkpoints.size(), 2u);
    EXPECT_EQ(memo.checkpoints.back().line, count);
    EXPECT_GT(memo.checkpoints.back().bytes, far_above);
    EXPECT_EQ(memo.checkpoint_bytes, memo.checkpoints[0].bytes + memo.checkpoints[1].bytes);
    EXPECT_LE(memo.lines.capacity(), little_room(memo.lines));
    EXPECT_LE(memo.entries.capacity(), little_room(memo.entries));
  }
}

// Where line `line` of a text ends (before its line feed), and where it starts.
std::pair<size_t, size_t> line_bounds(const std::string& text, size_t line) {
  size_t start = 0;
  for (size_t i = 0; i < line; ++i) start = text.find('\n', start) + 1;
  const size_t end = text.find('\n', start);
  return {start, end == std::string::npos ? text.size() : end};
}

// Keys typed on a line of the text, as the editor types them: a character at its end, Backspace
// there (joining it to the line above when it is empty), Return at its end or in its middle, or
// the line pasted over with `pasted`. Answers where the text changed too.
TextChange typed_on_line(std::string& text, size_t line, unsigned key, const std::string& pasted) {
  const auto [start, end] = line_bounds(text, line);
  TextChange change{end, 0, 1};
  switch (key % 5) {
    case 0: text.insert(end, "7"); break;
    case 1:
      change = {end - std::min<size_t>(end, 1), std::min<size_t>(end, 1), 0};
      text.erase(change.start, change.removed);
      break;
    case 2: text.insert(end, "\n"); break;
    case 3:
      change.start = start + (end - start) / 2;
      text.insert(change.start, "\n");
      break;
    default:
      change = {start, end - start, pasted.size()};
      text.replace(start, end - start, pasted);
      break;
  }
  return change;
}

// Long sheets of each kind of line whose answer reaches other lines: right after the first answer,
// a key far below the checkpoints, then keys anywhere (Return and Backspace among them), each
// answered as a fresh evaluation of the same text answers it, told where the text changed or not.
TEST(SheetMemo, KeysAnywhereInLongSheetsOfEachKindAnswerAsFreshEvaluations) {
  struct Kind {
    const char* name;
    std::function<std::string(size_t, std::mt19937&)> line;  // line `i` of a sheet, or one pasted
  };
  const auto number = [](std::mt19937& random) { return std::to_string(random() % 900 + 1); };
  const std::vector<Kind> kinds = {
      {"names written once",
       [&](size_t i, std::mt19937& random) {
         if (i % 9 == 8) return "x" + std::to_string(i - 1 - random() % 4) + " + 1";
         return "x" + std::to_string(i) + " = " + number(random) + " * 3";
       }},
      {"names written again",
       [&](size_t, std::mt19937& random) {
         const std::string a = "a" + std::to_string(random() % 7);
         return random() % 3 == 0 ? a + " = " + number(random)
                                  : a + " = a" + std::to_string(random() % 7) + " + 1";
       }},
      {"sums of blocks",
       [&](size_t, std::mt19937& random) {
         static const std::vector<std::string> words = {"sum", "total", "avg", "", "# part", "subtotal"};
         return random() % 4 == 0 ? words[random() % words.size()] : number(random);
       }},
      {"prev",
       [&](size_t, std::mt19937& random) {
         return random() % 4 == 0 ? "prev * 2" : number(random) + " / 4";
       }},
      {"line references",
       [&](size_t i, std::mt19937& random) {
         if (i > 3 && random() % 4 == 0) return "line" + std::to_string(i - random() % 3) + " + 1";
         return number(random);
       }},
      {"functions and definitions",
       [&](size_t, std::mt19937& random) {
         static const std::vector<std::string> lines = {
             "c = 3", "f(x) = x + c", "f(2)", "c = c + 1", "p =", "| 1 when c > 4", "| 2 otherwise", "p * 3"};
         return random() % 2 == 0 ? lines[random() % lines.size()] : number(random);
       }},
  };
  for (const Kind& kind : kinds) {
    SCOPED_TRACE(kind.name);
    std::mt19937 random(91);
    MemoSheetInputs inputs;
    inputs.scope = std::string("memo_keys_anywhere_") + kind.name;
    DocumentMemo memo;
    const size_t count = 2400;
    std::string text;
    for (size_t i = 0; i < count; ++i) text += kind.line(i, random) + "\n";
    expect_as_whole_sheet(text, inputs, memo);
    size_t line = count / 2;
    for (int key = 0; key < 24; ++key) {
      // Keys come in runs on one line, then the caret jumps anywhere.
      if (key > 0 && key % 4 == 0) line = random() % (count - 1);
      const std::string pasted = kind.line(line, random);
      const TextChange change =
          typed_on_line(text, line, key == 0 ? 0 : static_cast<unsigned>(random()), pasted);
      expect_as_whole_sheet(text, inputs, memo, key % 2 == 0 ? std::optional(change) : std::nullopt);
    }
  }
}

}  // namespace
}  // namespace kiv
