#include <QAbstractTextDocumentLayout>
#include <QFontDatabase>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextFrameFormat>
#include <QTextLayout>
#include <QTextLine>
#include <QTextOption>

#include "kiv/app/core/text/syntax_highlight_controller.h"
#include "kiv/app/core/theme/app_tokens.h"
#include "kiv/app/core/theme/theme_controller.h"
#include "kiv/app/features/editor/results/row_geometry.h"
#include "kiv/app/features/editor/views/editor_text_field.h"
#include "kiv/app/features/editor/views/row_document_layout.h"
#include "support/test_main.h"

using namespace kiv;

namespace {

constexpr double kFontSize = 14.5;

double gridRowHeight() {
  return layoutLineHeight(AppTokens::current().computeLineHeight(kFontSize));
}

QFont fieldFont() {
  return AppTokens::current().editorCode(kFontSize).font();
}

// A document set up as the editor field sets up its own: the editor font, no margin, left to
// right, and the field's word wrapping.
void prepareLike(QTextDocument& document, const QString& text, bool wrap, const QFont& font = fieldFont()) {
  document.setDocumentMargin(0);
  document.setDefaultFont(font);
  QTextOption option = document.defaultTextOption();
  option.setTextDirection(Qt::LeftToRight);
  option.setWrapMode(wrap ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
  document.setDefaultTextOption(option);
  document.setPlainText(text);
}

// The rich-text layout with every block at a fixed line height and the field's insets on the root
// frame: how the field placed its lines before it had a layout of its own.
void layOutAsRichText(QTextDocument& document, double width) {
  QTextFrameFormat frame = document.rootFrame()->frameFormat();
  frame.setTopMargin(RowGrid::kTopInset);
  frame.setBottomMargin(RowGrid::kEditorBottomSpace);
  frame.setLeftMargin(EditorTextField::kSideInset);
  frame.setRightMargin(EditorTextField::kSideInset);
  document.rootFrame()->setFrameFormat(frame);
  QTextBlockFormat fixed;
  fixed.setLineHeight(gridRowHeight(), QTextBlockFormat::FixedHeight);
  QTextCursor cursor(&document);
  cursor.select(QTextCursor::Document);
  cursor.mergeBlockFormat(fixed);
  document.setPageSize(QSizeF(width, -1));
}

RowDocumentLayout* layOutInRows(QTextDocument& document, double width) {
  auto* layout = new RowDocumentLayout(&document);
  layout->setLineHeight(gridRowHeight());
  document.setDocumentLayout(layout);
  document.setPageSize(QSizeF(width, -1));
  return layout;
}

QString plainSheetOf(int lines) {
  QStringList text;
  for (int i = 0; i < lines; ++i) text << QStringLiteral("%1 + 2").arg(i);
  return text.join(QLatin1Char('\n'));
}

}  // namespace

class RowDocumentLayoutTest : public QObject {
  Q_OBJECT

