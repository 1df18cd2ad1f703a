/*
 * Serves a matrix text to a table view in batches of rows. rowCount reports m_fetched rather than
 * the text's full row count, and the view raises it through canFetchMore and fetchMore. data
 * splits a row into cells when one of them is asked for, and keeps the split rows in a small
 * cache.
 */
#include "kiv/app/features/matrix/matrix_grid_model.h"

#include <algorithm>
#include <limits>

namespace kiv {
namespace {

int clampedCount(qsizetype count) {
  return static_cast<int>(std::min<qsizetype>(count, std::numeric_limits<int>::max()));
}

}  // namespace

MatrixGridModel::MatrixGridModel(const QString& matrixText, QObject* parent)
    : QAbstractTableModel(parent),
      m_rows(matrixText),
      m_fetched(clampedCount(std::min<qsizetype>(m_rows.rowCount(), kRowsPerFetch))) {}

int MatrixGridModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : m_fetched;
}

int MatrixGridModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : clampedCount(m_rows.widestRow());
}

// The cache owns the inserted list and may delete it on a later insert, so the returned reference
// is good only until the next call.
const QStringList& MatrixGridModel::rowCells(int row) const {
  if (const QStringList* cached = m_cells.object(row)) return *cached;
  ++m_rowsSplit;
  auto* cells = new QStringList(m_rows.cells(row));
  m_cells.insert(row, cells, 1);
  return *cells;
}

QVariant MatrixGridModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= m_fetched) return {};
  if (role == Qt::TextAlignmentRole) return QVariant::fromValue(Qt::Alignment(Qt::AlignCenter));
  if (role != Qt::DisplayRole && role != Qt::ToolTipRole) return {};
  const QStringList& cells = rowCells(index.row());
  // A short row leaves the cells past its end empty.
  return index.column() < cells.size() ? cells.at(index.column()) : QString();
}

bool MatrixGridModel::canFetchMore(const QModelIndex& parent) const {
  return !parent.isValid() && m_fetched < m_rows.rowCount();
}

void MatrixGridModel::fetchMore(const QModelIndex& parent) {
  if (!canFetchMore(parent)) return;
  const int more = clampedCount(std::min<qsizetype>(m_rows.rowCount() - m_fetched, kRowsPerFetch));
  // The range is inclusive: with 250 rows and 100 fetched, rows 100 to 199 are announced before
  // m_fetched changes.
  beginInsertRows({}, m_fetched, m_fetched + more - 1);
  m_fetched += more;
  endInsertRows();
}

}  // namespace kiv

#include "moc_matrix_grid_model.cpp"
