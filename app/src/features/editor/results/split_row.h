#pragma once

#include <QString>
#include <optional>

#include "kiv/app/api/bridge_records.h"

namespace kiv {

// The view a result row shows, in the order in which the row chooses: the first whose record is
// present (or whose condition holds) wins.
enum class ResultView {
  plot3d,
  plot,
  slider,
  stepper,
  toggle,
  choice,
  rating,
  color,
  activity,
  diceRoll,
  coinFlip,
  stream,
  piecewise,
  nothing,
  errorMarker,
  functionBadge,
  commentDash,
  plainResult,
};

// What one row of the results column shows for one line, taken from the line's record.
struct SplitRow {
  int lineNumber = 1;  // 1-based
  QString result;
  std::optional<double> numericValue;
  bool isComment = false;
  bool isBlank = false;
  bool isError = false;
  std::optional<QString> errorMessage;
  QString source;
  double rowHeight = 0;
  double fontSize = 14.5;
  bool isActive = false;  // the line holds the caret
  QString scopeId;
  // The first attached view present on the record (plot, control, activity, stream, piecewise).
  std::optional<ResultView> attachment;
  std::optional<PiecewiseStatusDto> piecewise;

  bool operator==(const SplitRow&) const = default;
};

// The row of line index (0-based) of the results.
SplitRow splitRowFor(const LineResultDto& line, size_t index, double rowHeight, double fontSize,
                     bool isActive, const QString& scopeId);

// The attached view of a record: the first present in the row's order, none when it has none.
std::optional<ResultView> attachedView(const LineResultDto& line);

}  // namespace kiv
