#pragma once

#include <QColor>
#include <QPointer>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

#include "kiv/app/core/widgets/modal_barrier.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace kiv {

// A small dialog choosing one colour from twenty swatches or as six hex digits, with a preview and
// a way back to a default colour. "Apply" hands the selection back; every other way out gives
// nothing.
class ColorPickerDialog : public DialogSurface {
  Q_OBJECT

 public:
  using Done = std::function<void(std::optional<QColor>)>;

  // The twenty swatches in display order.
  static const std::vector<QColor>& palette();

  // Opens the dialog over the window of context and returns at once; done runs once when it
  // closes, with the colour applied or none (at once when there is no window to open it in).
  static QPointer<ColorPickerDialog> show(QWidget* context, QColor current, QColor defaultColor,
                                          const QString& title, Done done);

  ColorPickerDialog(QColor current, QColor defaultColor, const QString& title, QWidget* parent = nullptr);

  QColor selectedColor() const { return m_selected; }
  QString hexText() const;
  QString hexError() const { return m_hexError; }
  // The swatch showing the check mark; -1 when none equals the selection.
  int markedSwatch() const;

  void chooseSwatch(int index);
  void resetToDefault();
  void apply();
  void cancel();

 signals:
  void finished(std::optional<QColor> color);

 private:
  void onHexEdited(const QString& text);
  void refresh();

  QColor m_selected;
  QColor m_default;
  QString m_hexError;
  QLabel* m_preview = nullptr;
  QLineEdit* m_hex = nullptr;
  QLabel* m_error = nullptr;
  std::vector<QPushButton*> m_swatches;
  bool m_finished = false;
};

}  // namespace kiv