 private slots:
  // Lines, blocks, carets and hits land where the rich-text layout with fixed line heights put
  // them, wrapped or not.
  void placesTextAsFixedHeightBlocks_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("wrap");
    QTest::addColumn<double>("width");
    QTest::addColumn<bool>("fixedPitch");
    const QString sheet = QStringLiteral(
        "price = 120 USD\n\nrent = 1 200 € / month\n// a comment\n%1 + 1\nx = 3\n"
        "tax = 20% of price\n\u00e9t\u00e9 = 2 km \u00d7 3\nend");
    const QString longLine =
        QString(40, QLatin1Char('w')) + QStringLiteral(" + ") + QString(90, QLatin1Char('9'));
    QTest::newRow("short lines, wrapping") << sheet.arg(QStringLiteral("1")) << true << 600.0 << false;
    QTest::newRow("a long line wraps") << sheet.arg(longLine) << true << 420.0 << false;
    QTest::newRow("a word wider than the line")
        << sheet.arg(QString(200, QLatin1Char('7'))) << true << 300.0 << false;
    // Rows inside a word far longer than any row are broken anywhere at once.
    QTest::newRow("a word of thousands of characters")
        << sheet.arg(QStringLiteral("1+").repeated(1600) + QStringLiteral(" then words ") +
                     QString(2100, QLatin1Char('x')))
        << true << 300.0 << false;
    QTest::newRow("no wrapping") << sheet.arg(longLine) << false << 0.0 << false;
    QTest::newRow("no wrapping, lines of one length")
        << plainSheetOf(300) + QStringLiteral("\n(9 + 9) / 2") << false << 0.0 << true;
    QTest::newRow("empty") << QString() << true << 500.0 << false;
  }
  void placesTextAsFixedHeightBlocks() {
    QFETCH(QString, text);
    QFETCH(bool, wrap);
    QFETCH(double, width);
    QFETCH(bool, fixedPitch);
    const QFont font = fixedPitch ? QFontDatabase::systemFont(QFontDatabase::FixedFont) : fieldFont();
    QTextDocument rich;
    prepareLike(rich, text, wrap, font);
    layOutAsRichText(rich, width);
    QTextDocument rows;
    prepareLike(rows, text, wrap, font);
    layOutInRows(rows, width);

    QCOMPARE(rows.blockCount(), rich.blockCount());
    QCOMPARE(rows.documentLayout()->documentSize(), rich.documentLayout()->documentSize());
    for (int i = 0; i < rows.blockCount(); ++i) {
      const QTextBlock a = rows.findBlockByNumber(i);
      const QTextBlock b = rich.findBlockByNumber(i);
      QCOMPARE(rows.documentLayout()->blockBoundingRect(a), rich.documentLayout()->blockBoundingRect(b));
      QCOMPARE(a.layout()->lineCount(), b.layout()->lineCount());
      QCOMPARE(a.layout()->position(), b.layout()->position());
      for (int l = 0; l < a.layout()->lineCount(); ++l) {
        QCOMPARE(a.layout()->lineAt(l).position(), b.layout()->lineAt(l).position());
        QCOMPARE(a.layout()->lineAt(l).textStart(), b.layout()->lineAt(l).textStart());
        QCOMPARE(a.layout()->lineAt(l).height(), b.layout()->lineAt(l).height());
      }
    }
    const QSizeF size = rich.documentLayout()->documentSize();
    for (double y = -4; y < size.height() + 8; y += 3) {
      for (double x = -4; x < std::max(size.width(), width) + 8; x += 11) {
        const QPointF point(x, y);
        QCOMPARE(rows.documentLayout()->hitTest(point, Qt::FuzzyHit),
                 rich.documentLayout()->hitTest(point, Qt::FuzzyHit));
        QCOMPARE(rows.documentLayout()->hitTest(point, Qt::ExactHit),
                 rich.documentLayout()->hitTest(point, Qt::ExactHit));
      }
    }
  }

  // Block n starts n rows below the top inset while nothing wraps; a wrapped block takes as many
  // rows as it has visual lines, and the blocks below move down by them.
  void blocksStartOnTheRowGrid() {
    QTextDocument document;
    prepareLike(document, plainSheetOf(50), true);
    RowDocumentLayout* layout = layOutInRows(document, 400);
    const double h = gridRowHeight();
    for (int i : {0, 1, 7, 49})
      QCOMPARE(layout->blockBoundingRect(document.findBlockByNumber(i)).top(), RowGrid::kTopInset + i * h);

    QTextCursor cursor(document.findBlockByNumber(5));
    cursor.movePosition(QTextCursor::EndOfBlock);
    cursor.insertText(QStringLiteral(" + ") + QStringLiteral("12345 ").repeated(30));
    const int wrapped = document.findBlockByNumber(5).layout()->lineCount();
    QVERIFY(wrapped > 2);
    QCOMPARE(document.findBlockByNumber(5).lineCount(), wrapped);
    QCOMPARE(layout->blockBoundingRect(document.findBlockByNumber(6)).top(),
             RowGrid::kTopInset + (5 + wrapped) * h);
    QCOMPARE(layout->blockBoundingRect(document.findBlockByNumber(49)).top(),
             RowGrid::kTopInset + (48 + wrapped) * h);
    QCOMPARE(layout->documentSize().height(),
             RowGrid::kTopInset + (49 + wrapped) * h + RowGrid::kEditorBottomSpace);
    // Each visual line of the wrapped block is one row.
    const QTextLayout* lines = document.findBlockByNumber(5).layout();
    for (int l = 1; l < wrapped; ++l) QCOMPARE(lines->lineAt(l).y() - lines->lineAt(l - 1).y(), h);
  }

