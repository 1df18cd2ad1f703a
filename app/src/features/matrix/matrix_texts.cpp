/*
 * Turns matrix texts into grids of cell strings, writes grids out as LaTeX, NumPy, CSV or sheet
 * text, and works out determinants and traces. On the way out, gridNumpy and gridCsv clean cells
 * with plainCell and gridLatex with latexCell; both rest on rewrittenNumbers and on the separators
 * the numbers were shown with. Determinant and trace recognise numbers through matrixCellNumber
 * and exist twice: in double, and in GMP rationals, which give no result when a cell has no exact
 * value. Rows may differ in length, so these calculations check that the grid is square as they
 * go.
 */
#include "kiv/app/features/matrix/matrix_texts.h"

#include <QRegularExpression>
#include <charconv>
#include <cmath>
#include <string>

#include "kiv/app/core/util/number_text.h"
#include "kiv/app/core/util/rational_ball.h"
#include "kiv/app/features/matrix/matrix_rows.h"

namespace kiv {
namespace {

// A CSV field: quoted, with its quotes doubled, when it holds a comma, a quote or a line break.
QString csvCell(const QString& cell) {
  // The quotes inside are doubled before the outer pair is added, or the outer pair would be
  // doubled too. A cell 1,5 becomes "1,5" in quotes, while 15 is returned unchanged.
  if (!cell.contains(u',') && !cell.contains(u'"') && !cell.contains(u'\n')) return cell;
  QString quoted = cell;
  quoted.replace(u'"', QStringLiteral("\"\""));
  return u'"' + quoted + u'"';
}

const QString kApproxMark = QStringLiteral("≈");

// Whether the separator stands at `at` between two digits, where it belongs to a number.
bool separatorInNumber(const QString& cell, qsizetype at, const QString& separator) {
  // An empty separator must be refused here: it would match between any two digits, and
  // rewrittenNumbers would then advance by zero characters and never end.
  if (separator.isEmpty() || at == 0 || !cell[at - 1].isDigit()) return false;
  const qsizetype after = at + separator.size();
  return after < cell.size() && cell[after].isDigit() && QStringView(cell).sliced(at).startsWith(separator);
}

// The cell's numbers rewritten: each group separator and decimal separator between digits is
// replaced by what the format writes for it; the rest of the cell stays as it is.
QString rewrittenNumbers(const QString& cell, const ShownSeparators& shown, const QString& group,
                         const QString& point) {
  // One pass over the original text, so a separator just written is never read again as another
  // one. With "." for thousands and "," for decimals, "1.234,5" becomes "1234.5" when group is
  // empty and point is ".". If both separators are the same text, the thousands rule wins because
  // it is tested first.
  QString out;
  out.reserve(cell.size());
  for (qsizetype at = 0; at < cell.size();) {
    if (separatorInNumber(cell, at, shown.thousands)) {
      out += group;
      at += shown.thousands.size();
    } else if (separatorInNumber(cell, at, shown.decimal)) {
      out += point;
      at += shown.decimal.size();
    } else {
      out += cell[at++];
    }
  }
  return out;
}

// A cell as a program reads numbers: no mark, no group separators, "." as the decimal point.
QString plainCell(const QString& cell, const ShownSeparators& shown) {
  // The mark goes before the trim, because removing it can leave a leading space: "≈ 1,234.5"
  // becomes " 1,234.5", then "1,234.5", and finally "1234.5".
  QString text = cell;
  text.remove(kApproxMark);
  return rewrittenNumbers(text.trimmed(), shown, QString(), QStringLiteral("."));
}

// What LaTeX writes for a separator inside a number: a comma in braces, so that it does not add the
// space of a punctuation comma; a thin space for a space or an underscore (a subscript in LaTeX).
QString latexSeparator(const QString& separator) {
  // Anything but a comma or a dot gets the thin space. That includes an empty separator, which
  // does no harm since separatorInNumber never matches one.
  if (separator == QLatin1String(",")) return QStringLiteral("{,}");
  if (separator == QLatin1String(".")) return separator;
  return QStringLiteral("\\,");
}

QString latexCell(const QString& cell, const ShownSeparators& shown) {
  QString text =
      rewrittenNumbers(cell.trimmed(), shown, latexSeparator(shown.thousands), latexSeparator(shown.decimal));
  // The mark with its space is replaced first, so the space is not doubled: "≈ 1,234" becomes
  // "\approx 1{,}234". The second replacement catches a mark that stands directly before its
  // number and gives it the space that ends the LaTeX command.
  text.replace(kApproxMark + QLatin1Char(' '), QStringLiteral("\\approx "));
  text.replace(kApproxMark, QStringLiteral("\\approx "));
  return text;
}

// Shared by builderSheetText and builderLatex. A blank cell is written as 0, so each cell keeps
// its column: the rows "1", "" and " 3", "4" joined with ", " and "; " give "1, 0; 3, 4". Short
// rows are not padded.
QString joinedRows(const MatrixGrid& cells, const QString& cellSeparator, const QString& rowSeparator) {
  QStringList rows;
  for (const QStringList& row : cells) {
    QStringList texts;
    for (const QString& cell : row) {
      const QString trimmed = cell.trimmed();
      texts << (trimmed.isEmpty() ? QStringLiteral("0") : trimmed);
    }
    rows << texts.join(cellSeparator);
  }
  return rows.join(rowSeparator);
}

// Does no range check: the caller must have made sure that the row and column exist, as
// builderDeterminant does with its square test.
double cellOrZero(const MatrixGrid& cells, int row, int column) {
  return matrixCellNumber(cells[static_cast<size_t>(row)][column]).value_or(0);
}

}  // namespace

// Splits all rows at once, whereas MatrixRows on its own splits a row when asked. The whole grid
// is then held in memory as separate strings.
MatrixGrid parseMatrixGrid(const QString& matrixText) {
  const MatrixRows rows(matrixText);
  MatrixGrid grid;
  grid.reserve(static_cast<size_t>(rows.rowCount()));
  for (qsizetype row = 0; row < rows.rowCount(); ++row) grid.push_back(rows.cells(row));
  return grid;
}

// The first row alone gives the column count, so a grid with rows of 2 and 3 cells is labelled "2
// × 2 Square Matrix".
QString matrixShapeLabel(const MatrixGrid& grid) {
  return matrixShapeLabel(static_cast<qsizetype>(grid.size()), grid.empty() ? 0 : grid.front().size());
}

QString matrixShapeLabel(qsizetype rows, qsizetype columns) {
  const QString r = QString::number(rows);
  const QString c = QString::number(columns);
  // The order of the tests decides the overlaps: 1 × 1 is called a row vector, not a column vector
  // or a square matrix. The rows >= 1 conditions leave an empty grid as "0 × 0 Matrix".
  if (rows == 1) return QStringLiteral("1 × ") + c + QStringLiteral(" Row Vector");
  if (columns == 1 && rows >= 1) return r + QStringLiteral(" × 1 Column Vector");
  if (rows == columns && rows >= 1) return r + QStringLiteral(" × ") + c + QStringLiteral(" Square Matrix");
  return r + QStringLiteral(" × ") + c + QStringLiteral(" Matrix");
}

QString gridLatex(const MatrixGrid& grid, const ShownSeparators& shown) {
  if (grid.empty()) return QStringLiteral("[]");
  QStringList rows;
  for (const QStringList& row : grid) {
    QStringList cells;
    for (const QString& cell : row) cells << latexCell(cell, shown);
    rows << cells.join(QStringLiteral(" & "));
  }
  // Each row separator in the output is two backslashes between spaces, the LaTeX line break; the
  // last row gets none.
  return QStringLiteral("\\begin{bmatrix}") + rows.join(QStringLiteral(" \\\\ ")) +
         QStringLiteral("\\end{bmatrix}");
}

// Cells are written as cleaned text and not checked to be numbers. The row "1,000", "≈ 2.5" gives
// np.array([[1000, 2.5]]), with a pair of brackets for each row even when there is just one.
QString gridNumpy(const MatrixGrid& grid, const ShownSeparators& shown) {
  if (grid.empty()) return QStringLiteral("np.array([])");
  QStringList rows;
  for (const QStringList& row : grid) {
    QStringList cells;
    for (const QString& cell : row) cells << plainCell(cell, shown);
    rows << u'[' + cells.join(QStringLiteral(", ")) + u']';
  }
  return QStringLiteral("np.array([") + rows.join(QStringLiteral(", ")) + QStringLiteral("])");
}

QString gridCsv(const MatrixGrid& grid, const ShownSeparators& shown) {
  QStringList rows;
  for (const QStringList& row : grid) {
    QStringList fields;
    // The cell is cleaned before the quoting is decided, so a group comma that plainCell removes
    // does not cause quotes: "1,000" is written as 1000.
    for (const QString& cell : row) fields << csvCell(plainCell(cell, shown));
    rows << fields.join(u',');
  }
  return rows.join(u'\n');
}

std::optional<double> matrixCellNumber(const QString& text) {
  // Built once and reused, as compiling the pattern for each cell would be slow. It accepts "5.",
  // ".5" and "+1e3", and turns away "1,000", "inf" and an empty text. The pattern is what decides
  // the syntax; from_chars below would also take spellings such as "inf".
  static const QRegularExpression literal(
      QStringLiteral("^[+-]?((\\d+(\\.\\d*)?|\\.\\d+)([eE][+-]?\\d+)?|NaN|Infinity)$"));
  const QString trimmed = text.trimmed();
  if (!literal.match(trimmed).hasMatch()) return std::nullopt;
  QString body = trimmed;
  const bool negative = body.startsWith(u'-');
  // The sign is taken off here and applied at the end: from_chars does not accept a leading plus,
  // and a result set by hand for an out-of-range number needs its sign as well.
  if (body.startsWith(u'+') || negative) body.remove(0, 1);
  if (body == QLatin1String("NaN")) return std::nan("");
  if (body == QLatin1String("Infinity")) return negative ? -INFINITY : INFINITY;
  const std::string digits = body.toStdString();
  double value = 0;
  // from_chars ignores the locale, so "." is the decimal point everywhere. When the number is out
  // of range it leaves value untouched, which is why that case assigns one itself.
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (error == std::errc::result_out_of_range) {
    // Beyond the double range: an infinity or a zero of the right sign, as a decimal reader gives.
    const bool tiny = body.contains(QLatin1String("e-")) || body.contains(QLatin1String("E-"));
    value = tiny ? 0.0 : INFINITY;
  } else if (error != std::errc() || end != digits.data() + digits.size()) {
    return std::nullopt;
  }
  return negative ? -value : value;
}

// Expands along the first row. The rows 2 0 1, 1 3 2 and 1 1 4 give 2·(12−2) − 0·(4−2) + 1·(1−3) =
// 18. The size checks must come before the lambda is used, because cellOrZero indexes without
// checks.
std::optional<double> builderDeterminant(const MatrixGrid& cells) {
  const int n = static_cast<int>(cells.size());
  if (n < 1 || n > 3) return std::nullopt;
  for (const QStringList& row : cells) {
    if (row.size() != n) return std::nullopt;
  }
  if (n == 1) return matrixCellNumber(cells[0][0]);
  auto m = [&cells](int r, int c) { return cellOrZero(cells, r, c); };
  if (n == 2) return m(0, 0) * m(1, 1) - m(0, 1) * m(1, 0);
  return m(0, 0) * (m(1, 1) * m(2, 2) - m(1, 2) * m(2, 1)) -
         m(0, 1) * (m(1, 0) * m(2, 2) - m(1, 2) * m(2, 0)) +
         m(0, 2) * (m(1, 0) * m(2, 1) - m(1, 1) * m(2, 0));
}

std::optional<double> builderTrace(const MatrixGrid& cells) {
  const int n = static_cast<int>(cells.size());
  if (n < 1) return std::nullopt;
  double sum = 0;
  for (int i = 0; i < n; ++i) {
    // Each row's length is tested before its diagonal cell is read. Since the loop visits every
    // row, a sum is returned only for a square grid; cells off the diagonal are never parsed.
    if (cells[static_cast<size_t>(i)].size() != n) return std::nullopt;
    const std::optional<double> value = matrixCellNumber(cells[static_cast<size_t>(i)][i]);
    if (!value) return std::nullopt;
    sum += *value;
  }
  return sum;
}

QString builderNumberText(double value) {
  // Infinity is sent to the form without decimals explicitly; NaN fails both tests and takes the
  // second return. 7.0 is written with no decimals and 2.5 with two.
  if (std::isinf(value) || (std::isfinite(value) && value == std::trunc(value)))
    return fixedDecimals(value, 0);
  return fixedDecimals(value, 2);
}

namespace {

// A cell's exact value: a decimal literal, or 0 for a cell that is no number; none for NaN, the
// infinities and an exponent too large to hold whole.
std::optional<mpq_class> exactCellOrZero(const QString& text) {
  // Asking matrixCellNumber first separates the two failures: text that is no number becomes 0,
  // while a number that decimalLiteral cannot give exactly yields none. A literal such as 1e400
  // passes this test, because its double is infinity and not an empty result.
  if (!matrixCellNumber(text)) return mpq_class(0);
  return decimalLiteral(text.trimmed().toStdString());
}

// The exact determinant of a square grid of 1 to 3 rows, when every cell is exact.
std::optional<mpq_class> exactDeterminant(const MatrixGrid& cells) {
  const int n = static_cast<int>(cells.size());
  if (n < 1 || n > 3) return std::nullopt;
  std::vector<std::vector<mpq_class>> m(static_cast<size_t>(n));
  for (int r = 0; r < n; ++r) {
    if (cells[static_cast<size_t>(r)].size() != n) return std::nullopt;
    for (int c = 0; c < n; ++c) {
      std::optional<mpq_class> cell = exactCellOrZero(cells[static_cast<size_t>(r)][c]);
      if (!cell) return std::nullopt;
      m[static_cast<size_t>(r)].push_back(std::move(*cell));
    }
  }
  if (n == 1) {
    // exactCellOrZero has already turned a non-number into 0, so the single cell is tested again
    // to give no determinant, as builderDeterminant does.
    if (!matrixCellNumber(cells[0][0])) return std::nullopt;
    return m[0][0];
  }
  // GMP's operators return unevaluated expressions; building an mpq_class computes the value
  // before it goes into the optional.
  if (n == 2) return mpq_class(m[0][0] * m[1][1] - m[0][1] * m[1][0]);
  return mpq_class(m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
                   m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
                   m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]));
}

