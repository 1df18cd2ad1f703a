#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "kiv/codec/block_list.h"
#include "kiv/codec/boxed.h"
#include "kiv/codec/span_category.h"

// The records that cross between the engine and the application, each held by both sides as this
// one type: where the engine's own data is the same (plots, activity snapshots, stream summaries,
// piecewise statuses, unit infos) it keeps that data in these records too, and the application
// reads them as they are. Every record is named for what it holds followed by "Dto"; enumerations
// keep plain names. Each lists its fields once, in wire order, through `fields`; the one encoder
// and the one decoder of wire_codec.h and the interface hash all walk that list, so they cannot
// disagree.

namespace kiv::wire {

// The first byte of every result message.
enum class ResultStatus : uint8_t { Success = 0, Error = 1, StreamClosed = 2, Panic = 3 };

// Sent as an i32 index in this order.
enum class ActivityCommand : int32_t { Activate = 0, Reset = 1, Refresh = 2 };

// Sent as an i32 index in this order.
enum class ActivityKind : int32_t {
  Cards = 0,
  Spinner = 1,
  EightBall = 2,
  Bag = 3,
  Shuffle = 4,
  Countdown = 5,
  Stopwatch = 6
};

// A line's spans are sent only for tokens that start in its first this many code points: the
// window colours no further, and a megabyte line has a million tokens.
inline constexpr uint64_t kMostHighlightedCodePoints = 10000;

// A place in a line, in code points. A sheet's window keeps a few spans a line for as long as it
// is open, so a place is held in 32 bits (the spans sent start within kMostHighlightedCodePoints,
// and a line is far shorter than 2^32 code points); on the wire it is a u64, as every client reads it.
class LinePlace {
 public:
  constexpr LinePlace() = default;
  constexpr LinePlace(uint32_t value) : value_(value) {}  // NOLINT: as a number
  constexpr operator uint32_t() const { return value_; }  // NOLINT