  // A point on a line gives the caret position under it; the gap above the first line gives the
  // start, and a point below the text the end.
  void hitTestingFindsTheLineUnderThePoint() {
    QTextDocument document;
    prepareLike(document, plainSheetOf(1000), true);
    RowDocumentLayout* layout = layOutInRows(document, 500);
    const double h = gridRowHeight();
    const QTextBlock block = document.findBlockByNumber(700);
    const double middle = RowGrid::kTopInset + 700.5 * h;
    QCOMPARE(layout->hitTest(QPointF(0, middle), Qt::FuzzyHit), block.position());
    QCOMPARE(layout->hitTest(QPointF(2000, middle), Qt::FuzzyHit), block.position() + block.length() - 1);
    const QTextLine line = block.layout()->lineAt(0);
    const double afterTwo = EditorTextField::kSideInset + line.cursorToX(2);
    QCOMPARE(layout->hitTest(QPointF(afterTwo, middle), Qt::FuzzyHit), block.position() + 2);
    QCOMPARE(layout->hitTest(QPointF(40, 0), Qt::FuzzyHit), 0);
    QCOMPARE(layout->hitTest(QPointF(40, layout->documentSize().height()), Qt::FuzzyHit),
             document.characterCount() - 1);
  }

  // A sheet of a hundred thousand lines loads into the field without laying out its lines, and a
  // keystroke lays out only the line it changed: the lines far below keep no layout and their row.
  void aKeystrokeLaysOutOnlyTheEditedLine() {
    const int lines = 100000;
    QTextDocument document;
    document.setPlainText(plainSheetOf(lines));
    EditorTextField field(EditorPaneKind::main);
    field.resize(800, 600);
    field.setMetrics(kFontSize, gridRowHeight());
    field.showDocument(&document);
    field.show();
    QVERIFY(QTest::qWaitForWindowExposed(&field));
    auto* layout = qobject_cast<RowDocumentLayout*>(document.documentLayout());
    QVERIFY(layout);
    // The opening's pass over the lines goes on between turns of the event loop.
    QTRY_VERIFY(!layout->countingRows());
    const double h = gridRowHeight();
    const QTextBlock far = document.findBlockByNumber(90000);
    QCOMPARE(far.layout()->lineCount(), 0);
    QCOMPARE(layout->blockTop(far), RowGrid::kTopInset + 90000 * h);
    QCOMPARE(static_cast<int>(field.visualLineCounts().size()), lines);
    QVERIFY(layout->takeLayoutCount() < 200);

    QTextCursor cursor(document.findBlockByNumber(3));
    cursor.movePosition(QTextCursor::EndOfBlock);
    field.setTextCursor(cursor);
    QTest::keyClick(&field, Qt::Key_7);
    QTest::keyClick(&field, Qt::Key_Return);
    QCoreApplication::processEvents();
    // The line typed in and the new line below it; the lines in view keep their layouts.
    QVERIFY(layout->takeLayoutCount() <= 4);
    QCOMPARE(document.findBlockByNumber(3).text(), QStringLiteral("3 + 27"));
    QCOMPARE(far.layout()->lineCount(), 0);
    QCOMPARE(far.blockNumber(), 90001);
    QCOMPARE(layout->blockTop(far), RowGrid::kTopInset + 90001 * h);
    QCOMPARE(static_cast<int>(field.visualLineCounts().size()), lines + 1);
    QCOMPARE(field.textCursor().blockNumber(), 4);
    QCOMPARE(layout->blockTop(field.textCursor().block()), RowGrid::kTopInset + 4 * h);
  }