QString exactBuilderNumberText(const mpq_class& value) {
  // The limit of 1e21 is passed as text because it does not fit a 64-bit integer. Below it, a
  // denominator of 1 marks a whole value, since GMP keeps results in lowest terms: 6/2 is held as
  // 3/1 and gets no decimals, 5/2 gets two.
  if (abs(value) >= mpq_class(mpz_class("1000000000000000000000")))
    return QStringLiteral("\u2248 ") + exactExponentDecimals(value, 15);
  return exactFixedDecimals(value, value.get_den() == 1 ? 0 : 2);
}

}  // namespace

std::optional<QString> builderExactDeterminantText(const MatrixGrid& cells) {
  const std::optional<mpq_class> det = exactDeterminant(cells);
  if (!det) return std::nullopt;
  return exactBuilderNumberText(*det);
}

std::optional<QString> builderExactTraceText(const MatrixGrid& cells) {
  const int n = static_cast<int>(cells.size());
  if (n < 1) return std::nullopt;
  mpq_class sum;
  for (int i = 0; i < n; ++i) {
    if (cells[static_cast<size_t>(i)].size() != n) return std::nullopt;
    const QString& cell = cells[static_cast<size_t>(i)][i];
    // Unlike the determinant, a diagonal cell that is no number ends the trace instead of counting
    // as 0. The sum starts at 0, the default of mpq_class, and stays exact: 0.1 and 0.2 add up to
    // 3/10.
    if (!matrixCellNumber(cell)) return std::nullopt;
    const std::optional<mpq_class> value = decimalLiteral(cell.trimmed().toStdString());
    if (!value) return std::nullopt;
    sum += *value;
  }
  return exactBuilderNumberText(sum);
}

