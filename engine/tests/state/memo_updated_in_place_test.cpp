// A sheet's memo is updated in place by the evaluation that goes on from it: the lines it keeps
// stay where they stand and only the changed lines are split and spliced in. Every answer is still
// that of a whole evaluation of the new text, whatever bytes an edit changed.

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "kiv/codec/evaluation_delta.h"
#include "kiv/codec/result_message.h"
#include "kiv/codec/wire_codec.h"
#include "kiv/engine/evaluator/runtime/eval_thread.h"
#include "kiv/engine/evaluator/sheet/document.h"
#include "kiv/engine/evaluator/sheet/document_memo.h"
#include "kiv/engine/state/calls/line_records.h"
#include "kiv/engine/state/calls/sheet_message.h"
#include "random_line_edits.h"
#include "whole_answer.h"

namespace kiv {
namespace {

ClockReading in_place_reading() {
  return ClockReading{1710498600, 0, 7200};
}

wire::DocumentEvaluationResultDto fresh_answer(const std::string& text, const std::string& scope) {
  return run_with_large_stack([&] {
    DocumentEvaluation evaluation =
        evaluate_document_text(engine_config_default(), engine_unit_registry(), text, {}, scope,
                               fixed_clock(in_place_reading()), fixed_zone(7200));
    return whole_answer_of(std::move(evaluation));
  });
}

// A sheet evaluated again and again from its memo, as the application's session does, holding the
// answer it was last given.
class EditedSheet {
 public:
  explicit EditedSheet(std::string scope) : scope_(std::move(scope)) {}

  // Evaluates `text` going on from the memo, answered as a delta of what the sheet holds (or, with
  // `whole`, as the whole record), and expects what a fresh evaluation answers, byte for byte.
  // Answers the lines evaluated anew.
  size_t expect_fresh_answer(const std::string& text, bool whole = false) {
    size_t evaluated = 0;
    std::vector<uint8_t> message = run_with_large_stack([&] {
      SheetMessage out = whole ? SheetMessage(0) : SheetMessage(memo_, version_);
      ResumedEvaluation resumed =
          evaluate_document_resuming(engine_config_default(), engine_unit_registry(), text, {}, scope_, memo_,
                                     out, fixed_clock(in_place_reading()), fixed_zone(7200));
      evaluated = out.fresh_count();
      return std::move(out).finish(std::move(resumed), memo_);
    });
    wire::WireReader in(message.data(), message.size());
    EXPECT_EQ(in.u8(), 0);
    std::optional<wire::DocumentEvaluationResultDto> got;
    if (whole) {
      got = wire::wire_read<wire::DocumentEvaluationResultDto>(in);
      version_ = 0;
    } else {
      auto delta = wire::wire_read<wire::DocumentEvaluationDeltaDto>(in);
      version_ = delta.version;
      got = wire::apply_evaluation_delta(held_, std::move(delta));
    }
    EXPECT_TRUE(got) << "the delta does not fit the answer held, in the sheet:\n" << text;
    if (!got) return evaluated;
    got->metrics.eval_micros = 0;
    const wire::DocumentEvaluationResultDto want = fresh_answer(text, scope_);
    EXPECT_TRUE(wire::success_message(*got) == wire::success_message(want))
        << first_difference(*got, want) << " in the sheet:\n"
        << text;
    held_ = std::move(*got);
    return evaluated;
  }

  const DocumentMemo& memo() const { return memo_; }
  // Readies line `line` for a key, as the sheet does while it waits for the user; answers the lines
  // the checkpoint above it came down.
  size_t ready_line(size_t line) {
    return run_with_large_stack([&] { return ready_memo_line(memo_, line); });
  }
  // Keeps the checkpoints at the first and the last line alone, as a long sheet's opening may
  // leave them.
  void keep_first_and_last_checkpoints() {
    std::vector<ContextCheckpoint>& checkpoints = memo_.checkpoints;
    if (checkpoints.size() > 2) checkpoints.erase(checkpoints.begin() + 1, checkpoints.end() - 1);
    memo_.checkpoint_bytes = 0;
    for (const ContextCheckpoint& checkpoint : checkpoints) memo_.checkpoint_bytes += checkpoint.bytes;
  }
  // The same for the line that holds byte `at`, where the caret was put.
  size_t ready_at(size_t at) {
    return run_with_large_stack([&] { return ready_memo_at(memo_, at); });
  }

