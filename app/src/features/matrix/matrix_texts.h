#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace kiv {

// A grid of cell texts, row by row; rows may differ in length.
using MatrixGrid = std::vector<QStringList>;

// ---- Reading a matrix result (the inspector) --------------------------------------------------

// The rows of a matrix text: "[1, 2; 3, 4]" and "[[1, 2], [3, 4]]" alike; a text that is not
// bracketed is one cell; "[]" has no rows. Splitting is textual, at every ";" and every "," but
// one between two digits, which belongs to a number ("[1,000, 2,000]").
MatrixGrid parseMatrixGrid(const QString& matrixText);
// "1 × 3 Row Vector", "3 × 1 Column Vector", "2 × 2 Square Matrix", "2 × 3 Matrix".
QString matrixShapeLabel(const MatrixGrid& grid);
// The same from the row count and the first row's cells.
QString matrixShapeLabel(qsizetype rows, qsizetype columns);

// The separators the numbers of a matrix text were shown with.
struct ShownSeparators {
  QString thousands = QStringLiteral(",");
  QString decimal = QStringLiteral(".");
};

// Each copy is written in its own syntax, so that it reads back as the numbers shown: NumPy and CSV
// without group separators or the approximation mark and with "." as the decimal point; LaTeX with
// "{,}" for a comma inside a number, a thin space for a space or "_" group and "\approx" for the mark.
QString gridLatex(const MatrixGrid& grid, const ShownSeparators& shown = {});
QString gridNumpy(const MatrixGrid& grid, const ShownSeparators& shown = {});
// Cells that still hold a comma or a quote are quoted.
QString gridCsv(const MatrixGrid& grid, const ShownSeparators& shown = {});

// ---- Writing a matrix (the builder) -----------------------------------------------------------

// A cell's number when its trimmed text is a decimal literal (sign, digits, fraction, exponent),
// or NaN or Infinity with an optional sign.
std::optional<double> matrixCellNumber(const QString& text);
// The determinant of a 1 × 1, 2 × 2 or 3 × 3 grid (non-numbers count as 0 except in 1 × 1).
std::optional<double> builderDeterminant(const MatrixGrid& cells);
// The sum of the diagonal of a square grid; none when a diagonal cell is not a number.
std::optional<double> builderTrace(const MatrixGrid& cells);
// Whole values without decimals, others with two; 1e21 and more in exponent form.
QString builderNumberText(double value);
// The determinant and the trace written from their exact values when every cell they read is a
// decimal literal (a cell that is no number counts as 0, as above): whole values with all their
// digits and others with two decimals below 1e21, and from there "≈" and sixteen digits. None
// where the double forms above stand (a cell of NaN or Infinity, a grid of no determinant).
std::optional<QString> builderExactDeterminantText(const MatrixGrid& cells);
std::optional<QString> builderExactTraceText(const MatrixGrid& cells);
// Whether the determinant is (next to) zero: of the exact value where there is one.
bool builderDeterminantIsSingular(const MatrixGrid& cells);
// "A = [1, 0; 0, 1]", or the matrix alone without a name; empty cells are written 0.
QString builderSheetText(const QString& name, const MatrixGrid& cells);
QString builderLatex(const MatrixGrid& cells);

}  // namespace kiv