  // A long sheet's lines are counted a few milliseconds at a time once the field shows it, so that
  // keys typed meanwhile are taken in between. Edits made before the count is through (lines taken
  // away near the top, which moves every line below; a line typed too wide for one row far down)
  // leave each line with the rows a count of the edited sheet from scratch gives it.
  void rowsCountedBetweenKeysFollowTheEditsMadeMeanwhile() {
    QStringList text;
    for (int i = 0; i < 40000; ++i)
      text << (i % 50 == 25 ? QStringLiteral("%1 + ").arg(i) + QStringLiteral("12345 + ").repeated(30)
                            : QStringLiteral("%1 + 2").arg(i));
    // Shows the document in the field and answers its layout, the count of its rows begun.
    const auto shownIn = [](EditorTextField& field, QTextDocument& document) {
      field.resize(800, 600);
      field.setMetrics(kFontSize, gridRowHeight());
      field.showDocument(&document);
      field.show();
      return qobject_cast<RowDocumentLayout*>(document.documentLayout());
    };
    QTextDocument document;
    document.setPlainText(text.join(QLatin1Char('\n')));
    EditorTextField field(EditorPaneKind::main);
    RowDocumentLayout* layout = shownIn(field, document);
    QVERIFY(layout);
    if (!layout->countingRows()) QSKIP("this machine counted the sheet's rows in one slice");
    QTextCursor top(&document);
    top.movePosition(QTextCursor::Down, QTextCursor::KeepAnchor, 30);
    top.removeSelectedText();
    QTextCursor far(document.findBlockByNumber(30000));
    far.movePosition(QTextCursor::EndOfBlock);
    far.insertText(QStringLiteral(" + 12345").repeated(40));
    QTRY_VERIFY(!layout->countingRows());

    QTextDocument fresh;
    fresh.setPlainText(document.toPlainText());
    EditorTextField counted(EditorPaneKind::main);
    RowDocumentLayout* freshLayout = shownIn(counted, fresh);
    QVERIFY(freshLayout);
    QTRY_VERIFY(!freshLayout->countingRows());
    QCOMPARE(document.blockCount(), fresh.blockCount());
    QVERIFY(document.lineCount() > document.blockCount() + 800);
    for (QTextBlock a = document.begin(), b = fresh.begin(); a.isValid(); a = a.next(), b = b.next()) {
      if (a.lineCount() != b.lineCount())
        QFAIL(qPrintable(QStringLiteral("line %1 takes %2 rows, counted from scratch %3")
                             .arg(a.blockNumber())
                             .arg(a.lineCount())
                             .arg(b.lineCount())));
    }
  }