 private:
  std::string scope_;
  DocumentMemo memo_;
  wire::DocumentEvaluationResultDto held_;
  uint64_t version_ = 0;
};

// One edit of a sheet, from one text to another.
struct EditRow {
  const char* label;
  const char* before;
  const char* after;
};

// Each row's sheet edited there and back, answered as deltas and then whole, each answer that of a
// fresh sheet; every row in a sheet of its own, named by the prefix and its label.
void expect_edits_answer_as_fresh_sheets(std::span<const EditRow> rows, const std::string& prefix) {
  for (const EditRow& row : rows) {
    EditedSheet sheet(prefix + row.label);
    sheet.expect_fresh_answer(row.before);
    sheet.expect_fresh_answer(row.after);
    sheet.expect_fresh_answer(row.before, true);
    sheet.expect_fresh_answer(row.after, true);
  }
}

// Edits whose bytes make the old and the new text share a start or an end across a line feed, a
// carriage return or the final line feed.
TEST(MemoUpdatedInPlace, EditsAtTheEdgesOfLinesAnswerAsFreshSheets) {
  const EditRow rows[] = {
      {"a blank line between blank lines", "a = 1\n\n\nb = a\nline4", "a = 1\n\n\n\nb = a\nline5"},
      {"a final line feed added", "x = 2\nx * 3", "x = 2\nx * 3\n"},
      {"a final line feed taken away", "x = 2\nx * 3\n", "x = 2\nx * 3"},
      {"two lines joined", "x = 2\ny = x\nline2 + y\n", "x = 2y = x\nline2 + y\n"},
      {"a line split in two", "x = 2\ny = x * 3\nline3\n", "x = 2\ny = x\n * 3\nline3\n"},
      {"a repeated line taken away", "1\n1\n1\nsum\n", "1\n1\nsum\n"},
      {"a repeated line added", "1\n1\nsum\nline3\n", "1\n1\n1\nsum\nline3\n"},
      {"a line feed after a carriage return", "1\r\n2\r\nsum\r\n", "1\r\n\r\n2\r\nsum\r\n"},
      {"a line feed taken from a carriage return", "1\r\n2\r\nsum", "1\r2\r\nsum"},
      {"a carriage return before a line feed", "5\n6\ntotal\n", "5\r\n6\ntotal\n"},
      {"the last line without a feed", "a = 4\na * 2", "a = 4\na * 25"},
      {"the first line", "a = 4\na * 2\nprev", "a = 45\na * 2\nprev"},
      {"everything", "a = 4\na * 2\n", "b = 1\n"},
      {"to nothing", "a = 4\na * 2\n", ""},
      {"from nothing", "", "a = 4\na * 2\n"},
      {"a feed alone to nothing", "\n", ""},
      {"a line above lines that read their place", "1\n2\nline1 + line2\nsum\n",
       "0\n1\n2\nline1 + line2\nsum\n"},
  };
  expect_edits_answer_as_fresh_sheets(rows, "in_place_edge_");
}

// Long sheets, so that evaluations go on from checkpoints further down, edited byte by byte at
// random places: characters typed and taken away, line feeds and carriage returns among them,
// ranges of lines pasted and cut.
TEST(MemoUpdatedInPlace, RandomByteEditsOfLongSheetsAnswerAsFreshSheets) {
  const std::vector<std::string> pool = {
      "x = 3",
      "y = x * 2",
      "x + y",
      "10 kg in lb",
      "sum",
      "prev * 2",
      "# a note",
      "",
      "line1 + 1",
      "line7 * 2",
      "rate = 7.5%",
      "200 + rate",
      "f(a) = a ^ 2",
      "f(y)",
      "1 / 0",
      "total",
      "grand total",
      "average",
      "x = x + 1",
      "// c",
      "5 kg",
      "300 g",
      "17.5",
      "n = total",
      "p =",
      "| 1 when x > 2",
      "| 2 otherwise",
      "p * 3",
      "12 * 7 + 1",
      "3 m + 20 cm",
      "max",
      "count",
      "1/3 + 1/6",
      "g(t) = t * line2",
      "integral(g, 0, 1)",
      "a b c",
      "99",
  };
  const std::string typed = "0123456789+ x\n\n\r=l";
  std::mt19937 random(58);
  for (int round = 0; round < 6; ++round) {
    EditedSheet sheet("in_place_random_" + std::to_string(round));
    std::string text;
    const size_t count = 600 + random() % 600;
    for (size_t i = 0; i < count; ++i) text += pool[random() % pool.size()] + (i % 40 == 7 ? "\r\n" : "\n");
    sheet.expect_fresh_answer(text);
    for (int edit = 0; edit < 40; ++edit) {
      const size_t at = text.empty() ? 0 : random() % (text.size() + 1);
      switch (random() % 6) {
        case 0:
        case 1: text.insert(at, 1, typed[random() % typed.size()]); break;
        case 2:
          if (at < text.size()) text.erase(at, 1);
          break;
        case 3:
          text.insert(at, pool[random() % pool.size()] + "\n" + pool[random() % pool.size()] + "\n");
          break;
        case 4:
          if (at < text.size()) text.erase(at, std::min<size_t>(text.size() - at, random() % 200));
          break;
        default: break;  // unchanged
      }
      sheet.expect_fresh_answer(text, edit % 9 == 8);
    }
  }
}

// The lines of `text` from line `line` on, `removed` of them, replaced by `inserted`.
std::string with_lines_replaced(std::string text, size_t line, size_t removed, const std::string& inserted) {
  size_t start = 0;
  for (size_t i = 0; i < line; ++i) start = text.find('\n', start) + 1;
  size_t end = start;
  for (size_t i = 0; i < removed; ++i) end = text.find('\n', end) + 1;
  return text.replace(start, end - start, inserted);
}

// Lines that come and go in the middle of a long sheet move the lines below to other places, and
// their numbers with them: what reads a line by its number (a line reference above or below the
// edit, an error naming the line whose assignment failed, a total over a block) answers as in a
// fresh sheet, through Return, joins, pastes and cuts across many lines, and the text put back.
TEST(MemoUpdatedInPlace, LinesReadByTheirNumbersAnswerAsFreshSheetsAsLinesComeAndGo) {
  std::string text = "base = 2\n";
  for (size_t i = 2; i <= 1400; ++i) {
    if (i == 650) {
      text += "bad = 1 +\n";
    } else if (i % 97 == 0) {
      text += "line" + std::to_string(i - 40) + " + line1 + bad\n";
    } else if (i % 89 == 0) {
      text += "line" + std::to_string(i - 3) + " * prev\n";
    } else if (i % 211 == 0) {
      text += "\ntotal\n";
      ++i;
    } else {
      text += "v" + std::to_string(i) + " = " + std::to_string(i) + " * base\n";
    }
  }
  text += "line1400 + line700 + line5\n";
  std::string pasted;
  for (size_t i = 0; i < 1300; ++i) pasted += i % 7 == 0 ? "line" + std::to_string(i + 2) + "\n" : "3\n";
  const struct {
    const char* label;
    size_t line;
    size_t removed;
    std::string inserted;
  } rows[] = {
      {"Return in the middle of a line", 700, 1, "v701 = 70\n1 * base\n"},
      {"Return at the end of a line", 600, 0, "\n"},
      {"Return on the failed line", 648, 1, "bad =\n 1 +\n"},
      {"a line joined with the next", 520, 2, "v521 = 521 * basev522 = 522 * base\n"},
      {"a line read below taken away", 4, 1, ""},
      {"many lines pasted across blocks", 300, 0, pasted},
      {"many lines cut across blocks", 200, 900, ""},
      {"lines pasted at the end of a block", 512, 0, "7\n8\n"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.label);
    EditedSheet sheet(std::string("in_place_numbers_") + row.label);
    const std::string edited = with_lines_replaced(text, row.line, row.removed, row.inserted);
    sheet.expect_fresh_answer(text);
    sheet.expect_fresh_answer(edited);
    sheet.expect_fresh_answer(text);  // the edit undone
    sheet.expect_fresh_answer(edited);
    sheet.expect_fresh_answer(edited + "line" + std::to_string(row.line + 1) + "\n");
    sheet.expect_fresh_answer(text, true);
  }
}

// The byte where line `line` of `text` ends.
size_t end_of_line(const std::string& text, size_t line) {
  size_t at = 0;
  for (size_t i = 0; i < line; ++i) at = text.find('\n', at) + 1;
  return text.find('\n', at);
}

// A line readied for a key while the sheet waits (the checkpoint above it brought down to it, what
// the lines between bound written again) answers as a fresh sheet when the key comes there, above
// it or below it, in long sheets that bind names again, define functions and multi-line
// definitions, and read the lines above.
TEST(MemoUpdatedInPlace, ALineReadiedForAKeyAnswersAsAFreshSheet) {
  const std::vector<std::string> pool = {
      "x = 3",         "y = x * 2", "x = x + 1", "f(a) = a + x", "f(y)",     "p =", "| 1 when x > 4",
      "| 2 otherwise", "p * 3",     "prev + 1",  "sum",          "# a note", "",    "line3 * 2",
      "X = 7",         "X + x",     "k = 2 kg",  "k in g"};
  std::mt19937 random(91);
  size_t walked = 0;
  for (int round = 0; round < 4; ++round) {
    EditedSheet sheet("in_place_ready_" + std::to_string(round));
    std::string text;
    const size_t count = 3000 + random() % 1000;
    for (size_t i = 0; i < count; ++i) text += pool[random() % pool.size()] + "\n";
    sheet.expect_fresh_answer(text);
    for (int key = 0; key < 6; ++key) {
      const size_t line = count / 2 + random() % (count / 2);
      walked += sheet.ready_line(line);
      // The key on the readied line, one far above it and one below it, each taken away again.
      const size_t lines[] = {line, line / 3, std::min(count - 1, line + 1 + random() % 50)};
      const size_t at = end_of_line(text, lines[key % 3]);
      const std::string typed = text.substr(0, at) + (key % 2 ? "7" : "\nx = 9") + text.substr(at);
      sheet.expect_fresh_answer(typed);
      sheet.expect_fresh_answer(text);
    }
  }
  EXPECT_GT(walked, 0u) << "no line was readied below a checkpoint";
}

// A line readied far below the checkpoint above it, with one below it, has the one below brought up
// to it (binding again as they were there the names the lines between wrote): a key there, one far
// above it and one below it answer as fresh sheets, in long sheets that bind names again and
// define functions and multi-line definitions; so does a key at the end once the end is readied
// again.
TEST(MemoUpdatedInPlace, ACheckpointBroughtUpToAReadiedLineAnswersAsAFreshSheet) {
  // No line reads the lines above it: those have an edit evaluated from further up.
  const std::vector<std::string> pool = {
      "x = 3",          "y = x * 2",     "x = x + 1", "f(a) = a + x", "f(y)", "p =",
      "| 1 when x > 4", "| 2 otherwise", "p * 3",     "# a note",     "",     "X = 7",
      "X + x",          "k = 2 kg",      "k in g",    "z = y",        "y = 1"};
  std::mt19937 random(57);
  for (int round = 0; round < 3; ++round) {
    EditedSheet sheet("in_place_bring_up_" + std::to_string(round));
    std::string text;
    const size_t count = 4000 + random() % 1000;
    for (size_t i = 0; i < count; ++i) text += pool[random() % pool.size()] + "\n";
    sheet.expect_fresh_answer(text);
    ASSERT_GE(sheet.memo().checkpoints.size(), 2u);
    sheet.keep_first_and_last_checkpoints();
    const size_t line = 1500 + random() % (count - 2500);
    EXPECT_GT(sheet.ready_line(line), 0u);
    EXPECT_EQ(sheet.memo().checkpoints.back().line, line) << "the checkpoint below was not brought up";
    // The new line reads the names as the line above it left them.
    for (const size_t typed_at : {line, line / 3, line + 1 + random() % 50}) {
      const size_t at = end_of_line(text, typed_at);
      for (const char* typed : {"\nx + y * 1000", "\nf(z) + X * 1000", "\nk in g"}) {
        sheet.expect_fresh_answer(text.substr(0, at) + typed + text.substr(at));
        sheet.expect_fresh_answer(text);
      }
    }
    sheet.ready_line(count - 1);
    sheet.expect_fresh_answer(text + "y + 1\n");
    sheet.expect_fresh_answer(text);
  }
}

// The first and the second key on a line in the middle of a long sheet of names, readied where the
// caret was put: Return ending or splitting the line, Backspace joining it to the line above, a
// line taken away, and digits changing names that lines far below read, that a line far below binds
// again, that only a line above reads, or that no other line reads. Each answers as a fresh sheet.
TEST(MemoUpdatedInPlace, KeysInTheMiddleOfALongSheetAnswerAsFreshSheets) {
  std::string text = "x1400 + 0\n";  // read above the line that binds it
  for (int i = 1; i <= 2000; ++i) text += "x" + std::to_string(i) + " = " + std::to_string(i) + " * 3\n";
  text += "x1000 + x1001\nx1200 = 4\nx1200 * 2\n";
  constexpr std::ptrdiff_t kEnd = PTRDIFF_MAX;  // the line's end
  constexpr size_t kWhole = SIZE_MAX;           // the line and its line feed
  struct Key {
    const char* label;
    size_t line;            // 0-based
    std::ptrdiff_t column;  // from the line's start; -1: its line feed before it (Backspace)
    size_t removed;         // bytes from there on
    const char* typed;
  };
  const Key keys[] = {
      {"Return ending a line read below", 1000, kEnd, 0, "\n"},
      {"Return and a digit on the new line", 1000, kEnd, 0, "\n7"},
      {"Return splitting a line read below", 1001, 6, 0, "\n"},
      {"Backspace joining a line read below to the one above", 1001, -1, 1, ""},
      {"a line read below taken away", 1000, 0, kWhole, ""},
      {"a digit on a name read far below", 1001, kEnd, 0, "7"},
      {"a digit on a name bound again far below", 1200, kEnd, 0, "7"},
      {"a digit on a name read only above", 1400, kEnd, 0, "7"},
      {"a digit on a name no other line reads", 1500, kEnd, 0, "7"},
      {"Return ending a line no other line reads", 1500, kEnd, 0, "\n"},
      {"Backspace joining a line no other line reads", 1501, -1, 1, ""},
  };
  for (const Key& key : keys) {
    EditedSheet sheet(std::string("in_place_middle_") + key.label);
    sheet.expect_fresh_answer(text);
    const size_t start = end_of_line(text, key.line - 1) + 1;
    const size_t end = end_of_line(text, key.line);
    const size_t at = key.column == kEnd ? end : start + key.column;
    const size_t removed = key.removed == kWhole ? end + 1 - start : key.removed;
    const std::string typed = text.substr(0, at) + key.typed + text.substr(at + removed);
    // The first key after opening and the second, each taken away again.
    for (int round = 0; round < 2; ++round) {
      SCOPED_TRACE(std::string(key.label) + (round ? ", second key" : ", first key"));
      sheet.ready_at(at);
      sheet.expect_fresh_answer(typed);
      sheet.expect_fresh_answer(text);
    }
  }
}

// An edit at the top of a long plain sheet evaluates only the edited line, however many lines
// stand below it, also when it adds or takes away a line.
TEST(MemoUpdatedInPlace, AnEditAtTheTopOfALongSheetEvaluatesOnlyTheEditedLines) {
  std::string text;
  for (int i = 0; i < 5000; ++i) text += std::to_string(i % 89) + " * 4 + " + std::to_string(i % 7) + "\n";
  EditedSheet sheet("in_place_top");
  sheet.expect_fresh_answer(text);
  EXPECT_EQ(sheet.expect_fresh_answer("1" + text), 1u);
  EXPECT_EQ(sheet.expect_fresh_answer(text), 1u);
  EXPECT_EQ(sheet.expect_fresh_answer("7\n" + text), 1u);
  EXPECT_EQ(sheet.expect_fresh_answer(text), 0u);
  EXPECT_EQ(sheet.expect_fresh_answer(text + "2 + 2\n"), 1u);
}

// Lines evaluated again and again leave their old read keys and encodings behind; the memo drops
// them once they outnumber those of the lines it holds.
TEST(MemoUpdatedInPlace, RepeatedEditsLeaveTheMemoNoLarger) {
  std::string names;
  for (int i = 0; i < 40; ++i) names += "v" + std::to_string(i) + " = " + std::to_string(i) + "\n";
  std::string sum = "v0";
  for (int i = 1; i < 40; ++i) sum += " + v" + std::to_string(i);
  std::string below;
  for (int i = 0; i < 200; ++i) below += sum + " + w + " + std::to_string(i) + "\n";
  EditedSheet sheet("in_place_growth");
  sheet.expect_fresh_answer("w = 0\n" + names + below);
  const size_t reads = sheet.memo().reads.size();
  const size_t encoding = sheet.memo().encoding.size();
  for (int edit = 1; edit <= 60; ++edit) {
    EXPECT_EQ(sheet.expect_fresh_answer("w = " + std::to_string(edit) + "\n" + names + below, edit % 20 == 0),
              201u);
  }
  EXPECT_LE(sheet.memo().reads.size(), 2 * reads + 4096);
  EXPECT_LE(sheet.memo().encoding.size(), 2 * encoding + (size_t{64} << 10));
}

// The memo keeps its lines' records for the next answer in far fewer bytes than the answer takes,
// through edits that send only the changed lines, edits that move every line below and whole
// answers made from the records it kept, each answering as a fresh sheet does.
TEST(MemoUpdatedInPlace, TheMemoKeepsItsLinesRecordsInFarLessThanTheAnswer) {
  std::string text;
  for (int i = 1; i <= 2000; ++i) text += "x" + std::to_string(i) + " = " + std::to_string(i) + " * 3\n";
  const size_t answer = wire::success_message(fresh_answer(text, "in_place_folded")).size();
  EditedSheet sheet("in_place_folded");
  const auto expect_compact = [&](const char* after) {
    EXPECT_LT(sheet.memo().encoding.size(), answer * 3 / 4) << after;
  };
  sheet.expect_fresh_answer(text);
  expect_compact("the first answer");
  EXPECT_EQ(sheet.expect_fresh_answer(text + "x1 * 7\n"), 1u);
  expect_compact("a line added at the end");
  const std::string moved = "y = 2\n" + text + "x1 * 7\n";
  sheet.expect_fresh_answer(moved);
  expect_compact("a line added at the top");
  sheet.expect_fresh_answer(moved + "y\n", true);
  expect_compact("a whole answer");
  sheet.expect_fresh_answer(text);
  expect_compact("the top line taken away again");
}

// A line that binds names, spelt in lower case, to its own plain value keeps no copy of the
// binding: a kept line binds them again from its entry. Lines that bind otherwise (another
// spelling, a unit, a text) keep the binding whole. Edits above, between and below them, which
// keep, move or evaluate those lines again, answer as fresh sheets do.
TEST(MemoUpdatedInPlace, LinesBindingTheirOwnValueKeepNoCopyOfIt) {
  const std::vector<std::string> lines = {
      "a = 2",        "b = a * 3", "c = b + 1/3",         "d = 0.1 + 0.2", "big = 2^80", "E = 5", "f = 2 m",
      "g = \"text\"", "h = i = 7", "a + b + c + d + big", "E * 2 + f",     "g",          "h + i",
  };
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  EditedSheet sheet("in_place_own_values");
  sheet.expect_fresh_answer(text);
  const auto writes_of_line = [&](size_t k) { return sheet.memo().lines.at(k).writes.variables(); };
  for (size_t k : {0, 1, 2, 3, 4, 8}) {
    ASSERT_EQ(writes_of_line(k).size(), k == 8 ? 2u : 1u) << lines[k];
    for (const WrittenVariable& written : writes_of_line(k)) {
      EXPECT_TRUE(written.line_value) << lines[k];
      EXPECT_FALSE(written.binding.has_value()) << lines[k];
    }
    // A line that binds only its own value holds that name in its memo line, nothing apart.
    EXPECT_EQ(sheet.memo().lines.at(k).writes.apart() == nullptr, k != 8) << lines[k];
  }
  for (size_t k : {5, 6, 7}) {
    for (const WrittenVariable& written : writes_of_line(k)) {
      EXPECT_FALSE(written.line_value) << lines[k];
      EXPECT_TRUE(written.binding.has_value()) << lines[k];
    }
  }
  sheet.expect_fresh_answer("x = 1\n" + text);
  sheet.expect_fresh_answer("x = 1\n" + text + "a * 10\n");
  std::string changed = text;
  changed.replace(changed.find("a = 2"), 5, "a = 4");
  sheet.expect_fresh_answer(changed);
  sheet.expect_fresh_answer(text);
  sheet.expect_fresh_answer(text, true);
  changed = text;
  changed.replace(changed.find("d = 0.1 + 0.2"), 13, "d = 0.1 + 0.2\nq = d");
  sheet.expect_fresh_answer(changed);
}

// The memo keeps the failed assignments it took in: an edit drops those below the line it resumes
// from and keeps those above. Lines that fail above, below and at the edit are read alike to a
// fresh sheet's, letter case and aggregate words included.
TEST(MemoUpdatedInPlace, FailedAssignmentsAroundAnEditAreReadAsInAFreshSheet) {
  const auto sheet_of = [](const std::vector<std::pair<size_t, std::string>>& changed) {
    std::vector<std::string> lines = {"a = 1/0", "total = nope + 1", "A = 2"};
    for (int i = 0; i < 40; ++i) lines.push_back("x" + std::to_string(i) + " = " + std::to_string(i));
    lines.insert(lines.end(), {"a + 1", "A + 1", "total", "sum", "b * 2", "c + x3"});
    for (int i = 0; i < 40; ++i)
      lines.push_back("y" + std::to_string(i) + " = x" + std::to_string(i) + " + 1");
    lines.insert(lines.end(), {"a * 3", "b + 1", "total + 1", "c"});
    for (const auto& [at, text] : changed) lines.at(at) = text;
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
  };
  EditedSheet sheet("in_place_failed_assignments");
  const std::vector<std::vector<std::pair<size_t, std::string>>> edits = {
      {},
      {{20, "b = 1/0"}},                      // a name fails between the lines that read it
      {{20, "b = 4"}},                        // and works again
      {{20, "b = 1/0"}, {50, "c = zz"}},      // fails again, and a line below the readers fails
      {{0, "a = 5"}, {20, "b = 1/0"}},        // the first failed line works: those below stay failed
      {{1, "total = 7"}, {30, "sum = 1/0"}},  // aggregate words: one works, one fails lower down
      {{30, "sum = 1/0"}, {60, "x3 = 1/0"}},  // a failed line below the edit of the last step
      {},
  };
  for (const auto& edit : edits) sheet.expect_fresh_answer(sheet_of(edit));
}

// A line whose value changes only past a double's range, where its double is the same infinity
// or zero, or only in the part of its value its double leaves out: the lines that read its names
// are evaluated again, as in a fresh sheet.
TEST(MemoUpdatedInPlace, BindingsThatDifferOnlyPastADoublesRangeAreReadAgain) {
  const EditRow rows[] = {
      {"an amount past the range", "x = 1\ng = exp(1000) km * x\ng * 2\n",
       "x = 2\ng = exp(1000) km * x\ng * 2\n"},
      {"a number past the range", "x = 1\ng = exp(1000) * x\ng * 2\n", "x = 3\ng = exp(1000) * x\ng * 2\n"},
      {"a number below the range", "x = 1\ng = exp(-1000) * x\nG = 2\ng * G\n",
       "x = 5\ng = exp(-1000) * x\nG = 2\ng * G\n"},
      {"a total of amounts", "exp(1000) km\nexp(999) km\ng = sum\ng * 2\n",
       "exp(1000) km\nexp(998) km\ng = sum\ng * 2\n"},
  };
  expect_edits_answer_as_fresh_sheets(rows, "in_place_wide_");
}

// Totals of amounts and numbers past a double's range, above and below other totals, edited line
// by line: each answer is the fresh sheet's, through edits that keep, move and drop the lines a
// total rests on, in both modes' defaults.
TEST(MemoUpdatedInPlace, TotalsPastADoublesRangeAfterEditsAnswerAsFreshSheets) {
  const std::vector<std::string> pool = {
      "exp(1000) km",
      "exp(999) km",
      "exp(-1000) km",
      "1e400 km",
      "500 m",
      "sum",
      "total",
      "grand total",
      "subtotal",
      "average",
      "exp(1000)",
      "exp(999)",
      "x = exp(1000) km",
      "X = 2",
      "x * X",
      "# block",
      "",
      "2 km",
      "exp(36.428) km",
      "-6614231431412456 km",
      "1e308 * exp(0.5)",
      "-1e308 * exp(0.5)",
      "exp(-1000)",
  };
  const std::vector<std::string> start = {"exp(1000) km", "exp(999) km", "sum", "",
                                          "exp(1000)",    "exp(999)",    "sum", "grand total"};
  EditedSheet sheet("in_place_wide_totals");
  sheet.expect_fresh_answer(test::sheet_of_lines(start));
  std::vector<std::string> lines = start;
  std::mt19937 random(100);
  for (int edit = 0; edit < 200; ++edit) {
    test::edit_a_random_line(lines, pool, random);
    if (lines.empty()) lines.push_back(pool[random() % pool.size()]);
    sheet.expect_fresh_answer(test::sheet_of_lines(lines), edit % 10 == 9);
  }
}

}  // namespace
}  // namespace kiv