 private:
  uint32_t value_ = 0;
};

struct HighlightSpanDto {
  LinePlace start;  // code points from the start of the line
  LinePlace end;    // exclusive
  SpanCategory category;
  bool operator==(const HighlightSpanDto&) const = default;
  template <class R, class F>
  static constexpr void fields(R& r, F&& f) {
    f(r.start);
    f(r.end);
    f(r.category);
  }
};

struct PlotSeriesDto {
  std::string name;
  std::vector<double> values;
  bool operator==(const PlotSeriesDto&) const = default;
  template <class R, class F>
  static constexpr void fields(R& r, F&& f) {
    f(r.name);
    f(r.values);
  }
};

struct PlotDataDto {
  std::string label;
  std::vector<double> xs;
  std::vector<double> ys;
  std::vector<PlotSeriesDto> series;
  double x_min = 0, x_max = 0, y_min = 0, y_max = 0;
  bool operator==(const PlotDataDto&) const = default;
  template <class R, class F>
  static constexpr void fields(R& r, F&& f) {
    f(r.label);
    f(r.xs);
    f(r.ys);
    f(r.series);
    f(r.x_min);
    f(r.x_max);
    f(r.y_min);
    f(r.y_max);
  }
};

struct Plot3dDataDto {
  std::string label;
  std::vector<double> xs;
  std::vector<double> ys;
  std::vector<double> zs;  // one entry per grid sample, row by row
  uint64_t rows = 0, cols = 0;
  double x_min = 0, x_max = 0, y_min = 0, y_max = 0, z_min = 0, z_max = 0;
  bool operator==(const Plot3dDataDto&) const = default;
  template <class R, class F>
  static constexpr void fields(R& r, F&& f) {
    f(r.label);
    f(r.xs);
    f(r.ys);
    f(r.zs);
    f(r.rows);
    f(r.cols);
    f(r.x_min);
    f(r.x_max);
    f(r.y_min);
    f(r.y_max);
    f(r.z_min);
    f(r.z_max);
  }
};

// Sliders and steppers share this layout; the field of the line result tells them apart.
struct SliderDataDto {
  std::string label;
  double min = 0, max = 0, step = 0, value = 0;
  bool operator==(const SliderDataDto&) const = default;
  template <class R, class F>
  static constexpr void fields(R& r, F&& f) {
    f(r.label);
    f(r.min);
    f(r.max);
    f(r.step);
    f(r.value);
  }
};
using StepperDataDto = SliderDataDto;

struct ToggleDataDto {
  std::string label;
  bool value = false;
  std::optional<std::string> caption;
  bool operator==(const ToggleDataDto&) const = default;
  template <class R, class F>
  static constexpr void fields(R& r, F&& f) {
    f(r.label);
    f(r.value);
    f(r.caption);
  }
};

struct ChoiceDataDto {
  std::string label;
  std::vector<std::string> options;
  std::string selected;
  bool operator==(const ChoiceDataDto&) const = default;
  template <class R, class F>
  static constexpr void fields(R& r, F&& f) {
    f(r.label);
    f(r.options);
    f(r.selected);
  }
};

struct RatingDataDto {
  std::string label;
  uint32_t value = 0;
  uint32_t max = 0;
  bool operator==(const RatingDataDto&) const = default;
  template <class R, class F>
  static constexpr void fields(R& r, F&& f) {
    f(r.label);
    f(r.value);
    f(r.max);
  }
};

struct ColorDataDto {
  std::string label;
  std::string hex;
  bool operator==(const ColorDataDto&) const = default;
  template <class R, class F>
  static constexpr void fields(R& r, F&& f) {
    f(r.label);
    f(r.hex);
  }
};

struct DiceRollDataDto {
  std::string expression;
  uint32_t count = 0;
  uint32_t sides = 0;
  std::vector<uint32_t> rolls;
  std::vector<uint32_t> kept;
  std::vector<uint32_t> dropped;
  double total = 0;
  bool is_crit = false;
  bool is_fumble = false;
  bool operator==(const DiceRollDataDto&) const = default;
  template <class R, class F>
  static constexpr void fields(R& r, F&& f) {
    f(r.expression);
    f(r.count);
    f(r.sides);
    f(r.rolls);
    f(r.kept);
    f(r.dropped);
    f(r.total);
    f(r.is_crit);
    f(r.is_fumble);
  }
};

struct CoinFlipDataDto {
  bool heads = false;
  bool operator==(const CoinFlipDataDto&) const = default;
  template <class R, class F>
  static constexpr void fields(R& r, F&& f) {
    f(r.heads);
  }
};

struct ActivityCountDto {
  std::string name;
  uint32_t count = 0;
  double share = 0;  // count over the largest count of the same list
  bool operator==(const ActivityCountDto&) const = default;
  template <class R, class F>
  static constexpr void fields(R& r, F&& f) {
    f(r.name);
    f(r.count);
    f(r.share);
  }
};

// The state of one activity as the engine reports it.
struct ActivitySnapshotDto {
  std::string id;
  ActivityKind kind = ActivityKind::Cards;
  std::string label;
  std::vector<std::string> items;
  std::vector<ActivityCountDto> counts;
  uint32_t remaining = 0;
  uint32_t revision = 0;
  uint32_t selected_index = 0;
  bool is_running = false;
  bool is_done = false;
  double progress = 0;
  bool operator==(const ActivitySnapshotDto&) const = default;
  template <class R, class F>
  static constexpr void fields(R& r, F&& f) {
    f(r.id);
    f(r.kind);
    f(r.label);
    f(r.items);
    f(r.counts);
    f(r.remaining);
    f(r.revision);
    f(r.selected_index);
    f(r.is_running);
    f(r.is_done);
    f(r.progress);
  }
};

// The condensed form of a stream result that the results column shows.
struct StreamSummaryDto {
  uint64_t length = 0;
  std::vector<uint8_t> preview;  // sparkline heights, at most 16
  double min = 0;
  double max = 0;
  std::string first_text;
  std::string last_text;
  std::optional<std::string> unit;
  // The minimum, the maximum and their difference with two decimals, from the exact elements when
  // every element is a number known exactly ("10000000000000003.00", which `max` cannot hold);
  // empty otherwise, and `min` and `max` serve.
  std::string min_text;
  std::string max_text;
  std::string range_text;
  bool operator==(const StreamSummaryDto&) const = default;
  template <class R, class F>
  static constexpr void fields(R& r, F&& f) {
    f(r.length);
    f(r.preview);
    f(r.min);
    f(r.max);
    f(r.first_text);
    f(r.last_text);
    f(r.unit);
    f(r.min_text);
    f(r.max_text);
    f(r.range_text);
  }
};

// The status of a piecewise arm line.
struct PiecewiseStatusDto {
  bool is_active = false;
  bool is_guarded = false;
  std::string branch;
  bool operator==(const PiecewiseStatusDto&) const = default;
  template <class R, class F>
  static constexpr void fields(R& r, F&& f) {
    f(r.is_active);
    f(r.is_guarded);
    f(r.branch);
  }
};

// One line of an evaluated sheet; a sheet sends thousands and the window keeps one per line while
// it is open, so the attachments and texts few lines carry are boxed and the flags kept side by
// side (the members' order is not the wire's: fields() gives that).
// The attachments few lines carry (a plot, a control, a roll, ...), kept out of the line's record
// so that a sheet of plain lines holds one empty pointer a line for all of them.
struct LineAttachments {
  Boxed<PlotDataDto> plot;
  Boxed<Plot3dDataDto> plot3d;
  Boxed<SliderDataDto> slider;
  Boxed<StepperDataDto> stepper;
  Boxed<ToggleDataDto> toggle;
  Boxed<ChoiceDataDto> choice;
  Boxed<RatingDataDto> rating;
  Boxed<ColorDataDto> color;
  Boxed<DiceRollDataDto> dice_roll;
  Boxed<ActivitySnapshotDto> activity;
  Boxed<StreamSummaryDto> stream;
  Boxed<PiecewiseStatusDto> piecewise;
  bool operator==(const LineAttachments&) const = default;
  constexpr bool empty() const {
    return !plot && !plot3d && !slider && !stepper && !toggle && !choice && !rating && !color && !dice_roll &&
           !activity && !stream && !piecewise;
  }
};

// A line's result. Its attachments are read through the accessors below (none reads as empty)
// and set through attach(), which makes them on first use. On the wire they stand among the
// other fields, in the order fields() gives.
struct LineResultDto {
  uint64_t line_index = 0;
  std::string raw;
  std::string result;
  std::optional<double> numeric_value;
  Boxed<std::string> detail;
  Boxed<std::string> error_message;
  std::vector<HighlightSpanDto> highlights;
  Boxed<LineAttachments> attached;
  bool is_comment = false;
  bool is_blank = false;
  bool is_error = false;
  bool skip_in_totals = false;
  std::optional<CoinFlipDataDto> coin_flip;