  // A line of nine thousand characters (laid out whole) typed into at its end and in its middle:
  // its rows break where a fresh layout of the same text breaks them, the rows beside the field
  // follow, the caret stays on its row in view, and what the field draws is laid out.
  void aLineTypedIntoBreaksAsAFreshLayout() {
    QTextDocument document;
    document.setPlainText(QStringLiteral("word 1+2 ").repeated(1000));
    QVERIFY(document.firstBlock().length() < RowDocumentLayout::kLongBlock);
    EditorTextField field(EditorPaneKind::main);
    field.resize(800, 600);
    field.setMetrics(kFontSize, gridRowHeight());
    field.showDocument(&document);
    field.show();
    QVERIFY(QTest::qWaitForWindowExposed(&field));
    const auto rowStarts = [](const QTextLayout& layout) {
      QList<int> starts;
      for (int i = 0; i < layout.lineCount(); ++i) starts << layout.lineAt(i).textStart();
      return starts;
    };
    auto* layout = qobject_cast<RowDocumentLayout*>(document.documentLayout());
    QVERIFY(layout);
    // Coloured at its start as the window colours it, which gives the block its formats anew on
    // each key; then the suggestion list asks for the caret's place while the edit is announced.
    InMemoryPreferencesStore preferences;
    ThemeController theme(preferences);
    SyntaxHighlightController colours(&document, &theme);
    QCoreApplication::processEvents();
    LineResultDto answer;
    answer.raw = document.firstBlock().text().toStdString();
    for (uint32_t i = 0; i < 2000; i += 5) answer.highlights.push_back({i, i + 4, "identifier"});
    colours.updateHighlights({answer});
    connect(&document, &QTextDocument::contentsChange, &field, [&field] { field.cursorRect(); });
    QTextCursor cursor(&document);
    cursor.movePosition(QTextCursor::End);
    field.setTextCursor(cursor);
    for (const int at : {-1, 4999, 12}) {
      if (at >= 0) {
        QTextCursor inside(&document);
        inside.setPosition(at);
        field.setTextCursor(inside);
      }
      layout->takeLayoutCount();
      QTest::keyClicks(&field, QStringLiteral("abc 9"));
      QTest::keyClick(&field, Qt::Key_Backspace);
      field.viewport()->repaint();
      // Once a key, however often the line is asked for.
      QCOMPARE(layout->takeLayoutCount(), 6);
      const QTextBlock block = document.firstBlock();
      const QTextLayout* edited = block.layout();
      QTextDocument fresh;
      prepareLike(fresh, block.text(), true);
      layOutInRows(fresh, document.pageSize().width());
      fresh.documentLayout()->blockBoundingRect(fresh.firstBlock());
      const QTextLayout* expected = fresh.firstBlock().layout();
      QVERIFY(expected->lineCount() > 100);
      QCOMPARE(rowStarts(*edited), rowStarts(*expected));
      QCOMPARE(field.visualLineCounts(), std::vector<int>{expected->lineCount()});
      const QTextLine caretLine = edited->lineForTextPosition(field.textCursor().positionInBlock());
      QVERIFY(caretLine.isValid());
      const QRect caret = field.cursorRect();
      QVERIFY2(field.viewport()->rect().contains(caret), qPrintable(QString::number(at)));
      const double layoutTop = document.documentLayout()->blockBoundingRect(block).top();
      QVERIFY(std::abs(caret.top() + field.verticalScrollBar()->value() - (layoutTop + caretLine.y())) <= 1);
    }
  }

