#pragma once

#include <QFontMetrics>
#include <QPointer>

#include "kiv/app/core/widgets/modal_barrier.h"
#include "kiv/app/features/matrix/matrix_grid_model.h"
#include "kiv/app/features/matrix/matrix_texts.h"

namespace kiv {

// The read-only view of a matrix result: its cells between brackets, its shape, and copies in the
// sheet's notation, LaTeX, NumPy and CSV. It reads the formatted result text only, shown with the
// given separators.
class ExpandedMatrixDialog : public DialogSurface {
  Q_OBJECT

 public:
  ExpandedMatrixDialog(QString source, QString matrix, QWidget* parent = nullptr, ShownSeparators shown = {});

  // Opens the inspector as a dialog of the window of context; none without a window.
  static QPointer<ExpandedMatrixDialog> show(QWidget* context, const QString& source, const QString& matrix,
                                             const ShownSeparators& shown = {});

  QString caption() const;
  void copyKiv();
  void copyLatex();
  void copyNumpy();
  void copyCsv();
  // Closes the dialog: its barrier when it is shown in one.
  void close();
  // The cells shown, taken in row by row as the view scrolls.
  const MatrixGridModel& cells() const { return *m_cells; }

 private:
  void copy(const QString& text, const QString& toast);
  QWidget* cellsView();
  int sampledCellWidth(const QFontMetrics& metrics) const;

  QString m_source;
  QString m_matrix;
  ShownSeparators m_shown;
  MatrixGridModel* m_cells;
};

}  // namespace kiv
