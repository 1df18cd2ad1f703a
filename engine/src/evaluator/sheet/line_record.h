#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "kiv/codec/records.h"
#include "kiv/engine/lexer/line_spans.h"
#include "kiv/engine/lexer/token.h"
#include "kiv/engine/model/box.h"
#include "kiv/engine/model/roll_state.h"
#include "kiv/engine/model/value.h"

namespace kiv {

// The engine's whole knowledge of one evaluated line.
struct LineRecord {
  std::string raw;
  std::string result;
  std::optional<std::string> detail;  // the result's unit: a quantity's unit, "%", a stream's unit
  std::optional<std::string> error_message;
  LineSpans spans;  // of the line's tokens
  std::optional<Value> value;
  // Few lines fill these: boxed, they leave every record small (records are made, moved and
  // released by the thousand).
  Box<RollState> roll;
  Box<wire::StreamSummaryDto> stream;       // a stream result, condensed for the results column
  Box<wire::PiecewiseStatusDto> piecewise;  // the status of a piecewise arm line
  uint64_t line_index = 0;
  std::optional<double> numeric_value;
  std::optional<bool> coin;  // true = heads
  bool is_comment = false;
  bool is_blank = false;
  bool is_error = false;
  bool is_subtotal = false;
  bool is_grand_total = false;
};

}  // namespace kiv
