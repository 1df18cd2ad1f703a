/*
 * Turns a result row into the texts that a click or the context menu puts on the clipboard.
 * clickCopy and resultMenuEntries only build requests of a text and a label; copyResult hands one
 * to the clipboard service. The raw click format and the decimal entry share numberCopyText and
 * differ in the limit they pass to it.
 */
#include "kiv/app/features/editor/results/result_copy.h"
#include "kiv/app/core/theme/brand_colors.h"

#include <QMenu>
#include <QPointer>

#include "kiv/app/core/services/clipboard_service.h"
#include "kiv/app/core/settings/settings_controller.h"
#include "kiv/app/core/theme/app_tokens.h"
#include "kiv/app/core/theme/popup_style.h"
#include "kiv/app/core/util/number_text.h"
#include "kiv/app/core/widgets/kit_icons.h"
#include "kiv/app/core/widgets/line_icons.h"
#include "kiv/app/core/widgets/popup_placement.h"

namespace kiv {
namespace {

// The first limit serves clicks, the second the decimal entry, so the two can write the same large
// number differently.
constexpr double kClickWholeLimit = 1e15;
constexpr double kDecimalWholeLimit = 1e12;
constexpr int kMenuIconSize = 16;
constexpr QColor kExactIconColor = kBrandIndigoLight;

}  // namespace

ResultClickCopyFormat currentResultClickCopyFormat() {
  // Any stored value other than "raw" means formatted. The preference is read at each call, so a
  // change holds from the next one.
  return SettingsController::instance().preferences().copyFormatOnResultClick == QLatin1String("raw")
             ? ResultClickCopyFormat::raw
             : ResultClickCopyFormat::formatted;
}

namespace {

// A whole number shown in full is copied with its digits, exact past the doubles (2^53 + 1).
QString numberCopyText(const SplitRow& row, double wholeLimit) {
  // Reads numericValue without a test; both callers have made sure it is set. The double is used
  // only when the shown text yields no digits.
  if (std::optional<QString> digits = shownWholeDigits(row.result, *row.numericValue)) return *digits;
  return wholeOrShortestDoubleText(*row.numericValue, wholeLimit);
}

}  // namespace

// A row without a number falls back to its shown result even in raw format. Only the raw number
// carries a label, which is the number itself.
CopyRequest clickCopy(const SplitRow& row, ResultClickCopyFormat format) {
  if (format == ResultClickCopyFormat::raw && row.numericValue) {
    const QString number = numberCopyText(row, kClickWholeLimit);
    return {number, number};
  }
  return {row.result, {}};
}

QString decimalCopyText(const SplitRow& row) {
  if (row.numericValue) return numberCopyText(row, kDecimalWholeLimit);
  QString text = row.result;
  const qsizetype approx = text.indexOf(QStringLiteral("≈ "));
  // Removes the sign and the space after it: "≈ 3.14 m" becomes "3.14 m".
  if (approx >= 0) text.remove(approx, 2);
  return text.trimmed();
}

// showResultContextMenu pairs these entries with its icons by position, so both lists must keep
// the same order and length. An empty list means no menu opens.
std::vector<ResultMenuEntry> resultMenuEntries(const SplitRow& row) {
  if (row.result.isEmpty()) return {};
  return {
      {QStringLiteral("Copy Result"), {row.result, {}}},
      {QStringLiteral("Copy Exact"), {row.result, QStringLiteral("Exact")}},
      {QStringLiteral("Copy Decimal"), {decimalCopyText(row), QStringLiteral("Decimal")}},
  };
}

void copyResult(QWidget* context, const CopyRequest& request) {
  ClipboardService::copy(context, request.text, request.label);
}

QMenu* showResultContextMenu(QWidget* context, const QPoint& globalPos, const SplitRow& row) {
  const std::vector<ResultMenuEntry> entries = resultMenuEntries(row);
  if (entries.empty() || !context || !context->window()) return nullptr;
  const AppTokens tokens = AppTokens::current();
  const QIcon icons[] = {
      QIcon(tintedPixmap(copyIcon(), kMenuIconSize, tokens.textSecondary())),
      QIcon(tintedPixmap(functionsIcon(), kMenuIconSize, kExactIconColor)),
      QIcon(tintedPixmap(pinIcon(), kMenuIconSize, tokens.syntaxResult())),
  };
  auto* menu = new QMenu(context);
  menu->setObjectName(QStringLiteral("result_copy_menu"));
  // The menu deletes itself on closing, so the returned pointer is good only until then.
  menu->setAttribute(Qt::WA_DeleteOnClose);
  themePopupMenu(*menu);
  QPointer<QWidget> guard(context);
  for (size_t i = 0; i < entries.size(); ++i) {
    // Copied into the action, since popup returns at once and entries is gone when the user
    // chooses.
    const CopyRequest request = entries[i].copy;
    menu->addAction(icons[i], entries[i].label, menu, [guard, request] {
      // The row may have left the screen while the menu was open.
      if (guard) copyResult(guard, request);
    });
  }
  // Inside the window, however near its edge the result sits.
  QWidget* window = context->window();
  // The window's corner is mapped to screen coordinates because globalPos is given in them.
  menu->popup(popupPositionInside(QRect(window->mapToGlobal(QPoint(0, 0)), window->size()), menu->sizeHint(),
                                  globalPos));
  return menu;
}

}  // namespace kiv
