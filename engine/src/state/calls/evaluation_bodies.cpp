// The bodies that evaluate sheets, and those that make the roll cache forget remembered rolls.

#include <algorithm>
#include <optional>
#include <utility>

#include "kiv/codec/result_message.h"
#include "kiv/engine/core/display/value_display.h"
#include "kiv/engine/evaluator/runtime/eval_thread.h"
#include "kiv/engine/evaluator/sheet/document.h"
#include "kiv/engine/evaluator/sheet/document_memo.h"
#include "kiv/engine/evaluator/sheet/document_steps.h"
#include "kiv/engine/evaluator/sheet/roll_cache.h"
#include "kiv/engine/model/cancel_mark.h"
#include "kiv/engine/model/stream.h"
#include "kiv/engine/state/activities/activity_registry.h"
#include "kiv/engine/state/calls/call_bodies.h"
#include "kiv/engine/state/calls/line_records.h"
#include "kiv/engine/state/calls/sheet_message.h"
#include "kiv/engine/state/calls/text_splice.h"
#include "kiv/engine/state/functions/function_registry.h"
#include "kiv/engine/state/memos/sheet_memos.h"
#include "kiv/engine/state/rates/rate_service.h"
#include "kiv/engine/state/settings/engine_settings.h"

namespace kiv {
namespace {

// The sheet goes on from `memo`, what its last evaluation left (taken under `settings_writes`), and
// only the lines evaluated anew are encoded anew. With a known version the answer is a delta record
// (DocumentEvaluationDeltaDto; `optional`: declared as an optional one), without one the whole
// result record. `kept_version`, when given, is set to the version of the memo kept, which then
// holds `text` (left as it is when none is kept).
std::vector<uint8_t> evaluate_from_memo(const std::string& text, const std::string& scope_id,
                                        std::optional<uint64_t> known_version, DocumentMemo memo,
                                        uint64_t settings_writes, bool optional = false,
                                        std::optional<TextChange> change = std::nullopt,
                                        uint64_t* kept_version = nullptr) {
  const UnitRegistry& units = engine_unit_registry();
  const EngineConfig settings = current_engine_config();
  const std::vector<CustomFunction> saved = function_registry()->snapshot();
  const size_t expected = SheetMessage::expected_bytes(memo, text);
  SheetMessage message =
      known_version ? SheetMessage(memo, *known_version, optional, expected) : SheetMessage(expected);
  const auto dropped = [&] {
    if (optional) return wire::success_message(std::optional<wire::DocumentEvaluationDeltaDto>{});
    return known_version ? wire::success_message(wire::DocumentEvaluationDeltaDto{})
                         : wire::success_message(wire::DocumentEvaluationResultDto{});
  };
  // Superseded, the answer is dropped: found between lines, or deep in reading or writing a long one.
  // The memo is then the one the evaluation went on from, kept for the next one to go on from.
  try {
    ResumedEvaluation resumed =
        evaluate_document_resuming(settings, units, text, saved, scope_id, memo, message, {}, {}, change);
    if (resumed.superseded) {
      if (memo.valid) keep_sheet_memo(scope_id, std::move(memo), settings_writes);
      return dropped();
    }
    std::vector<uint8_t> answer = std::move(message).finish(std::move(resumed), memo);
    if (memo.valid) {
      if (kept_version) *kept_version = memo.version;
      keep_sheet_memo(scope_id, std::move(memo), settings_writes);
    }
    return answer;
  } catch (const EvaluationCancelled&) {
    return dropped();
  }
}

// Where the evaluation thread writes the text of a key's edit: one room for every sheet, its
// pages kept resident from one key to the next. While it holds the text of the last answer, the
// next key's edit of that answer is made in it in place, costing the bytes the edit moves rather
// than a copy of the whole text.
struct SpliceRoom {
  std::string text;
  uint64_t version = 0;  // of the answer whose text it holds (0: none)
};

SpliceRoom& splice_room() {
  thread_local SpliceRoom room;
  return room;
}

std::vector<uint8_t> evaluate_on_worker(const std::string& text, const std::string& scope_id,
                                        std::optional<uint64_t> known_version = std::nullopt) {
  install_activity_registry();  // activity lines and dice rolls reach the registry
  const uint64_t settings_writes = engine_settings().writes();
  SpliceRoom& room = splice_room();
  uint64_t version = 0;
  std::vector<uint8_t> answer =
      evaluate_from_memo(text, scope_id, known_version, take_sheet_memo(scope_id, settings_writes),
                         settings_writes, false, std::nullopt, &version);
  // The keys that follow a sheet sent whole are edits of it: their room is made now, holding the
  // text they edit, instead of by the first key.
  ready_splice_room(room.text, text.size());
  room.text.assign(text);
  room.version = version;
  return answer;
}

// The text the sheet's memo holds, edited by the splice, evaluated as a delta of the memo's
// version. None when the memo is not of the version the splice edits (or is gone); an error when
// the splice does not fit its text. The memo is kept as it was in both cases.
std::vector<uint8_t> evaluate_splice_on_worker(const calls::EvaluateDocumentSplice::Args& args) {
  install_activity_registry();
  const uint64_t settings_writes = engine_settings().writes();
  DocumentMemo memo = take_sheet_memo(args.scope_id, settings_writes);
  const bool holds =
      args.base_version != 0 && memo.valid && memo.encoded && memo.version == args.base_version;
  std::optional<std::string> fault;
  if (holds) fault = text_splice_fault(memo.text, {args.start, args.removed, args.inserted});
  if (!holds || fault) {
    if (memo.valid) keep_sheet_memo(args.scope_id, std::move(memo), settings_writes);
    if (fault) return wire::error_message(*fault);
    return wire::success_message(std::optional<wire::DocumentEvaluationDeltaDto>{});
  }
  // An edit that changes nothing marks where the next key will come: the memo gets ready for it
  // while the user has not typed yet.
  if (args.removed == 0 && args.inserted.empty()) {
    ready_memo_at(memo, static_cast<size_t>(args.start));
    // Superseded by a key: the memo stays of the version the key's edit is made against.
    if (evaluation_cancelled()) {
      keep_sheet_memo(args.scope_id, std::move(memo), settings_writes);
      return wire::success_message(std::optional<wire::DocumentEvaluationDeltaDto>{});
    }
  }
  SpliceRoom& room = splice_room();
  const TextSplice splice{args.start, args.removed, args.inserted};
  if (room.version == args.base_version && room.text.size() == memo.text.size()) {
    edit_in_place(room.text, splice);
  } else {
    splice_into(room.text, memo.text, splice);
  }
  room.version = 0;  // until a memo holds the edited text
  // Where the texts differ is known: they are not compared.
  const TextChange change{static_cast<size_t>(args.start), static_cast<size_t>(args.removed),
                          args.inserted.size()};
  return evaluate_from_memo(room.text, args.scope_id, args.base_version, std::move(memo), settings_writes,
                            true, change, &room.version);
}

// The display texts of elements [offset, offset + count) of a stream, clipped to its length; an
// element the stream cannot produce is left out.
std::vector<std::string> stream_texts(const Stream& stream, uint64_t offset, uint64_t count,
                                      const EngineConfig& settings) {
  const uint64_t length = stream_len(stream);
  const uint64_t start = std::min(offset, length);
  const uint64_t end = count > length - start ? length : start + count;
  std::vector<std::string> texts;
  texts.reserve(end - start);
  for (uint64_t i = start; i < end; ++i) texts.push_back(stream_element_text(stream, i, settings));
  return texts;
}

std::vector<std::string> slice_on_worker(const std::string& text, uint64_t line_index, uint64_t offset,
                                         uint64_t count) {
  install_activity_registry();
  const UnitRegistry& units = engine_unit_registry();
  const EngineConfig settings = current_engine_config();
  DocumentEvaluation evaluation = evaluate_document_text(settings, units, text, {}, "");
  if (line_index >= evaluation.lines.size()) return {};
  const std::optional<Value>& value = evaluation.lines[line_index].value;
  if (!value) return {};
  const auto* stream = value->get_if<Value::Stream>();
  if (!stream) return {};
  return stream_texts(stream_of(*stream), offset, count, settings);
}

}  // namespace

// The result message is encoded on the evaluation thread too: the records are made, read and
// released by one thread, and only the finished message goes back to the caller.
EncodedReply<wire::DocumentEvaluationResultDto> api_evaluate_document_scoped(
    calls::EvaluateDocumentScoped::Args args) {
  rates::rate_service().start();  // currency conversions read the cached rates
  return {run_with_large_stack([text = std::move(args.text), scope_id = std::move(args.scope_id)] {
    return evaluate_on_worker(text, scope_id);
  })};
}

EncodedReply<wire::DocumentEvaluationResultDto> api_evaluate_document_superseded_by(
    calls::EvaluateDocumentScoped::Args args, const CancelMark& mark) {
  return {run_with_large_stack([text = std::move(args.text), scope_id = std::move(args.scope_id), &mark] {
    CancelMarkScope marked(&mark);
    return evaluate_on_worker(text, scope_id);
  })};
}

EncodedReply<wire::DocumentEvaluationDeltaDto> api_evaluate_document_delta(
    calls::EvaluateDocumentDelta::Args args) {
  rates::rate_service().start();
  return {run_with_large_stack(
      [args = std::move(args)] { return evaluate_on_worker(args.text, args.scope_id, args.known_version); })};
}

EncodedReply<wire::DocumentEvaluationDeltaDto> api_evaluate_document_superseded_by(
    calls::EvaluateDocumentDelta::Args args, const CancelMark& mark) {
  return {run_with_large_stack([args = std::move(args), &mark] {
    CancelMarkScope marked(&mark);
    return evaluate_on_worker(args.text, args.scope_id, args.known_version);
  })};
}

EncodedReply<calls::EvaluateDocumentSplice::Reply> api_evaluate_document_splice(
    calls::EvaluateDocumentSplice::Args args) {
  rates::rate_service().start();
  return {run_with_large_stack([args = std::move(args)] { return evaluate_splice_on_worker(args); })};
}

EncodedReply<calls::EvaluateDocumentSplice::Reply> api_evaluate_document_superseded_by(
    calls::EvaluateDocumentSplice::Args args, const CancelMark& mark) {
  return {run_with_large_stack([args = std::move(args), &mark] {
    CancelMarkScope marked(&mark);
    return evaluate_splice_on_worker(args);
  })};
}

EncodedReply<wire::DocumentEvaluationResultDto> api_evaluate_document(calls::EvaluateDocument::Args args) {
  return api_evaluate_document_scoped({std::move(args.text), ""});
}

// Evaluated on the large-stack thread like a sheet: a deeply nested line needs the stack there
// as much as it does in a full evaluation.
std::vector<std::string> api_stream_slice(calls::GetStreamSlice::Args args) {
  return run_with_large_stack([args = std::move(args)] {
    return slice_on_worker(args.text, args.line_index, args.offset, args.count);
  });
}

// Every line rolls afresh at its next evaluation, as a reroll of each would: those rolls are asked
// for, so each is kept in the history however quickly it follows the last.
void api_clear_roll_cache() {
  note_reroll_asked(std::nullopt, std::nullopt);
  clear_roll_entries();
}

void api_reroll_line(const calls::RerollLine::Args& args) {
  note_reroll_asked(std::nullopt, args.line_index);
  forget_line_rolls(args.line_index);
}

void api_reroll_scoped_line(const calls::RerollScopedLine::Args& args) {
  note_reroll_asked(args.scope_id, args.line_index);
  roll_cache_remove(args.scope_id, args.line_index);
}

}  // namespace kiv
