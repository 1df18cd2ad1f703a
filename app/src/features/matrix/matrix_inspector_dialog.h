#pragma once

#include <QDialog>

namespace kiv {

// The read-only view of a matrix result: its cells between brackets, its shape, and copies in the
// sheet's notation, LaTeX, NumPy and CSV. It reads the formatted result text only.
class ExpandedMatrixDialog : public QDialog {
  Q_OBJECT

 public:
  ExpandedMatrixDialog(QString source, QString matrix, QWidget* parent = nullptr);

  // Opens the inspector over the window of context.
  static ExpandedMatrixDialog* show(QWidget* context, const QString& source, const QString& matrix);

  QString caption() const;
  void copyKiv();
  void copyLatex();
  void copyNumpy();
  void copyCsv();

 private:
  void copy(const QString& text, const QString& toast);

  QString m_source;
  QString m_matrix;
};

}  // namespace kiv