  const LineAttachments& attachments() const {
    static const LineAttachments kNone;
    return attached ? *attached : kNone;
  }
  LineAttachments& attach() { return attached ? *attached : attached.emplace(); }
  const Boxed<PlotDataDto>& plot() const { return attachments().plot; }
  const Boxed<Plot3dDataDto>& plot3d() const { return attachments().plot3d; }
  const Boxed<SliderDataDto>& slider() const { return attachments().slider; }
  const Boxed<StepperDataDto>& stepper() const { return attachments().stepper; }
  const Boxed<ToggleDataDto>& toggle() const { return attachments().toggle; }
  const Boxed<ChoiceDataDto>& choice() const { return attachments().choice; }
  const Boxed<RatingDataDto>& rating() const { return attachments().rating; }
  const Boxed<ColorDataDto>& color() const { return attachments().color; }
  const Boxed<DiceRollDataDto>& dice_roll() const { return attachments().dice_roll; }
  const Boxed<ActivitySnapshotDto>& activity() const { return attachments().activity; }
  const Boxed<StreamSummaryDto>& stream() const { return attachments().stream; }
  const Boxed<PiecewiseStatusDto>& piecewise() const { return attachments().piecewise; }

  // Equal when the fields are, a line with no attachments being equal to one whose are all empty.
  friend bool operator==(const LineResultDto& a, const LineResultDto& b) {
    return a.line_index == b.line_index && a.raw == b.raw && a.result == b.result &&
           a.numeric_value == b.numeric_value && a.detail == b.detail && a.error_message == b.error_message &&
           a.highlights == b.highlights && a.is_comment == b.is_comment && a.is_blank == b.is_blank &&
           a.is_error == b.is_error && a.skip_in_totals == b.skip_in_totals && a.coin_flip == b.coin_flip &&
           a.attachments() == b.attachments();
  }

