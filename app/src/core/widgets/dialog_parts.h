#pragma once

#include <QColor>
#include <QIcon>
#include <QString>
#include <functional>

#include "kiv/app/core/widgets/app_button.h"

class QHBoxLayout;
class QLabel;
class QLineEdit;
class QWidget;

namespace kiv {

// Small building blocks shared by the file, export, gallery and about dialogs.
namespace dialog_parts {

// A one-line field in the editor's monospaced font.
QLineEdit* monoField(const QString& placeholder, QWidget* parent);
// An icon at size pixels in a colour, as a label.
QLabel* iconLabel(const QIcon& icon, int size, const QColor& color, QWidget* parent);
// The header row of a dialog: an icon, the title and a close button named closeName at the right.
QHBoxLayout* header(const QIcon& icon, const QString& title, const QString& closeName,
                    const QString& closeTooltip, std::function<void()> onClose, QWidget* parent);
// A rule in the theme's hairline colour, of the size the caller gives it. It paints itself rather
// than fill an opaque background: in a window drawn at a fractional interface scale an opaque child
// keeps its parents from painting under it, and the device pixels it covers only in part would
// show what lies beneath the dialog as a thin stray line.
QWidget* hairlineRule(QWidget* parent = nullptr);

}  // namespace dialog_parts
}  // namespace kiv
