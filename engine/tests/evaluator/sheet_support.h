#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "kiv/engine/evaluator/sheet/document.h"

namespace kiv::test {

// The line error of a sheet whose step budget is spent.
inline constexpr const char* kBudgetError =
    "error: Evaluation error: Execution step limit exceeded (infinite loop prevented)";

// 2024-03-15 10:30:00 UTC, read in a zone two hours east: every date word is fixed.
ClockReading fixed_reading();

struct SheetOptions {
  EngineConfig settings = engine_config_default();
  ClockReading reading = fixed_reading();
  LocalZone zone = fixed_zone(fixed_reading().local_offset_seconds);
  std::vector<CustomFunction> saved;
  std::string scope = "sheet";
};

// Evaluates a sheet on the evaluation thread, with the options' fixed clock and zone.
DocumentEvaluation run_sheet(std::string_view text, const SheetOptions& options = {});

// One line as the results column shows it: its result text, "error: …", "(comment)" or "(blank)".
std::string shown(const LineRecord& record);
std::vector<std::string> shown_lines(const DocumentEvaluation& evaluation);

struct SheetRow {
  std::vector<std::string> lines;
  std::vector<std::string> expected;  // shown() of each line's record
};

// Evaluates each row's lines as one sheet; a failing row prints its sheet.
void expect_sheets(const std::vector<SheetRow>& rows, const SheetOptions& options = {});

// The options of a sheet in Decimal mode (exact mode off), the application's default.
SheetOptions decimal_mode(SheetOptions options = {});

std::string join_lines(const std::vector<std::string>& lines);

// The display text of each element of a line's stream result; empty when the line holds no stream.
std::vector<std::string> stream_element_texts(const LineRecord& record);

}  // namespace kiv::test
