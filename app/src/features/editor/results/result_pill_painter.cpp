/*
 * Paints a finished ResultPillLayout and works out what a pointer position on it means. Painting,
 * hit testing and tooltips read the same rectangles, so what is drawn and what reacts stay in
 * step. pressResultPill turns a hit into an action: copying, a context menu, the matrix inspector
 * or saving a function. No state is kept between calls, so the caller must pass a layout and a row
 * that belong together.
 */
#include "kiv/app/features/editor/results/result_pill_painter.h"

#include <QPainter>
#include <QPainterPath>

#include "kiv/app/core/functions/function_store.h"
#include "kiv/app/core/functions/saved_function_check.h"
#include "kiv/app/core/services/feature_windows.h"
#include "kiv/app/core/widgets/app_toast.h"
#include "kiv/app/core/widgets/kit_icons.h"
#include "kiv/app/core/widgets/line_icons.h"
#include "kiv/app/features/editor/results/result_copy.h"
#include "kiv/app/features/editor/results/result_view_choice.h"

namespace kiv {
namespace {

// The glow goes first, so the fill and the border are painted over it.
void paintBox(QPainter& painter, const ResultPillLayout& layout) {
  if (layout.glow) {
    painter.setPen(QPen(*layout.glow, 1));
    painter.setBrush(Qt::NoBrush);
    // The outline lies half a pixel outside the box, and its radius grows by the same half so that
    // the corners stay parallel.
    painter.drawRoundedRect(layout.box.adjusted(-0.5, -0.5, 0.5, 0.5), layout.radius + 0.5,
                            layout.radius + 0.5);
  }
  if (!layout.fill && !layout.border) return;
  painter.setPen(layout.border ? QPen(*layout.border, 1) : QPen(Qt::NoPen));
  painter.setBrush(layout.fill ? QBrush(*layout.fill) : QBrush(Qt::NoBrush));
  // A pen one pixel wide is centred on its path. Moving the path in by half a pixel keeps the
  // whole stroke inside the layout's box; a fill without a border uses the box as it is.
  const QRectF box = layout.border ? layout.box.adjusted(0.5, 0.5, -0.5, -0.5) : layout.box;
  painter.drawRoundedRect(box, layout.radius, layout.radius);
}

void paintText(QPainter& painter, const PillText& text) {
  painter.setFont(text.font);
  painter.setPen(text.color);
  painter.drawText(text.rect, Qt::AlignLeft | Qt::AlignVCenter, text.text);
  if (!text.strikeThrough) return;
  // Measured from the text as drawn, ellipsis included, so the line ends with the text and not
  // with its rectangle.
  const double width = QFontMetricsF(text.font).horizontalAdvance(text.text);
  const double y = text.rect.center().y();
  painter.setPen(QPen(*text.strikeThrough, 1));
  painter.drawLine(QPointF(text.rect.left(), y), QPointF(text.rect.left() + width, y));
}

}  // namespace

void paintResultPill(QPainter& painter, const ResultPillLayout& layout, qreal devicePixelRatio) {
  if (layout.box.isEmpty()) return;
  // The font, pen, render hint and opacity set below would otherwise leak into what the caller
  // paints next.
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  paintBox(painter, layout);
  for (const PillText& text : layout.texts) paintText(painter, text);
  for (const PillIcon& icon : layout.icons) {
    if (icon.opacity <= 0) continue;
    // Each icon sets its own opacity and the texts are drawn before any icon, so no faded value
    // reaches them.
    painter.setOpacity(icon.opacity);
    // Rounded to whole pixels: an icon 13.5 wide asks for a pixmap of 14.
    const int size = qRound(icon.rect.width());
    painter.drawPixmap(icon.rect.topLeft(), tintedPixmap(icon.icon, size, icon.color, devicePixelRatio));
  }
  painter.restore();
}

// An icon wins only if it has a hit of its own. On a matrix the grid icon gives inspectMatrix,
// while the text beside it gives the box's copyResult.
PillHit hitTestResultPill(const ResultPillLayout& layout, const QPointF& point) {
  if (!layout.box.contains(point)) return PillHit::none;
  for (const PillIcon& icon : layout.icons) {
    if (icon.hit != PillHit::none && icon.rect.contains(point)) return icon.hit;
  }
  return layout.boxHit;
}

QString resultPillTooltipAt(const ResultPillLayout& layout, const QPointF& point) {
  if (!layout.box.contains(point)) return {};
  for (const PillIcon& icon : layout.icons) {
    // An icon without a tooltip, such as the copy icon, shows the pill's.
    if (!icon.tooltip.isEmpty() && icon.rect.contains(point)) return icon.tooltip;
  }
  return layout.tooltip;
}

std::optional<QString> saveFunctionToLibrary(const QString& head, const QString& body) {
  try {
    if (const std::optional<SavedFunction> function =
            SavedFunction::tryParseDefinition(head + QStringLiteral(" = ") + body)) {
      // The function is stored before the engine is asked about it, so one that the engine refuses
      // is in the library all the same.
      FunctionStore::instance().addFunction(*function);
      return engineRefusalOf(*function, StudioServices::standard().evaluate);
    }
  } catch (...) {
    // The badge confirms the click either way; the library reports its own write failures.
  }
  // Reached both for a text that is no definition and after an exception, so an empty answer is no
  // proof that something was stored.
  return std::nullopt;
}

bool pressResultPill(QWidget* context, const ResultPillLayout& layout, const SplitRow& row,
                     const QPointF& point, PillPress press, const QPoint& globalPos,
                     const FunctionSaver& saveFunction) {
  const PillHit hit = hitTestResultPill(layout, point);
  // An error marker has a hit and a tooltip, but a press on it is reported as not handled.
  if (hit == PillHit::none || hit == PillHit::errorMarker) return false;
  if (hit == PillHit::saveFunction) {
    if (press != PillPress::primary) return false;
    // The definition is read again from the row, because the layout holds only the drawn label and
    // the tooltip.
    const std::optional<FunctionDefinition> definition = functionDefinitionOf(row.source);
    if (!definition) return false;
    const std::optional<QString> refusal =
        saveFunction ? saveFunction(definition->signature, definition->body) : std::nullopt;
    ToastOptions options;
    options.icon = functionsIcon();
    AppToast::show(
        context,
        QStringLiteral("Saved \"") + definition->name + QStringLiteral("\" to Global Function Library"),
        options);
    // The notice follows the confirmation, since the refusal concerns a function that was already
    // handed over for saving.
    if (refusal) showRefusedFunctionNotice(context, definition->name, *refusal);
    return true;
  }
  if (hit == PillHit::copyBranch) {
    if (press != PillPress::primary || !row.piecewise) return false;
    const QString label =
        row.piecewise->is_guarded ? QStringLiteral("Active Branch") : QStringLiteral("Branch Value");
    copyResult(context, {qtText(row.piecewise->branch), label});
    return true;
  }
  switch (press) {
    case PillPress::primary:
      if (hit == PillHit::inspectMatrix) {
        // The inspector hook may be unset; the press then opens nothing but still counts as
        // handled.
        if (featureWindows().inspectMatrix) featureWindows().inspectMatrix(context, row.source, row.result);
        return true;
      }
      copyResult(context, clickCopy(row, currentResultClickCopyFormat()));
      return true;
    // An empty result gives no menu, and the press is then reported as not handled.
    case PillPress::secondary: return showResultContextMenu(context, globalPos, row) != nullptr;
    case PillPress::doubleClick:
      if (!isMatrixResult(row.result)) return false;
      if (featureWindows().inspectMatrix) featureWindows().inspectMatrix(context, row.source, row.result);
      return true;
  }
  return false;
}

}  // namespace kiv
