#pragma once

#include <gtest/gtest.h>

#include <span>

#include "kiv/engine/core/settings/engine_config.h"
#include "sheet.h"

namespace kiv::test_support {

// One row of a table: a sheet (lines separated by "\n") and the text its last line shows.
struct LineCase {
  const char* sheet;
  const char* shown;
};

inline void expect_lines(std::span<const LineCase> cases,
                         const EngineConfig& settings = engine_config_default()) {
  for (const LineCase& row : cases) {
    EXPECT_EQ(last_line_text(row.sheet, settings), row.shown) << "sheet: " << row.sheet;
  }
}

// The plot a line's value holds, or an empty one when it holds none.
inline const Value::Plot& curve_of(const std::optional<Value>& value) {
  static const Value::Plot kNone;
  const auto* plot = value ? value->get_if<Value::Plot>() : nullptr;
  return plot ? *plot : kNone;
}

inline const Value::Plot3d& surface_of(const std::optional<Value>& value) {
  static const Value::Plot3d kNone;
  const auto* plot = value ? value->get_if<Value::Plot3d>() : nullptr;
  return plot ? *plot : kNone;
}

}  // namespace kiv::test_support
