/*
 * Builds what one result row shows from the record of its line. splitRowFor copies the texts,
 * flags and layout values and asks attachedView which attachment wins.
 */
#include "kiv/app/features/editor/results/split_row.h"

namespace kiv {

std::optional<ResultView> attachedView(const LineResultDto& line) {
  // The tests stand in the order of the ResultView enumerators, so a record with both a surface
  // and a plot yields plot3d. Keep both orders alike when adding a view.
  if (line.plot3d()) return ResultView::plot3d;
  if (line.plot()) return ResultView::plot;
  if (line.slider()) return ResultView::slider;
  if (line.stepper()) return ResultView::stepper;
  if (line.toggle()) return ResultView::toggle;
  if (line.choice()) return ResultView::choice;
  if (line.rating()) return ResultView::rating;
  if (line.color()) return ResultView::color;
  if (line.activity()) return ResultView::activity;
  if (line.dice_roll()) return ResultView::diceRoll;
  if (line.coin_flip) return ResultView::coinFlip;
  if (line.stream()) return ResultView::stream;
  if (line.piecewise()) return ResultView::piecewise;
  return std::nullopt;
}

SplitRow splitRowFor(const LineResultDto& line, size_t index, double rowHeight, double fontSize,
                     bool isActive, const QString& scopeId) {
  SplitRow row;
  row.lineNumber = static_cast<int>(index) + 1;
  row.result = qtText(line.result);
  row.numericValue = line.numeric_value;
  row.isComment = line.is_comment;
  row.isBlank = line.is_blank;
  row.isError = line.is_error;
  if (line.error_message) row.errorMessage = qtText(*line.error_message);
  row.source = qtText(line.raw);
  row.rowHeight = rowHeight;
  row.fontSize = fontSize;
  row.isActive = isActive;
  row.scopeId = scopeId;
  row.attachment = attachedView(line);
  // Copied whatever attachment won, so piecewise can be set while attachment names another view.
  row.piecewise = line.piecewise().optional();
  return row;
}

}  // namespace kiv
