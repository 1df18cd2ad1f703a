#include "kiv/app/features/matrix/matrix_rows.h"

#include <algorithm>

namespace kiv {
namespace {

// A comma between two digits belongs to a number, grouped ("1,000") or with a decimal comma ("1,5"):
// the sheet writes ", " between elements.
bool isNumberComma(QStringView row, qsizetype at) {
  return at > 0 && at + 1 < row.size() && row[at - 1].isDigit() && row[at + 1].isDigit();
}

bool isCellComma(QStringView row, qsizetype at) {
  return row[at] == u',' && !isNumberComma(row, at);
}

qsizetype cellCount(QStringView row) {
  qsizetype count = 1;
  for (qsizetype i = 0; i < row.size(); ++i) count += isCellComma(row, i) ? 1 : 0;
  return count;
}

}  // namespace

MatrixRows::MatrixRows(const QString& matrixText) : m_text(matrixText.trimmed()) {
  const QStringView s(m_text);
  if (s.size() < 2 || !s.startsWith(u'[') || !s.endsWith(u']')) {
    m_single = true;
    m_rows.push_back({0, s.size(), 1});
    m_widest = 1;
    return;
  }
  // The text between the outer brackets, without the white space around it.
  qsizetype start = 1;
  qsizetype end = s.size() - 1;
  while (start < end && s[start].isSpace()) ++start;
  while (end > start && s[end - 1].isSpace()) --end;
  if (start == end) return;
  if (s[start] == u'[') findNestedRows(start, end);
  if (m_rows.empty()) findFlatRows(start, end);
}

// Each shortest bracketed text on one line is a row, as "\[(.*?)\]" matches them from left to right.
void MatrixRows::findNestedRows(qsizetype start, qsizetype end) {
  const QStringView s(m_text);
  for (qsizetype at = start; at < end; ++at) {
    if (s[at] != u'[') continue;
    qsizetype close = at + 1;
    while (close < end && s[close] != u']' && s[close] != u'\n') ++close;
    if (close == end || s[close] != u']') continue;
    addRow(at + 1, close - at - 1);
    at = close;
  }
}

void MatrixRows::findFlatRows(qsizetype start, qsizetype end) {
  const QStringView s(m_text);
  qsizetype rowStart = start;
  for (qsizetype at = start; at <= end; ++at) {
    if (at < end && s[at] != u';') continue;
    addRow(rowStart, at - rowStart);
    rowStart = at + 1;
  }
}

void MatrixRows::addRow(qsizetype start, qsizetype length) {
  const qsizetype cells = cellCount(QStringView(m_text).sliced(start, length));
  m_rows.push_back({start, length, cells});
  m_widest = std::max(m_widest, cells);
}

QStringList MatrixRows::cells(qsizetype row) const {
  if (row < 0 || row >= rowCount()) return {};
  const Span& span = m_rows[static_cast<size_t>(row)];
  const QStringView text = QStringView(m_text).sliced(span.start, span.length);
  if (m_single) return {text.toString()};
  QStringList cells;
  cells.reserve(span.cells);
  qsizetype start = 0;
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (!isCellComma(text, i)) continue;
    cells << text.sliced(start, i - start).trimmed().toString();
    start = i + 1;
  }
  cells << text.sliced(start).trimmed().toString();
  return cells;
}

}  // namespace kiv
