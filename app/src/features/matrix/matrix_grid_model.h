#pragma once

#include <QAbstractTableModel>
#include <QCache>
#include <QStringList>

#include "kiv/app/features/matrix/matrix_rows.h"

namespace kiv {

// The inspector's cells as a table the view asks for by row: it starts with the first rows and
// takes more in as the view scrolls towards its end, and splits a row into cells only when one of
// them is shown, so a matrix of any size opens at once.
class MatrixGridModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  // The rows the view is given at first, and taken in each time it reaches the end of them.
  static constexpr int kRowsPerFetch = 100;

  explicit MatrixGridModel(const QString& matrixText, QObject* parent = nullptr);

  const MatrixRows& rows() const { return m_rows; }
  // Rows whose cells were split so far (those shown, and a few around them).
  int rowsSplit() const { return m_rowsSplit; }

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  bool canFetchMore(const QModelIndex& parent) const override;
  void fetchMore(const QModelIndex& parent) override;

 private:
  const QStringList& rowCells(int row) const;

  MatrixRows m_rows;
  int m_fetched = 0;
  // The cells of the rows shown lately; the rest are split again when they come back into view.
  mutable QCache<int, QStringList> m_cells{512};
  mutable int m_rowsSplit = 0;
};

}  // namespace kiv