  // A line of a hundred thousand characters is never laid out whole: typed into at its end, in its
  // middle and at its start, it keeps the rows a fresh layout of its text gives, no row is wider
  // than the page, the rows beside the field follow, and the caret stays in view on its row.
  void aLongLineTypedIntoKeepsTheRowsOfAFreshLayout() {
    QTextDocument document;
    QString text = QStringLiteral("word 1+2 ").repeated(11000);
    document.setPlainText(text);
    EditorTextField field(EditorPaneKind::main);
    field.resize(800, 600);
    field.setMetrics(kFontSize, gridRowHeight());
    field.showDocument(&document);
    field.show();
    QVERIFY(QTest::qWaitForWindowExposed(&field));
    auto* layout = qobject_cast<RowDocumentLayout*>(document.documentLayout());
    QVERIFY(layout);
    InMemoryPreferencesStore preferences;
    ThemeController theme(preferences);
    SyntaxHighlightController colours(&document, &theme);
    QCoreApplication::processEvents();
    LineResultDto answer;
    answer.raw = text.toStdString();
    for (uint32_t i = 0; i < 2000; i += 5) answer.highlights.push_back({i, i + 4, "identifier"});
    colours.updateHighlights({answer});
    const double h = gridRowHeight();
    // The first position of each row, as a click at the row's left edge finds it.
    const auto rowStarts = [h](const QTextDocument& doc) {
      QList<int> starts;
      const QTextBlock block = doc.firstBlock();
      auto* rows = qobject_cast<RowDocumentLayout*>(doc.documentLayout());
      for (int row = 0; row < block.lineCount(); ++row)
        starts << rows->hitTest(
            QPointF(RowDocumentLayout::kSideInset, rows->blockTop(block) + (row + 0.5) * h), Qt::FuzzyHit);
      return starts;
    };
    QTextCursor cursor(&document);
    cursor.movePosition(QTextCursor::End);
    field.setTextCursor(cursor);
    layout->takeLayoutCount();
    for (const int at : {-1, 49999, 12}) {
      if (at >= 0) {
        QTextCursor inside(&document);
        inside.setPosition(at);
        field.setTextCursor(inside);
        text.insert(at, QStringLiteral("abc "));
      } else {
        text += QStringLiteral("abc ");
      }
      QTest::keyClicks(&field, QStringLiteral("abc 9"));
      QTest::keyClick(&field, Qt::Key_Backspace);
      field.viewport()->repaint();
      const QTextBlock block = document.firstBlock();
      QCOMPARE(block.text(), text);
      // Followed row by row: nothing laid out whole, and the pieces not found anew.
      QCOMPARE(layout->takeLayoutCount(), 0);
      QCOMPARE(block.layout()->lineCount(), 0);
      QTextDocument fresh;
      prepareLike(fresh, text, true);
      layOutInRows(fresh, document.pageSize().width());
      const QList<int> starts = rowStarts(document);
      QVERIFY(starts.size() > 1000);
      QCOMPARE(starts, rowStarts(fresh));
      QCOMPARE(field.visualLineCounts(), std::vector<int>{static_cast<int>(starts.size())});
      for (int row = 0; row + 1 < starts.size(); row += 97) {
        const std::optional<QRectF> end = layout->longCaretRect(starts[row + 1] - 1);
        QVERIFY(end);
        QVERIFY(end->right() <= document.pageSize().width() - RowDocumentLayout::kSideInset + 1);
      }
      const QRect caret = field.caretRectAt(field.textCursor().position());
      QVERIFY2(field.viewport()->rect().contains(caret), qPrintable(QString::number(at)));
      const int position = field.textCursor().position();
      const auto row =
          static_cast<int>(std::upper_bound(starts.begin(), starts.end(), position) - starts.begin()) - 1;
      const double rowTop = layout->blockTop(block) + row * h;
      QVERIFY(std::abs(caret.top() + field.verticalScrollBar()->value() - rowTop) < h / 2);
    }
  }

