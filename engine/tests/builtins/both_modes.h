#pragma once

#include <gtest/gtest.h>

#include <span>
#include <string>

#include "kiv/engine/core/settings/engine_config.h"
#include "sheet.h"

namespace kiv::test_support {

// One row run in both modes: a sheet and the text its last line shows in exact mode and in
// Decimal mode (the application's default); an empty decimal text means the same as in exact mode.
struct BothModesCase {
  std::string sheet;
  std::string exact;
  std::string decimal = {};
};

inline EngineConfig decimal_mode_settings() {
  EngineConfig settings = engine_config_default();
  settings.exact_mode = false;
  return settings;
}

inline void expect_lines_in_both_modes(std::span<const BothModesCase> cases) {
  for (const BothModesCase& row : cases) {
    EXPECT_EQ(last_line_text(row.sheet), row.exact) << "exact mode, sheet: " << row.sheet;
    const std::string& decimal = row.decimal.empty() ? row.exact : row.decimal;
    EXPECT_EQ(last_line_text(row.sheet, decimal_mode_settings()), decimal)
        << "Decimal mode, sheet: " << row.sheet;
  }
}

}  // namespace kiv::test_support
