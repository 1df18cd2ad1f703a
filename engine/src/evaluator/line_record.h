#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "kiv/engine/lexer/shared_tokens.h"
#include "kiv/engine/lexer/token.h"
#include "kiv/engine/model/roll_state.h"
#include "kiv/engine/model/value.h"

namespace kiv {

// The condensed form of a stream result that the results column shows.
struct StreamSummary {
  uint64_t length = 0;
  std::vector<uint8_t> preview;  // at most 16 sample heights, 0..255
  double min = 0;
  double max = 0;
  std::string first_text;
  std::string last_text;
  std::optional<std::string> unit;
};

// The status of a piecewise arm line.
struct PiecewiseStatus {
  bool is_active = false;
  bool is_guarded = false;
  std::string branch;
};

// The engine's whole knowledge of one evaluated line.
struct LineRecord {
  std::string raw;
  std::string result;
  std::optional<std::string> detail;  // the result's unit: a quantity's unit, "%", a stream's unit
  std::optional<std::string> error_message;
  SharedTokens tokens;
  std::optional<Value> value;
  std::optional<RollState> roll;
  std::optional<StreamSummary> stream;
  std::optional<PiecewiseStatus> piecewise;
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
