#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "call_helpers.h"
#include "engine/tests/state/whole_answer.h"
#include "kiv/codec/evaluation_delta.h"
#include "kiv/codec/result_message.h"
#include "kiv/engine/evaluator/runtime/eval_thread.h"
#include "kiv/engine/evaluator/sheet/document.h"
#include "kiv/engine/model/cancel_mark.h"
#include "kiv/engine/state/calls/call_bodies.h"
#include "kiv/engine/state/calls/line_records.h"
#include "kiv/engine/state/functions/function_registry.h"
#include "kiv/engine/state/settings/engine_settings.h"

namespace kiv::bridge_test {
namespace {

using wire::CallId;
using Delta = wire::DocumentEvaluationDeltaDto;
using Whole = wire::DocumentEvaluationResultDto;

// A sheet as a caller that sends edits holds it: the text the engine evaluated last, the answer
// and its version.
struct SplicedSheet {
  explicit SplicedSheet(std::string name) : scope(std::move(name)) {}
  std::string scope;
  std::string text;
  Whole held;
  uint64_t version = 0;
};

// The whole answer of a fresh evaluation of `text` under the engine's settings and saved
// functions, the time it took set to 0.
Whole fresh_answer(const std::string& text, const std::string& scope) {
  return run_with_large_stack([&] {
    DocumentEvaluation evaluation = evaluate_document_text(current_engine_config(), engine_unit_registry(),
                                                           text, function_registry()->snapshot(), scope);
    return whole_answer_of(std::move(evaluation));
  });
}

// Brings the sheet's answer up to date with `delta` and expects the answer of a fresh evaluation of
// `text`, byte for byte as it crosses the wire.
void expect_applied_as_fresh(SplicedSheet& sheet, Delta delta, const std::string& text) {
  delta.metrics.eval_micros = 0;
  const uint64_t version = delta.version;
  ASSERT_TRUE(wire::apply_evaluation_delta_in_place(sheet.held, std::move(delta)))
      << "the delta does not fit the answer held, in the sheet:\n"
      << text;
  const Whole fresh = fresh_answer(text, sheet.scope);
  EXPECT_TRUE(wire::success_message(sheet.held) == wire::success_message(fresh))
      << first_difference(sheet.held, fresh) << " in the sheet:\n"
      << text;
  sheet.text = text;
  sheet.version = version;
}

// The whole text sent, as a caller does first and after the engine asked for it.
void send_whole(SplicedSheet& sheet, const std::string& text) {
  Answer answer(call(CallId::EvaluateDocumentDelta, args(text, sheet.scope, sheet.version)));
  ASSERT_EQ(answer.status(), 0);
  Delta delta = answer.read<Delta>();
  ASSERT_TRUE(answer.fully_read());
  expect_applied_as_fresh(sheet, std::move(delta), text);
}

// The answer of a splice call: status 0 with an optional delta, or status 1 with a text.
struct SpliceAnswer {
  uint8_t status = 0;
  std::optional<Delta> delta;
  std::string error;
};

SpliceAnswer send_splice(const std::string& scope, uint64_t version, uint64_t start, uint64_t removed,
                         const std::string& inserted) {
  Answer answer(call(CallId::EvaluateDocumentSplice, args(scope, version, start, removed, inserted)));
  SpliceAnswer result;
  result.status = answer.status();
  if (result.status == 0) result.delta = answer.read<std::optional<Delta>>();
  if (result.status == 1) result.error = answer.read<std::string>();
  EXPECT_TRUE(answer.fully_read());
  return result;
}

// Sends the splice against the version the sheet holds and expects an answer that brings it to the
// fresh answer of the edited text.
Delta expect_spliced(SplicedSheet& sheet, uint64_t start, uint64_t removed, const std::string& inserted) {
  const std::string text = std::string(sheet.text).replace(start, removed, inserted);
  SpliceAnswer answer = send_splice(sheet.scope, sheet.version, start, removed, inserted);
  EXPECT_EQ(answer.status, 0) << answer.error;
  EXPECT_TRUE(answer.delta) << "the engine asked for the whole text";
  if (!answer.delta) return {};
  const Delta sent = *answer.delta;
  expect_applied_as_fresh(sheet, std::move(*answer.delta), text);
  return sent;
}

std::string plain_sheet(size_t lines) {
  std::string text;
  for (size_t i = 0; i < lines; ++i)
    text += std::to_string(i % 97) + " * 3 + " + std::to_string(i % 13) + "\n";
  return text;
}

TEST(SpliceCall, EditsAtLineBoundariesAndEmptyEdits) {
  SplicedSheet sheet("splice_boundaries");
  std::string text = "a = 2\nb = 3\na * 10\n" + plain_sheet(200);
  text.pop_back();  // no trailing blank line, which every answer carries
  send_whole(sheet, text);
  const uint64_t third = sheet.text.find("a * 10");

  // Nothing changed: no line is sent, and the version moves on.
  const uint64_t before = sheet.version;
  Delta empty = expect_spliced(sheet, 0, 0, "");
  EXPECT_EQ(empty.base_version, before);
  EXPECT_TRUE(empty.lines.empty());
  EXPECT_EQ(empty.removed, 0u);
  EXPECT_EQ(empty.inserted, 0u);
  EXPECT_NE(sheet.version, before);
  expect_spliced(sheet, sheet.text.size(), 0, "");

  struct Case {
    const char* what;
    uint64_t start;
    uint64_t removed;
    std::string inserted;
    size_t lines_sent;
  };
  const Case cases[] = {
      {"a line inserted before the third", third, 0, "7 * 6\n", 1},
      {"the name a defined anew", 4, 1, "5", 2},
      {"the line inserted removed again", third, 6, "", 0},
      {"a line added at the end", sheet.text.size(), 0, "\nb * 100", 1},
      {"a line break joining two lines", 5, 1, "", 3},
      {"the break put back", 5, 0, "\n", 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Delta delta = expect_spliced(sheet, c.start, c.removed, c.inserted);
    EXPECT_EQ(delta.lines.size(), c.lines_sent);
  }
}

// Two sheets of the same size edited in turn, each key against the text its own sheet holds, and
// a sheet sent whole between keys: every answer is that of its own edited text, whichever sheet
// the engine evaluated last.
TEST(SpliceCall, KeysToTwoSheetsInTurnEditTheirOwnTexts) {
  SplicedSheet first("splice_in_turn_first");
  SplicedSheet second("splice_in_turn_second");
  send_whole(first, "a = 1\nb = a * 2\n" + plain_sheet(50));
  send_whole(second, "a = 7\nb = a * 5\n" + plain_sheet(50));
  for (int key = 0; key < 6; ++key) {
    SCOPED_TRACE(key);
    SplicedSheet& sheet = key % 2 ? second : first;
    expect_spliced(sheet, 4, 1, std::to_string(key + 2));
    expect_spliced(sheet, sheet.text.size(), 0, key % 3 ? "\nb + 1" : "9");
    if (key == 3) send_whole(first, first.text + "a + b\n");
  }
}

// Taking away or putting back the line feed after the last line changes no line's text, only
// whether a blank line follows: the next edit is made against the text with or without it.
TEST(SpliceCall, TheLineFeedAfterTheLastLineComesAndGoes) {
  SplicedSheet sheet("splice_last_line_feed");
  send_whole(sheet, "a = 1\nb = 2\nc = 3\nd = 4\ne = 5\n");
  ASSERT_EQ(sheet.held.metrics.total_lines, 6u);
  struct Case {
    const char* what;
    bool feed;  // inserted at the end, or the last byte removed
    uint64_t lines;
  };
  const Case cases[] = {
      {"the line feed taken away", false, 5}, {"put back", true, 6},   {"another one", true, 7},
      {"taken away again", false, 6},         {"and again", false, 5}, {"put back once more", true, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.feed) {
      expect_spliced(sheet, sheet.text.size(), 0, "\n");
    } else {
      expect_spliced(sheet, sheet.text.size() - 1, 1, "");
    }
    EXPECT_EQ(sheet.held.metrics.total_lines, c.lines);
    EXPECT_EQ(sheet.held.lines.size(), c.lines);
  }
  // A line typed at the end stands where the text has it.
  expect_spliced(sheet, sheet.text.size(), 0, "a + e");
  EXPECT_EQ(sheet.held.lines.back().result, "6");
}

TEST(SpliceCall, AnEditThatDoesNotFitTheTextIsRefusedAndTheSheetGoesOn) {
  SplicedSheet sheet("splice_refused");
  send_whole(sheet, "price = 5 €\nprice * 2\nü = 3\nü + 1");
  const uint64_t euro = sheet.text.find("€");
  const uint64_t size = sheet.text.size();
  struct Case {
    const char* what;
    uint64_t start;
    uint64_t removed;
    std::string error;
  };
  const Case cases[] = {
      {"starting inside the euro sign", euro + 1, 0,
       "the edit cuts a character of the text in two at byte 11"},
      {"ending inside the euro sign", euro, 2, "the edit cuts a character of the text in two at byte 12"},
      {"starting past the end", size + 1, 0,
       "the edit reaches past the end of the text: it starts at byte 38 and removes 0 bytes of a text of 37 "
       "bytes"},
      {"removing past the end", size - 2, 3,
       "the edit reaches past the end of the text: it starts at byte 35 and removes 3 bytes of a text of 37 "
       "bytes"},
      {"removing more bytes than there are", 1, std::numeric_limits<uint64_t>::max(),
       "the edit reaches past the end of the text: it starts at byte 1 and removes 18446744073709551615 "
       "bytes of a text "
       "of 37 bytes"},
  };
  ASSERT_EQ(euro, 10u);
  ASSERT_EQ(size, 37u);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const SpliceAnswer answer = send_splice(sheet.scope, sheet.version, c.start, c.removed, "1");
    EXPECT_EQ(answer.status, 1);
    EXPECT_EQ(answer.error, c.error);
  }
  // The engine still holds the text of the version: edits that fit go on from it, around and over
  // the multi-byte characters.
  expect_spliced(sheet, euro, 3, "$");
  expect_spliced(sheet, sheet.text.find("ü + 1"), 2, "ä");
  expect_spliced(sheet, sheet.text.size(), 0, "\näa = 1");
  // Invalid UTF-8 in the inserted text is refused by the codec.
  EXPECT_EQ(call(CallId::EvaluateDocumentSplice,
                 args(sheet.scope, sheet.version, uint64_t{0}, uint64_t{0}, std::string("\xE2\x82")))
                .at(0),
            3);
  expect_spliced(sheet, 0, 0, "1 + ");
}

TEST(SpliceCall, AVersionTheEngineDoesNotHoldAsksForTheWholeText) {
  SplicedSheet sheet("splice_versions");
  send_whole(sheet, plain_sheet(20));
  const uint64_t held = sheet.version;
  struct Case {
    const char* what;
    std::string scope;
    uint64_t version;
  };
  const Case cases[] = {
      {"no version", sheet.scope, 0},
      {"a version never answered", sheet.scope, held + 1000},
      {"a sheet never evaluated", "splice_versions_unknown", held},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const SpliceAnswer answer = send_splice(c.scope, c.version, 0, 0, "1");
    EXPECT_EQ(answer.status, 0);
    EXPECT_FALSE(answer.delta);
  }
  // The engine still holds its version after those.
  expect_spliced(sheet, 0, 0, "1");

  // Another caller evaluated the sheet in between: the version held is no longer the engine's.
  Answer other(call(CallId::EvaluateDocumentScoped, args(sheet.text + "5\n", sheet.scope)));
  ASSERT_EQ(other.status(), 0);
  EXPECT_FALSE(send_splice(sheet.scope, sheet.version, 0, 0, "2").delta);
  send_whole(sheet, "2" + sheet.text);
  expect_spliced(sheet, 0, 1, "3");

  // The sheet forgotten: the next edit asks for the whole text too.
  ASSERT_EQ(Answer(call(CallId::ForgetDocument, args(sheet.scope))).status(), 0);
  EXPECT_FALSE(send_splice(sheet.scope, sheet.version, 0, 0, "4").delta);
}

// An edit superseded by the next one leaves the engine holding the version the caller holds: the
// next edit, sent against that version, is answered as a delta of it.
TEST(SpliceCall, ASupersededEditLeavesTheVersionTheCallerHolds) {
  SplicedSheet sheet("splice_superseded");
  send_whole(sheet, plain_sheet(2000));
  CancelMark superseded;
  superseded.raise();
  const size_t middle = sheet.text.size() / 2;
  const EncodedReply<calls::EvaluateDocumentSplice::Reply> dropped = api_evaluate_document_superseded_by(
      calls::EvaluateDocumentSplice::Args{sheet.scope, sheet.version, middle, 0, "7"}, superseded);
  wire::WireReader in(dropped.message.data(), dropped.message.size());
  ASSERT_EQ(in.u8(), 0);
  EXPECT_FALSE(wire::wire_read<std::optional<Delta>>(in)) << "a superseded edit is answered by nothing";
  expect_spliced(sheet, middle, 0, "78");
  expect_spliced(sheet, 0, 0, "1");
}

// Whether byte `at` of a UTF-8 text begins a character (or is its end).
bool at_character(const std::string& text, size_t at) {
  return at == text.size() || (static_cast<unsigned char>(text[at]) & 0xC0) != 0x80;
}

// Random sheets of numbers, names, totals, line references, units, errors and multi-byte texts,
// edited by random splices of bytes (none of the pieces can make a word that draws a random value): every
// answer, applied to the answer held, is the answer of a fresh evaluation of the edited text. Now and then
// the caller names a version the engine does not hold, is asked for the whole text and sends it.
TEST(SpliceCall, RandomSplicesOfRandomSheetsAnswerAsFreshEvaluations) {
  const std::vector<std::string> pool = {
      "x = 3",     "y = x * 2", "x + y",       "10 kg in lb", "sum",        "prev * 2",     "# a note",
      "",          "line1 + 1", "line3 * 2",   "rate = 7.5%", "200 + rate", "f(a) = a ^ 2", "f(y)",
      "1 / 0",     "zq + 1",    "total",       "subtotal",    "average",    "ü = 4",        "ü * 2",
      "5 € + 2 €", "42",        "3 m + 20 cm", "// c",        "n = total",  "\u00b5 = 2",   "z = \u00b5 + 1",
  };
  const std::vector<std::string> pieces = {"\n", "1", " + ", "x", "ü", "€", "total\n", "= ", "\n\n"};
  std::mt19937 random(58);
  for (int round = 0; round < 12; ++round) {
    SplicedSheet sheet("splice_random_" + std::to_string(round));
    std::string text;
    const size_t count = 20 + random() % 60;
    for (size_t i = 0; i < count; ++i) text += pool[random() % pool.size()] + "\n";
    send_whole(sheet, text);
    for (int edit = 0; edit < 30; ++edit) {
      SCOPED_TRACE("round " + std::to_string(round) + ", edit " + std::to_string(edit));
      size_t start = random() % (sheet.text.size() + 1);
      while (!at_character(sheet.text, start)) --start;
      size_t end = std::min(sheet.text.size(), start + random() % 12);
      while (!at_character(sheet.text, end)) ++end;
      std::string inserted;
      switch (random() % 4) {
        case 0: break;  // removed only
        case 1: inserted = pieces[random() % pieces.size()]; break;
        case 2: inserted = pool[random() % pool.size()] + "\n"; break;
        default: inserted = pieces[random() % pieces.size()] + pool[random() % pool.size()]; break;
      }
      if (edit % 10 == 9) {
        const std::string edited = std::string(sheet.text).replace(start, end - start, inserted);
        EXPECT_FALSE(send_splice(sheet.scope, sheet.version + 1, start, end - start, inserted).delta);
        send_whole(sheet, edited);
      } else {
        expect_spliced(sheet, start, end - start, inserted);
      }
      if (HasFailure()) return;
    }
  }
}

}  // namespace
}  // namespace kiv::bridge_test