  // The caret keys move through a long line row by row, as they move through lines laid out whole:
  // down into it from the line above and out of it to the line below, to a row's ends, and a whole
  // character (a letter with its accent, an emoji) at a time; Delete and Backspace take one away.
  void caretKeysMoveThroughALongLineByItsRows() {
    QTextDocument document;
    const QString piece = QStringLiteral("abcd ").repeated(300) + QStringLiteral("e\u0301\U0001F600 ");
    QString longLine = piece.repeated(10);
    document.setPlainText(QStringLiteral("short line\n") + longLine + QStringLiteral("\nlast"));
    EditorTextField field(EditorPaneKind::main);
    field.resize(800, 600);
    field.setMetrics(kFontSize, gridRowHeight());
    field.showDocument(&document);
    field.show();
    QVERIFY(QTest::qWaitForWindowExposed(&field));
    auto* layout = qobject_cast<RowDocumentLayout*>(document.documentLayout());
    const QTextBlock block = document.findBlockByNumber(1);
    QVERIFY(layout->isLong(block));
    const int start = block.position();
    const auto caret = [&field] { return field.textCursor().position(); };
    const auto rowOf = [&](int position) { return layout->longRowBounds(position).value(); };

    QTextCursor cursor(&document);
    cursor.setPosition(3);
    field.setTextCursor(cursor);
    QTest::keyClick(&field, Qt::Key_Down);
    QCOMPARE(field.textCursor().block(), block);
    QCOMPARE(rowOf(caret()).first, start);
    QTest::keyClick(&field, Qt::Key_End);
    const auto [firstStart, firstEnd] = rowOf(start);
    QCOMPARE(caret(), firstEnd);
    QTest::keyClick(&field, Qt::Key_Down);
    const auto second = rowOf(caret());
    QCOMPARE(second.first, firstEnd + 1);
    QTest::keyClick(&field, Qt::Key_Home);
    QCOMPARE(caret(), second.first);
    QTest::keyClick(&field, Qt::Key_Up);
    QCOMPARE(caret(), firstStart);
    QTest::keyClick(&field, Qt::Key_Up);
    QCOMPARE(field.textCursor().blockNumber(), 0);

    // A whole character at a time, and a selection over one.
    const int accent = start + static_cast<int>(longLine.indexOf(QStringLiteral("e\u0301")));
    cursor.setPosition(accent);
    field.setTextCursor(cursor);
    QTest::keyClick(&field, Qt::Key_Right);
    QCOMPARE(caret(), accent + 2);
    QTest::keyClick(&field, Qt::Key_Right);
    QCOMPARE(caret(), accent + 4);
    QTest::keyClick(&field, Qt::Key_Left);
    QCOMPARE(caret(), accent + 2);
    QTest::keyClick(&field, Qt::Key_Right, Qt::ShiftModifier);
    QCOMPARE(field.textCursor().selectedText(), QStringLiteral("\U0001F600"));
    QTest::keyClick(&field, Qt::Key_Left);
    QCOMPARE(caret(), accent + 2);
    QTest::keyClick(&field, Qt::Key_Delete);
    longLine.remove(accent - start + 2, 2);
    QTest::keyClick(&field, Qt::Key_Backspace);
    longLine.remove(accent - start + 1, 1);
    QTest::keyClicks(&field, QStringLiteral("xy"));
    longLine.insert(accent - start + 1, QStringLiteral("xy"));
    QCOMPARE(block.text(), longLine);
    QCOMPARE(caret(), accent + 3);

    // Down from the last row leaves the line for the one below.
    cursor.setPosition(block.position() + block.length() - 1);
    field.setTextCursor(cursor);
    QTest::keyClick(&field, Qt::Key_Down);
    QCOMPARE(field.textCursor().blockNumber(), 2);
    QTest::keyClick(&field, Qt::Key_Up);
    QCOMPARE(field.textCursor().block(), block);
    QCOMPARE(rowOf(caret()), rowOf(block.position() + block.length() - 1));
    QCOMPARE(block.layout()->lineCount(), 0);
  }