  // The wire fields in order. A record read from the wire gets its attachments only when it has
  // any; a record written from other data (with the attachments as its own fields) shares the list.
  template <class R, class F>
  static constexpr void fields(R& r, F&& f) {
    if constexpr (std::is_same_v<std::remove_const_t<R>, LineResultDto>) {
      if constexpr (std::is_const_v<R>) {
        fields_with(r, r.attachments(), f);
      } else {
        LineAttachments parts;
        fields_with(r, parts, f);
        if (!parts.empty()) r.attach() = std::move(parts);
      }
    } else {
      fields_with(r, r, f);
    }
  }
  template <class R, class A, class F>
  static constexpr void fields_with(R& r, A& a, F&& f) {
    f(r.line_index);
    f(r.raw);
    f(r.result);
    f(r.numeric_value);
    f(r.detail);
    f(r.is_comment);
    f(r.is_blank);
    f(r.is_error);
    f(r.error_message);
    f(r.highlights);
    f(a.plot);
    f(a.plot3d);
    f(a.slider);
    f(a.stepper);
    f(a.toggle);
    f(a.choice);
    f(a.rating);
    f(a.color);
    f(a.dice_roll);
    f(r.coin_flip);
    f(a.activity);
    f(a.stream);
    f(a.piecewise);
    f(r.skip_in_totals);
  }
};

struct DocumentMetricsDto {
  uint64_t total_lines = 0;
  uint64_t calculated_lines = 0;
  uint64_t comment_lines = 0;
  uint64_t blank_lines = 0;
  uint64_t error_lines = 0;
  uint64_t eval_micros = 0;
  uint64_t memory_bytes = 0;
  bool operator==(const DocumentMetricsDto&) const = default;
  template <class R, class F>
  static constexpr void fields(R& r, F&& f) {
    f(r.total_lines);
    f(r.calculated_lines);
    f(r.comment_lines);
    f(r.blank_lines);
    f(r.error_lines);
    f(r.eval_micros);
    f(r.memory_bytes);
  }
};

struct VariableDto {
  std::string name;
  std::string value;  // display text
  bool operator==(const VariableDto&) const = default;
  template <class R, class F>
  static constexpr void fields(R& r, F&& f) {
    f(r.name);
    f(r.value);
  }
};

// A held answer's line records, each at its line's index: its line_index stays right as lines
// are added and taken away above it, while a splice moves the records of one block.
struct LineIndexPlace {
  static void set(LineResultDto& line, size_t index) { line.line_index = index; }
};
using AnswerLines = BlockList<LineResultDto, LineIndexPlace>;
// Line records that each name their own line (a delta's), in blocks as an answer's are, so that a
// whole answer becomes the held one without a copy of its records.
using LineResultList = BlockList<LineResultDto>;

struct DocumentEvaluationResultDto {
  AnswerLines lines;
  DocumentMetricsDto metrics;  // inline: no count, no presence byte
  std::vector<VariableDto> variables;
  bool operator==(const DocumentEvaluationResultDto&) const = default;
  template <class R, class F>
  static constexpr void fields(R& r, F&& f) {
    f(r.lines);
    f(r.metrics);
    f(r.variables);
  }
};

// The answer to an evaluation asked for against the answer of an earlier version that the caller
// holds: the lines whose records differ from that answer's and how the others moved. The caller's
// lines [spliceAt, spliceAt + removed) give way to `inserted` lines, the lines below them move by
// inserted - removed places (their line indexes with them), and the answer has `lineCount` lines
// (a trailing blank line may come or go at the end). Every line that differs from the one at its
// place after the move, the inserted ones included, is in `lines`, by ascending index. The
// variables are sent whole, or as the names that changed (each list sorted by name, byte-wise, as
// the variables are). A base of 0 is a whole answer: every line is in `lines`, and any caller takes it.
struct DocumentEvaluationDeltaDto {
  uint64_t version = 0;       // of this answer: the caller names it when it asks the next time
  uint64_t base_version = 0;  // the answer it applies to; 0: none (a whole answer)
  uint64_t splice_at = 0;
  uint64_t removed = 0;
  uint64_t inserted = 0;
  uint64_t line_count = 0;
  LineResultList lines;
  DocumentMetricsDto metrics;                         // inline: no count, no presence byte
  std::optional<std::vector<VariableDto>> variables;  // absent: those of the base, but for:
  std::vector<VariableDto> variables_bound;           // names bound anew or to another text
  std::vector<std::string> variables_unbound;         // names no longer bound
  bool operator==(const DocumentEvaluationDeltaDto&) const = default;
  template <class R, class F>
  static constexpr void fields(R& r, F&& f) {
    f(r.version);
    f(r.base_version);
    f(r.splice_at);
    f(r.removed);
    f(r.inserted);
    f(r.line_count);
    f(r.lines);
    f(r.metrics);
    f(r.variables);
    f(r.variables_bound);
    f(r.variables_unbound);
  }
};

struct FxStatusDto {
  bool is_live = false;
  uint64_t updated_at = 0;  // Unix seconds; 0 when none is recorded
  std::string source;
  uint64_t currency_count = 0;
  bool operator==(const FxStatusDto&) const = default;
  template <class R, class F>
  static constexpr void fields(R& r, F&& f) {
    f(r.is_live);
    f(r.updated_at);
    f(r.source);
    f(r.currency_count);
  }
};

struct UnitInfoDto {
  std::string name;
  std::string symbol;
  std::string category;
  std::vector<std::string> aliases;
  bool operator==(const UnitInfoDto&) const = default;
  template <class R, class F>
  static constexpr void fields(R& r, F&& f) {
    f(r.name);
    f(r.symbol);
    f(r.category);
    f(r.aliases);
  }
};

struct EngineTelemetryDto {
  std::string version;
  uint64_t unit_count = 0;
  bool operator==(const EngineTelemetryDto&) const = default;
  template <class R, class F>
  static constexpr void fields(R& r, F&& f) {
    f(r.version);
    f(r.unit_count);
  }
};

struct RollRecordDto {
  std::string label;  // the dice text
  double total = 0;
  std::vector<uint32_t> rolls;  // kept and dropped, in rolling order
  bool operator==(const RollRecordDto&) const = default;
  template <class R, class F>
  static constexpr void fields(R& r, F&& f) {
    f(r.label);
    f(r.total);
    f(r.rolls);
  }
};

struct RollHistoryDto {
  std::vector<RollRecordDto> records;  // oldest first
  std::vector<ActivityCountDto> totals;
  std::string label;  // the mean total
  bool operator==(const RollHistoryDto&) const = default;
  template <class R, class F>
  static constexpr void fields(R& r, F&& f) {
    f(r.records);
    f(r.totals);
    f(r.label);
  }
};

}  // namespace kiv::wire
