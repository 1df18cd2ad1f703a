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

// A label in the interface font at a pixel size and weight, in a colour.
QLabel* label(const QString& text, double size, int weight, const QColor& color, QWidget* parent);
// A one-line field in the editor's monospaced font.
QLineEdit* monoField(const QString& placeholder, QWidget* parent);
// An icon at size pixels in a colour, as a label.
QLabel* iconLabel(const QIcon& icon, int size, const QColor& color, QWidget* parent);
// The header row of a dialog: an icon, the title and a close button named closeName at the right.
QHBoxLayout* header(const QIcon& icon, const QString& title, const QString& closeName,
                    const QString& closeTooltip, std::function<void()> onClose, QWidget* parent);
AppButton* button(const QString& text, const QIcon& icon, AppButtonVariant variant,
                  std::function<void()> onPressed, const QString& objectName, QWidget* parent);

}  // namespace dialog_parts
}  // namespace kiv
