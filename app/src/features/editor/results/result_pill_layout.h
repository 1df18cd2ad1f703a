#pragma once

#include <QColor>
#include <QFont>
#include <QFontMetricsF>
#include <QIcon>
#include <QRectF>
#include <QString>
#include <optional>
#include <vector>

#include "kiv/app/features/editor/results/split_row.h"

namespace kiv {

class AppTokens;
class AppTypography;

// What a click on a part of a pill does.
enum class PillHit { none, copyResult, inspectMatrix, copyBranch, errorMarker, saveFunction };

struct PillText {
  QRectF rect;
  QString text;  // already cut with an ellipsis to fit
  QFont font;
  QColor color;
  std::optional<QColor> strikeThrough;
};

struct PillIcon {
  QRectF rect;
  QIcon icon;
  QColor color;
  double opacity = 1;
  PillHit hit = PillHit::none;
  QString tooltip;
};

// Everything a row's pill draws, in row coordinates. Computed without painting, so the results
// column can lay out only the rows it shows, and tests can check the geometry.
struct ResultPillLayout {
  ResultView view = ResultView::nothing;
  QRectF box;  // empty when the view draws nothing
  std::optional<QColor> fill;
  std::optional<QColor> border;
  std::optional<QColor> glow;  // the hovered result's hairline shadow
  double radius = 0;
  std::vector<PillText> texts;
  std::vector<PillIcon> icons;
  QString tooltip;
  PillHit boxHit = PillHit::none;
  bool clickCursor = false;
};

// The fonts, metrics and colours of the pills of one font size, taken once per paint.
struct ResultPillStyle {
  double fontSize = 14.5;
  QFont resultFont;
  QFont prefixFont;
  QFont errorFont;
  QFont emptyFont;
  QFont branchFont;
  QFont activeBranchFont;
  QFont functionFont;
  QColor accent;  // the result colour
  QColor functionColor;
  QColor textPrimary;
  QColor textMuted;
  QColor surfaceHover;
  QColor surfaceActive;
  QColor hairline;
  QColor bgSecondary;
};

ResultPillStyle resultPillStyle(const AppTokens& tokens, const AppTypography& typography, double fontSize);

// The pill of a row inside rowRect. showError comes from the error reveal; hoverAmount (0..1)
// blends the plain result between its resting and hovered looks. Views of other kinds (plots,
// controls, activities, dice, coins, streams) are drawn by their own badges and lay out empty.
ResultPillLayout layoutResultPill(const SplitRow& row, bool showError, const QRectF& rowRect,
                                  double hoverAmount, const ResultPillStyle& style);

}  // namespace kiv
