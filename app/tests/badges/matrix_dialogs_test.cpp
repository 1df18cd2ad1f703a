/*
 * Covers the path from a result's text to a grid, its shape label and its copied forms, and the
 * builder's path from typed cells to sheet text, determinant and trace. The helpers are tested
 * directly, then through the two dialogs and the clipboard, and once through a press on a result
 * pill. Many builder tests make the dialog on the stack without showing it, and those that need
 * focus or visibility show it first. A new builder starts as a 2 by 2 identity named A, which
 * later expectations build on.
 */
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QTest>

#include "kiv/app/core/theme/app_tokens.h"
#include "kiv/app/core/theme/app_typography.h"
#include "kiv/app/features/editor/results/result_pill_painter.h"
#include "kiv/app/features/matrix/matrix_builder_dialog.h"
#include "kiv/app/features/matrix/matrix_inspector_dialog.h"
#include "kiv/app/features/matrix/matrix_texts.h"
#include "support/test_main.h"

using namespace kiv;

// The matrix inspector's reading of result texts and the matrix builder's grid, numbers and texts.
class MatrixDialogsTest : public QObject {
  Q_OBJECT

 private slots:
  void resultTextsBecomeGridsAndShapes_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shape");
    QTest::addColumn<QString>("csv");
    QTest::newRow("row") << "[1, 2, 3]"
                         << "1 × 3 Row Vector"
                         << "1,2,3";
    QTest::newRow("column") << "[1; 2; 3]"
                            << "3 × 1 Column Vector"
                            << "1\n2\n3";
    // A single cell counts as a row vector, although it is also square.
    QTest::newRow("single") << "[5]"
                            << "1 × 1 Row Vector"
                            << "5";
    QTest::newRow("wide") << "[1, 2, 3; 4, 5, 6]"
                          << "2 × 3 Matrix"
                          << "1,2,3\n4,5,6";
    QTest::newRow("nested") << "[[1, 2], [3, 4]]"
                            << "2 × 2 Square Matrix"
                            << "1,2\n3,4";
    // The longest row decides the number of columns, hence 2 × 2. The CSV keeps the short row as
    // it is and does not pad it.
    QTest::newRow("ragged") << "[1, 2; 3]"
                            << "2 × 2 Square Matrix"
                            << "1,2\n3";
    QTest::newRow("blanks around") << "  [1, 2; 3, 4]  "
                                   << "2 × 2 Square Matrix"
                                   << "1,2\n3,4";
    // Text without brackets is not split at all and becomes the only cell.
    QTest::newRow("not bracketed") << "x + 1"
                                   << "1 × 1 Row Vector"
                                   << "x + 1";
    QTest::newRow("empty") << "[]"
                           << "0 × 0 Matrix"
                           << "";
    // A comma directly between digits groups them, while a comma followed by a blank separates
    // cells. "1,000, 2,000" is therefore two cells, and the copy drops the grouping.
    QTest::newRow("grouped numbers") << "[1,000, 2,000; 3,000, -4,000,000]"
                                     << "2 × 2 Square Matrix"
                                     << "1000,2000\n3000,-4000000";
    // 9007199254740993 is 2^53 + 1, which a double cannot hold. The last digit survives only
    // because the cell stays text and is never converted to a number.
    QTest::newRow("past 2^53") << "[9,007,199,254,740,993, 1]"
                               << "1 × 2 Row Vector"
                               << "9007199254740993,1";
    QTest::newRow("nested grouped") << "[[1,000, 2], [3, 4,000.5]]"
                                    << "2 × 2 Square Matrix"
                                    << "1000,2\n3,4000.5";
    // Between letters a bare comma does separate, so "a,b" gives two cells. The quoted cell
    // follows the CSV rule: it is wrapped in quotes and its own quotes are doubled.
    QTest::newRow("comma beside a letter") << "[a,b, \"x\"]"
                                           << "1 × 3 Row Vector"
                                           << "a,b,\"\"\"x\"\"\"";
  }
  void resultTextsBecomeGridsAndShapes() {
    QFETCH(QString, text);
    QFETCH(QString, shape);
    QFETCH(QString, csv);
    const MatrixGrid grid = parseMatrixGrid(text);
    QCOMPARE(matrixShapeLabel(grid), shape);
    QCOMPARE(gridCsv(grid), csv);
  }

  // Each copy reads back as the numbers shown, whatever separators showed them: NumPy and CSV in a
  // program's syntax, LaTeX with its own grouping.
  void copiesReadBackAsTheNumbersShown_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("thousands");
    QTest::addColumn<QString>("decimal");
    QTest::addColumn<QString>("numpy");
    QTest::addColumn<QString>("csv");
    QTest::addColumn<QString>("latex");
    // LaTeX gets the grouping comma in braces, since a bare comma in math mode is followed by a
    // gap.
    QTest::newRow("grouped") << "[1,000, 2,000; 3,000, 4,000]"
                             << ","
                             << "."
                             << "np.array([[1000, 2000], [3000, 4000]])"
                             << "1000,2000\n3000,4000"
                             << "\\begin{bmatrix}1{,}000 & 2{,}000 \\\\ 3{,}000 & 4{,}000\\end{bmatrix}";
    QTest::newRow("grouped with fractions")
        << "[1.5, 2,000.25; -3,000, 4]"
        << ","
        << "."
        << "np.array([[1.5, 2000.25], [-3000, 4]])"
        << "1.5,2000.25\n-3000,4"
        << "\\begin{bmatrix}1.5 & 2{,}000.25 \\\\ -3{,}000 & 4\\end{bmatrix}";
    // The ≈ sign is no part of the number. NumPy and CSV drop it, and LaTeX writes \approx in its
    // place.
    QTest::newRow("past 2^53, marked")
        << "[≈ 9,007,199,254,740,992, 2; 3, 4]"
        << ","
        << "."
        << "np.array([[9007199254740992, 2], [3, 4]])"
        << "9007199254740992,2\n3,4"
        << "\\begin{bmatrix}\\approx 9{,}007{,}199{,}254{,}740{,}992 & 2 \\\\ 3 & "
           "4\\end{bmatrix}";
    // Here the comma is the decimal sign and the point groups. "1,5, 2.000,25" splits at the comma
    // with a blank after it, and the copies for programs turn 2.000,25 into 2000.25.
    QTest::newRow("decimal comma") << "[1,5, 2.000,25; -3.000, 4]"
                                   << "."
                                   << ","
                                   << "np.array([[1.5, 2000.25], [-3000, 4]])"
                                   << "1.5,2000.25\n-3000,4"
                                   << "\\begin{bmatrix}1{,}5 & 2.000{,}25 \\\\ -3.000 & 4\\end{bmatrix}";
    // With no grouping sign at all, the comma between digits can only be the decimal sign.
    QTest::newRow("decimal comma, no groups") << "[1,5, 2,25]"
                                              << ""
                                              << ","
                                              << "np.array([[1.5, 2.25]])"
                                              << "1.5,2.25"
                                              << "\\begin{bmatrix}1{,}5 & 2{,}25\\end{bmatrix}";
    QTest::newRow("space groups") << "[1 000.5, ≈0.333333]"
                                  << " "
                                  << "."
                                  << "np.array([[1000.5, 0.333333]])"
                                  << "1000.5,0.333333"
                                  << "\\begin{bmatrix}1\\,000.5 & \\approx 0.333333\\end{bmatrix}";
    // An underscore would start a subscript in LaTeX, so these groups get a thin space, like the
    // groups made with blanks above.
    QTest::newRow("underscore groups") << "[1_000, 2]"
                                       << "_"
                                       << "."
                                       << "np.array([[1000, 2]])"
                                       << "1000,2"
                                       << "\\begin{bmatrix}1\\,000 & 2\\end{bmatrix}";
  }
  void copiesReadBackAsTheNumbersShown() {
    QFETCH(QString, text);
    QFETCH(QString, thousands);
    QFETCH(QString, decimal);
    QFETCH(QString, numpy);
    QFETCH(QString, csv);
    QFETCH(QString, latex);
    // The text is split without knowledge of the separators. They matter only when a form is
    // written, so the same grid serves all three.
    const MatrixGrid grid = parseMatrixGrid(text);
    const ShownSeparators shown{thousands, decimal};
    QCOMPARE(gridNumpy(grid, shown), numpy);
    QCOMPARE(gridCsv(grid, shown), csv);
    QCOMPARE(gridLatex(grid, shown), latex);

    QWidget window;
    window.show();
    // Repeats one copy through the dialog, which has to pass the separators on to the writer.
    ExpandedMatrixDialog* dialog = ExpandedMatrixDialog::show(&window, QStringLiteral("m"), text, shown);
    dialog->copyNumpy();
    QCOMPARE(QApplication::clipboard()->text(), numpy);
    dialog->close();
  }

  void theInspectorCopiesFourForms() {
    const MatrixGrid grid = parseMatrixGrid(QStringLiteral("[1, 2; 3, 4]"));
    QCOMPARE(gridNumpy(grid), QStringLiteral("np.array([[1, 2], [3, 4]])"));
    QCOMPARE(gridLatex(grid), QStringLiteral("\\begin{bmatrix}1 & 2 \\\\ 3 & 4\\end{bmatrix}"));
    // A grid without rows has a form of its own in both writers and does not become an empty
    // bmatrix.
    QCOMPARE(gridLatex({}), QStringLiteral("[]"));
    QCOMPARE(gridNumpy({}), QStringLiteral("np.array([])"));
    QWidget window;
    window.show();
    // Both texts carry stray blanks on purpose. The caption trims the source, while copyKiv below
    // hands out the result exactly as given, with its trailing blank.
    ExpandedMatrixDialog* dialog = ExpandedMatrixDialog::show(&window, QStringLiteral(" m = [1,2;3,4] "),
                                                              QStringLiteral("[1, 2; 3, 4] "));
    QCOMPARE(dialog->caption(), QStringLiteral("m = [1,2;3,4] • 2 × 2 Square Matrix"));
    dialog->copyKiv();
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("[1, 2; 3, 4] "));
    dialog->copyCsv();
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("1,2\n3,4"));
    dialog->close();
    // Without a source the caption is only the shape, with no bullet in front.
    QCOMPARE(ExpandedMatrixDialog(QString(), QStringLiteral("[1;2]")).caption(),
             QStringLiteral("2 × 1 Column Vector"));
  }

  void aMatrixResultOpensTheInspectorFromItsPill() {
    QWidget window;
    window.show();
    SplitRow row;
    row.result = QStringLiteral("[1, 2; 3, 4]");
    row.source = QStringLiteral("m * 1");
    row.rowHeight = 24;
    const ResultPillLayout layout =
        layoutResultPill(row, true, QRectF(0, 0, 400, 24), 1.0,
                         resultPillStyle(AppTokens::current(), AppTypography::current(), 14.5));
    // A double click on the pill's box opens the inspector for a matrix, and a single press on its
    // first icon is handled as well. The plain number 42 at the end leaves the double click
    // unhandled.
    QVERIFY(pressResultPill(&window, layout, row, layout.box.center(), PillPress::doubleClick, {}));
    auto* dialog = window.findChild<ExpandedMatrixDialog*>();
    QVERIFY(dialog);
    QCOMPARE(dialog->caption(), QStringLiteral("m * 1 • 2 × 2 Square Matrix"));
    dialog->close();
    QVERIFY(pressResultPill(&window, layout, row, layout.icons[0].rect.center(), PillPress::primary, {}));
    SplitRow plain = row;
    plain.result = QStringLiteral("42");
    const ResultPillLayout number =
        layoutResultPill(plain, true, QRectF(0, 0, 400, 24), 1.0,
                         resultPillStyle(AppTokens::current(), AppTypography::current(), 14.5));
    QVERIFY(!pressResultPill(&window, number, plain, number.box.center(), PillPress::doubleClick, {}));
  }

  void cellNumbersAndFormatting() {
    // Blanks around the number are ignored and a leading point is accepted. An exponent sign
    // without digits, as in "1e", makes the whole text no number.
    QCOMPARE(matrixCellNumber(QStringLiteral(" -2.5e3 ")), std::optional<double>(-2500));
    QCOMPARE(matrixCellNumber(QStringLiteral(".5")), std::optional<double>(0.5));
    QVERIFY(std::isinf(*matrixCellNumber(QStringLiteral("-Infinity"))));
    QVERIFY(!matrixCellNumber(QStringLiteral("x")));
    QVERIFY(!matrixCellNumber(QStringLiteral("")));
    QVERIFY(!matrixCellNumber(QStringLiteral("1e")));
    // Whole numbers are written without decimals and others with two. From 1e21 the exponent form
    // takes over.
    QCOMPARE(builderNumberText(5), QStringLiteral("5"));
    QCOMPARE(builderNumberText(-12), QStringLiteral("-12"));
    QCOMPARE(builderNumberText(0.5), QStringLiteral("0.50"));
    QCOMPARE(builderNumberText(1e21), QStringLiteral("1e+21"));
    QCOMPARE(builderNumberText(-INFINITY), QStringLiteral("-Infinity"));
  }

  // The determinant and trace of cells that are decimal literals are exact: doubles lose the
  // digits of a product past 2^53.
  void theBuilderComputesExactly_data() {
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QString>("det");
    QTest::addColumn<QString>("trace");
    // The result is 123456789² − 987654321², about −9.6e17 and so roughly a hundred times past
    // 2^53. Computed in doubles, its last digits would be lost.
    QTest::newRow("products past 2^53")
        << QStringList{"123456789, 987654321", "987654321, 123456789"} << "det = -960219479039780520"
        << "tr = 246913578";
    // 0.1 · 0.4 − 0.2 · 0.3 = 0.04 − 0.06, which is exactly −0.02 only in decimal arithmetic.
    QTest::newRow("decimals") << QStringList{"0.1, 0.2", "0.3, 0.4"} << "det = -0.02"
                              << "tr = 0.50";
    QTest::newRow("three by three") << QStringList{"999999, 1, 2", "3, 999999, 5", "6, 7, 999999"}
                                    << "det = 999996999953000121"
                                    << "tr = 2999997";
    // 1000 · (−0.01) − 0.25 · 4 = −10 − 1, and the trace is 1000 − 0.01.
    QTest::newRow("exponents") << QStringList{"1e3, 2.5e-1", "4, -1e-2"} << "det = -11"
                               << "tr = 999.99";
    // The determinant reads x as 0, giving 0 · 4 − 2 · 3 = −6. The trace is left empty because a
    // cell on the diagonal is no number.
    QTest::newRow("a word counts as 0") << QStringList{"x, 2", "3, 4"} << "det = -6"
                                        << "";
    // The determinant of 1e40 is too long to write out and gets the ≈ sign with 16 digits and an
    // exponent. The trace of 2e20 is below 10^21 and is written in full.
    QTest::newRow("past 10^21") << QStringList{"1e20, 0", "0, 1e20"} << "det = \u2248 1.000000000000000e+40"
                                << "tr = 200000000000000000000";
    // Infinity is no decimal literal, so exact arithmetic is not possible and the result of the
    // doubles stands.
    QTest::newRow("an infinity keeps the double") << QStringList{"Infinity, 0", "0, 1"} << "det = Infinity"
                                                  << "tr = Infinity";
  }
  void theBuilderComputesExactly() {
    QFETCH(QStringList, rows);
    QFETCH(QString, det);
    QFETCH(QString, trace);
    MatrixBuilderDialog dialog({}, {});
    const qsizetype n = rows.size();
    // The grid must have its final size before the texts are set, since only then do all the cells
    // exist.
    dialog.resizeGrid(static_cast<int>(n), static_cast<int>(n));
    for (qsizetype r = 0; r < n; ++r) {
      const QStringList cells = rows[r].split(QStringLiteral(", "));
      for (qsizetype c = 0; c < n; ++c)
        dialog.cell(static_cast<int>(r), static_cast<int>(c)).setText(cells[c]);
    }
    QCOMPARE(dialog.determinantText(), det);
    QCOMPARE(dialog.traceText(), trace);
  }

  void theBuilderOpensOnANamedIdentity() {
    MatrixBuilderDialog dialog({}, {});
    QCOMPARE(dialog.sheetText(), QStringLiteral("A = [1, 0; 0, 1]"));
    QCOMPARE(dialog.infoBadgeText(), QStringLiteral("2 × 2 Matrix"));
    QCOMPARE(dialog.determinantText(), QStringLiteral("det = 1"));
    QCOMPARE(dialog.traceText(), QStringLiteral("tr = 2"));
    // The opening identity counts as the user's own matrix and not as a chosen preset.
    QCOMPARE(dialog.preset(), MatrixPreset::custom);
    QCOMPARE(dialog.latexText(), QStringLiteral("\\begin{bmatrix}1 & 0 \\\\ 0 & 1\\end{bmatrix}"));
  }

  void anEmptyNameOrCellStillWritesAMatrix() {
    QString title;
    QString content;
    // The first callback takes the title and content of a new page. The second one, unused here,
    // takes the text to insert.
    MatrixBuilderDialog dialog([&](const QString& t, const QString& c) { title = t, content = c; }, {});
    dialog.nameField().setText(QString());
    dialog.cell(0, 0).setText(QString());
    // An empty name drops the "A = " in front, and an empty cell is written as 0 so that the text
    // stays a valid matrix. The determinant is then 0 · 1 − 0 · 0, and the trace is empty because
    // its first cell is no number.
    QCOMPARE(dialog.sheetText(), QStringLiteral("[0, 0; 0, 1]"));
    QCOMPARE(dialog.determinantText(), QStringLiteral("det = 0"));
    QVERIFY(dialog.determinantIsSingular());
    QVERIFY(dialog.traceText().isEmpty());
    dialog.newMatrixPage();
    // Without a name the page gets a general title. Its content ends with a line break, which the
    // dialog's result does not have.
    QCOMPARE(title, QStringLiteral("Matrix"));
    QCOMPARE(content, QStringLiteral("[0, 0; 0, 1]\n"));
    QCOMPARE(dialog.result(), std::optional<QString>(QStringLiteral("[0, 0; 0, 1]")));
  }

  void sizesDecideTheDeterminantAndTrace() {
    MatrixBuilderDialog dialog({}, {});
    // At 4 by 4 there is still a trace but no determinant. A grid that is not square, such as 3 by
    // 1, has neither.
    dialog.resizeGrid(4, 4);
    QVERIFY(dialog.determinantText().isEmpty());
    QCOMPARE(dialog.traceText(), QStringLiteral("tr = 4"));
    dialog.resizeGrid(3, 1);
    QVERIFY(dialog.determinantText().isEmpty());
    QVERIFY(dialog.traceText().isEmpty());
    dialog.resizeGrid(1, 1);
    dialog.cell(0, 0).setText(QStringLiteral("x"));
    // In a 1 by 1 grid a word gives no determinant, unlike the larger grids, where it counts as 0.
    QVERIFY(dialog.determinantText().isEmpty());
    dialog.cell(0, 0).setText(QStringLiteral("2.5"));
    QCOMPARE(dialog.determinantText(), QStringLiteral("det = 2.50"));
    QCOMPARE(dialog.traceText(), QStringLiteral("tr = 2.50"));
    // Rows stop at 8 and columns do not go below 1, so asking for 9 by 0 gives 8 by 1.
    dialog.resizeGrid(9, 0);  // clamped
    QCOMPARE(dialog.rows(), 8);
    QCOMPARE(dialog.columns(), 1);
  }

  void resizingKeepsOldCellsAndFillsNewOnes() {
    MatrixBuilderDialog dialog({}, {});
    dialog.resizeGrid(2, 3);
    dialog.applyPreset(MatrixPreset::sequential);
    QCOMPARE(dialog.sheetText(), QStringLiteral("A = [1, 2, 3; 4, 5, 6]"));
    dialog.resizeGrid(3, 3);
    // The new row is filled from the identity and not from the sequential preset, hence 0, 0, 1
    // and not 7, 8, 9.
    QCOMPARE(dialog.sheetText(), QStringLiteral("A = [1, 2, 3; 4, 5, 6; 0, 0, 1]"));
    QCOMPARE(dialog.preset(), MatrixPreset::sequential);  // a resize keeps the preset
    MatrixBuilderDialog wide({}, {});
    wide.resizeGrid(3, 4);
    // The diagonal 1 is given to new cells only when the new grid is square. At 3 by 4 the third
    // row stays all zero.
    QCOMPARE(wide.sheetText(), QStringLiteral("A = [1, 0, 0, 0; 0, 1, 0, 0; 0, 0, 0, 0]"));
  }

  void presetsFillTheGridUntilTheUserTypes() {
    MatrixBuilderDialog dialog({}, {});
    dialog.resizeGrid(3, 3);
    dialog.applyPreset(MatrixPreset::diagonal);
    QCOMPARE(dialog.sheetText(), QStringLiteral("A = [2, 0, 0; 0, 4, 0; 0, 0, 6]"));
    // 2 · 4 · 6 = 48, the product of the diagonal.
    QCOMPARE(dialog.determinantText(), QStringLiteral("det = 48"));
    QCOMPARE(dialog.preset(), MatrixPreset::diagonal);
    dialog.applyPreset(MatrixPreset::randomFloat);
    for (int r = 0; r < 3; ++r) {
      for (int c = 0; c < 3; ++c) {
        const QString text = dialog.cell(r, c).text();
        // Random cells are written with exactly two decimals and one leading digit, 0 or 1, so
        // that 1.00 is allowed too.
        QVERIFY2(QRegularExpression(QStringLiteral("^[01]\\.\\d\\d$")).match(text).hasMatch(),
                 qPrintable(text));
      }
    }
    // Any change of a cell's text from outside switches to custom. Filling the grid from a preset
    // changes the texts too but must not do so, as the check for diagonal above shows.
    dialog.cell(1, 1).setText(QStringLiteral("7"));
    QCOMPARE(dialog.preset(), MatrixPreset::custom);
  }

  void aTinyDeterminantIsSingular() {
    MatrixBuilderDialog dialog({}, {});
    // The other cells still hold the identity, so the determinant equals this cell. 1e-10 counts
    // as singular, and 1e-9 already does not.
    dialog.cell(0, 0).setText(QStringLiteral("1e-10"));
    dialog.cell(1, 1).setText(QStringLiteral("1"));
    QVERIFY(dialog.determinantIsSingular());
    dialog.cell(0, 0).setText(QStringLiteral("1e-9"));
    QVERIFY(!dialog.determinantIsSingular());
  }

  void arrowKeysMoveBetweenCellsAtTheTextsEnds() {
    MatrixBuilderDialog dialog({}, {});
    // Qualified because the dialog's own static show, which takes a context and two callbacks,
    // hides the one from QWidget.
    dialog.QWidget::show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QLineEdit& first = dialog.cell(0, 0);
    first.setText(QStringLiteral("12"));
    first.setFocus();
    // The caret stands between the two digits, so the first Right only moves it to the end. The
    // second finds it there and moves on to the next cell.
    first.setCursorPosition(1);
    QTest::keyClick(&first, Qt::Key_Right);
    QVERIFY(first.hasFocus());
    QTest::keyClick(&first, Qt::Key_Right);
    QVERIFY(dialog.cell(0, 1).hasFocus());
    QTest::keyClick(&dialog.cell(0, 1), Qt::Key_End);
    QTest::keyClick(&dialog.cell(0, 1), Qt::Key_Right);  // the last column keeps the focus
    QVERIFY(dialog.cell(0, 1).hasFocus());
    QTest::keyClick(&dialog.cell(0, 1), Qt::Key_Down);
    // Down keeps the column and goes to the next row.
    QVERIFY(dialog.cell(1, 1).hasFocus());
  }

  void insertClosesFirstAndHandsOverTheText() {
    QString inserted;
    // The dialog lives on the stack, so closing it must only hide it, and it can still be asked
    // for its visibility after the insert.
    MatrixBuilderDialog dialog({}, [&](const QString& text) { inserted = text; });
    dialog.QWidget::show();
    dialog.insertMatrix();
    QCOMPARE(inserted, QStringLiteral("A = [1, 0; 0, 1]"));
    QVERIFY(!dialog.isVisible());
  }
};

KIV_TEST_MAIN(MatrixDialogsTest)
#include "matrix_dialogs_test.moc"
