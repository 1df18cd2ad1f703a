#pragma once

#include <QString>
#include <memory>
#include <optional>

#include "kiv/app/api/bridge_records.h"

namespace kiv {

// The state of one editor pane (main or detached): the text shown, the last evaluation result,
// the font size, the title of the sheet shown and the caret line. A plain value; copies share the
// result, which the pane brings up to date in place with each answer of the engine for the same
// sheet (and tells its views which lines changed): a copy that must keep the lines of the moment
// copies the result itself.
struct DocumentState {
  static constexpr double kDefaultFontSize = 14.5;
  static constexpr double kMinFontSize = 11;
  static constexpr double kMaxFontSize = 24;

  QString text;
  std::shared_ptr<const DocumentEvaluationResultDto> result;
  double fontSize = kDefaultFontSize;
  QString selectedTemplate = QStringLiteral("Scratchpad");
  int activeLineIndex = 0;
};

}  // namespace kiv
