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

}  // namespace kiv::test_support