  // A line that grows past the length laid out by rows, and shrinks back, keeps the rows a fresh
  // layout gives it; where lines do not wrap it is one row, as wide as its text, and the caret at
  // its end is scrolled into view.
  void aLineCrossingTheLongLengthKeepsItsRows() {
    QTextDocument document;
    document.setPlainText(QStringLiteral("x").repeated(RowDocumentLayout::kLongBlock - 2));
    EditorTextField field(EditorPaneKind::main);
    field.resize(800, 600);
    field.setMetrics(kFontSize, gridRowHeight());
    field.showDocument(&document);
    field.show();
    QVERIFY(QTest::qWaitForWindowExposed(&field));
    auto* layout = qobject_cast<RowDocumentLayout*>(document.documentLayout());
    QTextCursor cursor(&document);
    cursor.movePosition(QTextCursor::End);
    field.setTextCursor(cursor);
    const QTextBlock block = document.firstBlock();
    const int shortRows = block.lineCount();
    QVERIFY(!layout->isLong(block));
    QTest::keyClicks(&field, QStringLiteral("yyyy"));
    QVERIFY(layout->isLong(block));
    QVERIFY(block.lineCount() >= shortRows);
    QTest::keyClick(&field, Qt::Key_Backspace);
    QTest::keyClick(&field, Qt::Key_Backspace);
    QTest::keyClick(&field, Qt::Key_Backspace);
    QVERIFY(!layout->isLong(block));
    QCOMPARE(block.lineCount(), block.layout()->lineCount());

    field.setWrapping(false);
    QTest::keyClicks(&field, QStringLiteral("zzzz"));
    QVERIFY(layout->isLong(block));
    QCOMPARE(block.lineCount(), 1);
    QVERIFY(document.documentLayout()->documentSize().width() > 50 * field.width());
    field.viewport()->repaint();
    QVERIFY(field.viewport()->rect().contains(field.caretRectAt(field.textCursor().position())));
    QCOMPARE(block.layout()->lineCount(), 0);
  }

  // The field's visual line counts follow a line that starts or stops wrapping.
  void visualLineCountsFollowWrapping() {
    QTextDocument document;
    document.setPlainText(plainSheetOf(30));
    EditorTextField field(EditorPaneKind::main);
    field.resize(400, 300);
    field.setMetrics(kFontSize, gridRowHeight());
    field.showDocument(&document);
    field.show();
    QVERIFY(QTest::qWaitForWindowExposed(&field));
    QCOMPARE(field.visualLineCounts(), std::vector<int>(30, 1));
    QTextCursor cursor(document.findBlockByNumber(2));
    cursor.movePosition(QTextCursor::EndOfBlock);
    cursor.insertText(QStringLiteral(" + 1").repeated(40));
    std::vector<int> expected(30, 1);
    expected[2] = document.findBlockByNumber(2).layout()->lineCount();
    QVERIFY(expected[2] > 1);
    QCOMPARE(field.visualLineCounts(), expected);
    cursor.select(QTextCursor::BlockUnderCursor);
    cursor.removeSelectedText();
    expected.erase(expected.begin() + 2);
    QCOMPARE(field.visualLineCounts(), expected);
    field.setWrapping(false);
    QVERIFY(field.visualLineCounts().empty());
  }

  // The rows beside the field, found through the layout's row index, are those the visual line
  // counts give, at every scroll position and also past the end of the text.
  void rowsBesideTheFieldFollowWrappedLines() {
    QTextDocument document;
    document.setPlainText(plainSheetOf(400));
    for (int i = 3; i < 400; i += 17) {
      QTextCursor cursor(document.findBlockByNumber(i));
      cursor.movePosition(QTextCursor::EndOfBlock);
      cursor.insertText(QStringLiteral(" + 12345").repeated(10 + i % 30));
    }
    EditorTextField field(EditorPaneKind::main);
    field.resize(420, 300);
    field.setMetrics(kFontSize, gridRowHeight());
    field.showDocument(&document);
    field.show();
    QVERIFY(QTest::qWaitForWindowExposed(&field));
    const std::vector<int> counts = field.visualLineCounts();
    QVERIFY(*std::max_element(counts.begin(), counts.end()) > 2);
    for (int rowCount : {400, 380, 420}) {
      for (int scroll = 0; scroll <= field.verticalScrollBar()->maximum(); scroll += 97) {
        field.verticalScrollBar()->setValue(scroll);
        QCOMPARE(field.visibleRows(rowCount, 300),
                 visibleRows(RowGrid{field.lineHeight()}, rowCount, field.scrollOffset(), 300, counts));
      }
    }
  }
};

KIV_TEST_MAIN(RowDocumentLayoutTest)
#include "row_document_layout_test.moc"
