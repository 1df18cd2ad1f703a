#pragma once

#include <QPoint>
#include <QString>
#include <vector>

#include "kiv/app/features/editor/results/split_row.h"

class QMenu;
class QWidget;

namespace kiv {

// What a click on a result copies: the text as shown, or the bare number.
enum class ResultClickCopyFormat { formatted, raw };

// The setting that chooses it (copyFormatOnResultClick), read at each click.
ResultClickCopyFormat currentResultClickCopyFormat();

// A text to put on the clipboard and the label its toast names (none: "Copied to clipboard").
struct CopyRequest {
  QString text;
  QString label;

  bool operator==(const CopyRequest&) const = default;
};

// A click on the plain result. "raw" with a number copies the number and names it in the toast.
CopyRequest clickCopy(const SplitRow& row, ResultClickCopyFormat format);
// The "Copy Decimal" text: the number (whole below 1e12), or the result without its "≈ ".
QString decimalCopyText(const SplitRow& row);

struct ResultMenuEntry {
  QString label;
  CopyRequest copy;
};

// The entries of a result's context menu; none for an empty result.
std::vector<ResultMenuEntry> resultMenuEntries(const SplitRow& row);

// Copies through the clipboard service, whose toast shows on context's window.
void copyResult(QWidget* context, const CopyRequest& request);

// Opens the result's context menu at globalPos over context's window; each entry copies. None
// (and no menu) for an empty result or without a window.
QMenu* showResultContextMenu(QWidget* context, const QPoint& globalPos, const SplitRow& row);

}  // namespace kiv
