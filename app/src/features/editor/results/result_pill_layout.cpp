/*
 * Turns one result row into rectangles, texts and icons that can be drawn and hit-tested later,
 * with no painter at hand. layoutResultPill asks chooseResultView for the row's view and passes a
 * blank layout to the helper for that view, which fills it in place. The framed pills share one
 * scheme: add up the fixed widths, give the text what the row has left, then align the box to the
 * row's right edge. Build a ResultPillStyle with resultPillStyle first, because the helpers
 * measure text with its fonts and the same fonts go into the layout for drawing.
 */
#include "kiv/app/features/editor/results/result_pill_layout.h"

#include <algorithm>

#include "kiv/app/core/theme/app_tokens.h"
#include "kiv/app/core/theme/app_typography.h"
#include "kiv/app/core/theme/color_blend.h"
#include "kiv/app/core/widgets/kit_icons.h"
#include "kiv/app/core/widgets/line_icons.h"
#include "kiv/app/features/editor/results/result_view_choice.h"

namespace kiv {
namespace {

constexpr double kPadding = 6;
constexpr double kGap = 4;
constexpr double kCopyIconSize = 13.5;
constexpr double kSmallIconSize = 13;
constexpr double kCommentInset = 8;
// The scales multiply the font size given to resultPillStyle: at 14.5 an error is set at 12.76, a
// branch at 13.05 and a function badge at 11.89.
constexpr double kErrorScale = 0.88;
constexpr double kBranchScale = 0.9;
constexpr double kFunctionScale = 0.82;
constexpr double kFunctionGap = 2;
const QString kPrefix = QStringLiteral("= ");

// The style is taken by value, so changing its size and weight here leaves the caller's copy
// alone. Without a weight the style keeps its own.
QFont scaledFont(TextStyle style, double size, std::optional<int> weight = {}) {
  style.size = size;
  if (weight) style.weight = *weight;
  return style.font();
}

double textWidth(const QFont& font, const QString& text) {
  return QFontMetricsF(font).horizontalAdvance(text);
}

// A negative width is raised to 0 before the font metrics see it.
QString elided(const QFont& font, const QString& text, double width) {
  return QFontMetricsF(font).elidedText(text, Qt::ElideRight, std::max(0.0, width));
}

// The start of a text that fills `room` (or the whole text when it fits), with its width: a result
// of megabytes (a big matrix) is measured and elided by what the row can show, never shaped whole.
struct ShownStart {
  QString text;
  double width = 0;
};
ShownStart shownStart(const QFont& font, const QString& text, double room) {
  // Hardly any character is narrower than a pixel; should the start still fit, a longer one is tried.
  for (qsizetype length = std::max<qsizetype>(64, static_cast<qsizetype>(room) + 1);; length *= 2) {
    if (length >= text.size()) return {text, textWidth(font, text)};
    QString start = text.left(length);
    const double width = textWidth(font, start);
    // The returned width may exceed room. The caller clamps it with std::min and still has to
    // elide the text to the clamped width.
    if (width >= room) return {std::move(start), width};
  }
}

QRectF iconRect(double x, const QRectF& row, double size) {
  // x is the left edge; vertically the icon is centred on the given rectangle.
  return QRectF(x, row.center().y() - size / 2, size, size);
}

// Places the parts from left to right: prefix, result, grid icon for a matrix, copy icon. Hover
// changes colours and icon opacity but no width, so the pill does not shift under the pointer; the
// icons' room is reserved even while they are invisible.
void layoutPlainResult(ResultPillLayout& layout, const SplitRow& row, const QRectF& rowRect, double hover,
                       const ResultPillStyle& style) {
  const bool matrix = isMatrixResult(row.result);
  const double prefixWidth = textWidth(style.prefixFont, kPrefix);
  // The copy icon takes 4 + 13.5 = 17.5, and a matrix adds 4 + 13 for its grid icon, 34.5
  // together. These sums must match the steps by which x advances below, or the last icon misses
  // the right padding.
  const double iconsWidth = (matrix ? kGap + kSmallIconSize : 0) + kGap + kCopyIconSize;
  const double fixedWidth = 2 * kPadding + prefixWidth + iconsWidth;
  // A row narrower than the fixed parts leaves the text a width of 0 instead of a negative one.
  const double textRoom = std::max(0.0, rowRect.width() - fixedWidth);
  const ShownStart shown = shownStart(style.resultFont, row.result, textRoom);
  const double resultWidth = std::min(shown.width, textRoom);
  const double boxWidth = fixedWidth + resultWidth;

  layout.box = QRectF(rowRect.right() - boxWidth, rowRect.top(), boxWidth, row.rowHeight);
  layout.radius = 6;
  // Hover scales the colour's own alpha: an alpha of 40 becomes 20 at hover 0.5 and 0 at rest.
  layout.fill = withAlpha(style.surfaceHover, qRound(style.surfaceHover.alpha() * hover));
  if (hover > 0) layout.glow = withAlpha(style.hairline, qRound(style.hairline.alpha() * hover));
  // The tooltip carries the whole result, since the drawn text may be cut.
  layout.tooltip = row.result;
  // The whole box copies, so the prefix, the text and the copy icon all act alike; only a matrix's
  // grid icon answers with something else.
  layout.boxHit = PillHit::copyResult;
  layout.clickCursor = true;

  double x = layout.box.left() + kPadding;
  layout.texts.push_back({QRectF(x, layout.box.top(), prefixWidth, row.rowHeight), kPrefix, style.prefixFont,
                          style.textMuted, std::nullopt});
  x += prefixWidth;
  layout.texts.push_back({QRectF(x, layout.box.top(), resultWidth, row.rowHeight),
                          elided(style.resultFont, shown.text, resultWidth), style.resultFont,
                          blendColors(style.accent, style.textPrimary, hover), std::nullopt});
  x += resultWidth + kGap;
  if (matrix) {
    // Opacity follows hover, so at rest the painter skips the icon although its place is kept.
    layout.icons.push_back({iconRect(x, layout.box, kSmallIconSize), gridIcon(), style.accent, hover,
                            PillHit::inspectMatrix,
                            QStringLiteral("Inspect 2D Matrix (Double-click or click here)")});
    x += kSmallIconSize + kGap;
  }
  layout.icons.push_back(
      {iconRect(x, layout.box, kCopyIconSize), copyIcon(), style.textMuted, hover, PillHit::copyResult, {}});
}

// Draws the message in a low box centred in the row. The message is cut to the room available,
// while the tooltip keeps its full text.
void layoutErrorMarker(ResultPillLayout& layout, const SplitRow& row, const QRectF& rowRect,
                       const ResultPillStyle& style) {
  const QString message = row.errorMessage ? *row.errorMessage : QStringLiteral("Error");
  const QFontMetricsF metrics(style.errorFont);
  const double fixedWidth = 2 * kPadding + kSmallIconSize + kGap;
  const double textRoom = std::max(0.0, rowRect.width() - fixedWidth);
  const double messageWidth = std::min(metrics.horizontalAdvance(message), textRoom);
  // The box takes the font's height plus 6 but never more than the row. In a row 24 high with a
  // font height of 15 it is 21 high and starts 1.5 below the row's top.
  const double height = std::min(row.rowHeight, metrics.height() + 6);
  const double boxWidth = fixedWidth + messageWidth;

  layout.box =
      QRectF(rowRect.right() - boxWidth, rowRect.top() + (row.rowHeight - height) / 2, boxWidth, height);
  layout.radius = 4;
  layout.fill = withAlpha(errorRed(), 0x33);
  layout.border = withAlpha(errorRed(), 80);
  layout.tooltip = row.errorMessage ? *row.errorMessage : QStringLiteral("Evaluation Error");
  layout.boxHit = PillHit::errorMarker;

  const double x = layout.box.left() + kPadding;
  // PillHit::none on the icon lets a point over it fall through to the box's own hit.
  layout.icons.push_back(
      {iconRect(x, layout.box, kSmallIconSize), errorOutlineIcon(), errorRed(), 1, PillHit::none, {}});
  layout.texts.push_back({QRectF(x + kSmallIconSize + kGap, layout.box.top(), messageWidth, height),
                          elided(style.errorFont, message, messageWidth), style.errorFont, errorRed(),
                          std::nullopt});
}

// The box is just the dash itself, set in from the row's right edge. Fill, border, tooltip and hit
// keep their defaults, so a press on it does nothing.
void layoutCommentDash(ResultPillLayout& layout, const SplitRow& row, const QRectF& rowRect,
                       const ResultPillStyle& style) {
  const QString dash = QStringLiteral("—");
  const double width = textWidth(style.emptyFont, dash);
  layout.box = QRectF(rowRect.right() - kCommentInset - width, rowRect.top(), width, row.rowHeight);
  layout.texts.push_back({layout.box, dash, style.emptyFont, style.textMuted, std::nullopt});
}

// Needs row.piecewise to be set, as it is read without a test. An active arm is drawn in the
// accent colour with a check, an inactive one muted, crossed and struck through.
void layoutPiecewise(ResultPillLayout& layout, const SplitRow& row, const QRectF& rowRect,
                     const ResultPillStyle& style) {
  const bool active = row.piecewise->is_guarded;  // the arm yields the line's value
  const QString branch = qtText(row.piecewise->branch);
  // The font is chosen before measuring because the two weights, 600 and 400, can give the same
  // text different widths.
  const QFont& font = active ? style.activeBranchFont : style.branchFont;
  const double fixedWidth = 2 * kPadding + kSmallIconSize + kGap;
  const double branchWidth = std::min(textWidth(font, branch), std::max(0.0, rowRect.width() - fixedWidth));
  const double boxWidth = fixedWidth + branchWidth;

  layout.box = QRectF(rowRect.right() - boxWidth, rowRect.top(), boxWidth, row.rowHeight);
  layout.radius = 6;
  layout.fill = active ? withAlpha(style.accent, 20) : style.bgSecondary;
  layout.border = active ? withAlpha(style.accent, 120) : style.hairline;
  layout.tooltip =
      active ? QStringLiteral("Active piecewise branch: ") + branch
             : QStringLiteral("Inactive piecewise branch (guard was false or previous branch matched)");
  // Both kinds of arm can be copied; pressResultPill only changes the label in the toast.
  layout.boxHit = PillHit::copyBranch;
  layout.clickCursor = true;

  const double x = layout.box.left() + kPadding;
  layout.icons.push_back({iconRect(x, layout.box, kSmallIconSize),
                          active ? checkCircleOutlineIcon() : closeIcon(),
                          active ? style.accent : style.textMuted,
                          1,
                          PillHit::none,
                          {}});
  // Left unset for an active arm, which tells the painter to draw no line.
  std::optional<QColor> strike;
  if (!active) strike = withAlpha(style.textMuted, 140);
  layout.texts.push_back({QRectF(x + kSmallIconSize + kGap, layout.box.top(), branchWidth, row.rowHeight),
                          elided(font, branch, branchWidth), font,
                          active ? style.textPrimary : style.textMuted, strike});
}

void layoutFunctionBadge(ResultPillLayout& layout, const SplitRow& row, const QRectF& rowRect, double hover,
                         const ResultPillStyle& style) {
  const std::optional<FunctionDefinition> definition = functionDefinitionOf(row.source);
  // Returning here leaves the box empty, and an empty box is neither painted nor hit.
  if (!definition) return;
  const QString label = QStringLiteral("fx Saved");
  const double fixedWidth = 2 * kPadding + kSmallIconSize + kFunctionGap;
  const double labelWidth =
      std::min(textWidth(style.functionFont, label), std::max(0.0, rowRect.width() - fixedWidth));
  const double height = std::min(row.rowHeight, QFontMetricsF(style.functionFont).height() + 6);
  const double boxWidth = fixedWidth + labelWidth;

  layout.box =
      QRectF(rowRect.right() - boxWidth, rowRect.top() + (row.rowHeight - height) / 2, boxWidth, height);
  layout.radius = 4;
  layout.fill = blendColors(style.surfaceActive, style.surfaceHover, hover);
  layout.border = blendColors(style.hairline, withAlpha(style.functionColor, 160), hover);
  // The tooltip names the signature, as in f(x), because the badge's own label is the same for
  // every function.
  layout.tooltip = QStringLiteral("Function \"") + definition->signature +
                   QStringLiteral("\" defined • Click to save to Global Function Library");
  layout.boxHit = PillHit::saveFunction;
  layout.clickCursor = true;

  const double x = layout.box.left() + kPadding;
  layout.icons.push_back(
      {iconRect(x, layout.box, kSmallIconSize), functionsIcon(), style.functionColor, 1, PillHit::none, {}});
  layout.texts.push_back({QRectF(x + kSmallIconSize + kFunctionGap, layout.box.top(), labelWidth, height),
                          elided(style.functionFont, label, labelWidth), style.functionFont,
                          blendColors(style.functionColor, style.textPrimary, hover), std::nullopt});
}

}  // namespace

// Collects the fonts for one size and the colours of the given tokens, so that many rows can be
// laid out without looking them up again. A style goes stale when the theme or the font size
// changes.
ResultPillStyle resultPillStyle(const AppTokens& tokens, const AppTypography& typography, double fontSize) {
  ResultPillStyle style;
  style.fontSize = fontSize;
  const TextStyle result = tokens.lineResult(fontSize);
  style.resultFont = result.font();
  // The prefix and the function badge reuse the result's text style and differ from it only in
  // weight and size.
  style.prefixFont = scaledFont(result, fontSize, 400);
  style.errorFont = scaledFont(typography.lineResultError(), fontSize * kErrorScale);
  style.emptyFont = scaledFont(typography.lineResultEmpty(), fontSize);
  style.branchFont = scaledFont(typography.codeSnippet(), fontSize * kBranchScale, 400);
  style.activeBranchFont = scaledFont(typography.codeSnippet(), fontSize * kBranchScale, 600);
  style.functionFont = scaledFont(result, fontSize * kFunctionScale, 600);
  style.accent = tokens.syntaxResult();
  style.functionColor = tokens.syntaxFunction();
  style.textPrimary = tokens.textPrimary();
  style.textMuted = tokens.textMuted();
  style.surfaceHover = tokens.surfaceHover();
  style.surfaceActive = tokens.surfaceActive();
  style.hairline = tokens.hairlineBorder();
  style.bgSecondary = tokens.bgSecondary();
  return style;
}

ResultPillLayout layoutResultPill(const SplitRow& row, bool showError, const QRectF& rowRect,
                                  double hoverAmount, const ResultPillStyle& style) {
  ResultPillLayout layout;
  layout.view = chooseResultView(row, showError);
  // Clamped once here, so the helpers can multiply alphas by it and use it as an opacity without
  // leaving the valid range.
  const double hover = std::clamp(hoverAmount, 0.0, 1.0);
  switch (layout.view) {
    case ResultView::plainResult: layoutPlainResult(layout, row, rowRect, hover, style); break;
    case ResultView::errorMarker: layoutErrorMarker(layout, row, rowRect, style); break;
    case ResultView::commentDash: layoutCommentDash(layout, row, rowRect, style); break;
    case ResultView::piecewise: layoutPiecewise(layout, row, rowRect, style); break;
    case ResultView::functionBadge: layoutFunctionBadge(layout, row, rowRect, hover, style); break;
    default: break;  // nothing, or a view drawn by a badge of its own
  }
  return layout;
}

}  // namespace kiv
