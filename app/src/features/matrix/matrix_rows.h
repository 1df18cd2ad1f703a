#pragma once

#include <QString>
#include <QStringList>
#include <vector>

namespace kiv {

// The rows of a matrix text, found in one pass over it; a row's cells are split only when asked
// for, so that a matrix of a million cells is shown row by row as it is scrolled rather than all
// at once. Reads as parseMatrixGrid does: "[1, 2; 3, 4]" and "[[1, 2], [3, 4]]" alike, a text that
// is not bracketed is one cell, "[]" has no rows.
class MatrixRows {
 public:
  explicit MatrixRows(const QString& matrixText);

  qsizetype rowCount() const { return static_cast<qsizetype>(m_rows.size()); }
  // The cells of the first row (0 without rows), which name the shape.
  qsizetype firstRowCells() const { return m_rows.empty() ? 0 : m_rows.front().cells; }
  // The cells of the longest row: rows may differ in length.
  qsizetype widestRow() const { return m_widest; }
  QStringList cells(qsizetype row) const;

 private:
  struct Span {
    qsizetype start = 0;
    qsizetype length = 0;
    qsizetype cells = 0;
  };
  void addRow(qsizetype start, qsizetype length);
  void findNestedRows(qsizetype start, qsizetype end);
  void findFlatRows(qsizetype start, qsizetype end);

  QString m_text;
  // The whole trimmed text is the one cell: it is not bracketed.
  bool m_single = false;
  std::vector<Span> m_rows;
  qsizetype m_widest = 0;
};

}  // namespace kiv