bool builderDeterminantIsSingular(const MatrixGrid& cells) {
  // The exact value decides whenever there is one, so rounding in double cannot tip the result.
  // Both paths use the same strict limit: 5e-10 counts as singular, 1e-9 does not. A grid without
  // a determinant is not singular.
  if (const std::optional<mpq_class> det = exactDeterminant(cells))
    return abs(*det) < mpq_class(1, 1000000000);
  const std::optional<double> det = builderDeterminant(cells);
  return det && std::abs(*det) < 1e-9;  // a NaN determinant is not singular
}

QString builderSheetText(const QString& name, const MatrixGrid& cells) {
  const QString matrix = u'[' + joinedRows(cells, QStringLiteral(", "), QStringLiteral("; ")) + u']';
  const QString trimmed = name.trimmed();
  return trimmed.isEmpty() ? matrix : trimmed + QStringLiteral(" = ") + matrix;
}

// Cells go in as typed apart from trimming and the 0 for blanks; unlike gridLatex, no separators
// or marks are rewritten.
QString builderLatex(const MatrixGrid& cells) {
  return QStringLiteral("\\begin{bmatrix}") +
         joinedRows(cells, QStringLiteral(" & "), QStringLiteral(" \\\\ ")) +
         QStringLiteral("\\end{bmatrix}");
}

}  // namespace kiv
