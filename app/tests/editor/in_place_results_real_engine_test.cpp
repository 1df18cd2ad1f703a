#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <memory>
#include <random>

#include "kiv/app/api/engine_client.h"
#include "kiv/app/api/engine_lib.h"
#include "kiv/app/app/editor_screen.h"
#include "kiv/app/app/split_editor_view.h"
#include "kiv/app/core/document/document_controller.h"
#include "kiv/app/core/document/result_aggregates.h"
#include "kiv/app/core/document/scratchpad_storage.h"
#include "kiv/app/core/functions/function_library_access.h"
#include "kiv/app/core/services/ui_prefs.h"
#include "kiv/app/core/settings/editor_settings.h"
#include "kiv/app/core/text/highlighted_line.h"
#include "kiv/app/core/text/syntax_highlight_controller.h"
#include "kiv/app/features/editor/results/results_column.h"
#include "kiv/app/features/editor/views/editor_text_field.h"
#include "kiv/app/features/editor/views/workspace_pane.h"
#include "support/built_engine.h"
#include "support/manual_clock.h"
#include "support/manual_timer.h"
#include "support/real_engine_window.h"
#include "support/test_data_folder.h"
#include "support/test_main.h"

namespace {

// The editor screen over the engine library built in this tree, typing evaluated at once.
struct InPlaceWindow : kiv::test::RealEngineWindow {
  InPlaceWindow() : kiv::test::RealEngineWindow(kiv::EngineClient::instance()) {}
};

// The visual lines of every block, counted afresh from the editor's layout.
std::vector<int> inPlaceCountedVisualLines(const kiv::EditorTextField& editor) {
  QTextDocument* doc = editor.document();
  doc->documentLayout()->blockBoundingRect(doc->lastBlock());
  std::vector<int> counts;
  for (QTextBlock block = doc->begin(); block.isValid(); block = block.next())
    counts.push_back(block.layout() ? std::max(1, block.layout()->lineCount()) : 1);
  return counts;
}

// What the views hold after an answer is what a whole answer of the same text gives them: the
// pane's lines, the highlighter's colours and the rows' line numbers and texts.
// `whole`: the whole answer, for the caller's own checks.
void inPlaceCheckAgainstWholeAnswer(InPlaceWindow& w, const QString& step,
                                    kiv::DocumentEvaluationResultDto& whole) {
  QTRY_VERIFY(!w.session().isEvaluating());
  QApplication::processEvents();
  const QString text = w.session().editor().text();
  whole = kiv::test::builtEngineWholeAnswer(text, "in_place_" + step.toStdString());
  const std::shared_ptr<const kiv::DocumentEvaluationResultDto>& shown = w.session().result();
  QVERIFY(shown);
  QCOMPARE(shown->lines.size(), whole.lines.size());
  for (size_t i = 0; i < whole.lines.size(); ++i) {
    if (shown->lines[i] == whole.lines[i]) continue;
    QFAIL(qPrintable(QStringLiteral("%1: line %2 \"%3\" shows \"%4\", a whole answer \"%5\"")
                         .arg(step)
                         .arg(i)
                         .arg(kiv::qtText(whole.lines[i].raw), kiv::qtText(shown->lines[i].result),
                              kiv::qtText(whole.lines[i].result))));
  }
  const std::vector<kiv::HighlightedLine>& colours = w.session().editor().highlighter().highlightedLines();
  QCOMPARE(colours.size(), whole.lines.size());
  for (size_t i = 0; i < whole.lines.size(); ++i)
    QVERIFY2(colours[i] == kiv::highlightedLine(whole.lines[i]),
             qPrintable(QStringLiteral("%1: colours of line %2").arg(step).arg(i)));
  for (size_t i = 0; i < whole.lines.size(); ++i) {
    const std::optional<kiv::SplitRow> row = w.pane().resultsColumn().splitRow(static_cast<int>(i));
    QVERIFY(row);
    QCOMPARE(row->lineNumber, static_cast<int>(i) + 1);
    QCOMPARE(row->source, kiv::qtText(whole.lines[i].raw));
  }
}

}  // namespace

// Keys typed into the editor of a window over the engine library: each answer is taken into the
// result the pane shows in place, and what the views keep of it (the results column's lines, the
// highlighter's colours, the editor's visual line counts) is what a whole answer of the same text
// gives them.
class InPlaceResultsRealEngineTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { QVERIFY(kiv::test::startBuiltEngine()); }

  void typedKeysLeaveTheViewsAsAWholeAnswerWould() {
    const QStringList pool = {
        QStringLiteral("x = 3"),
        QStringLiteral("y = x * 2"),
        QStringLiteral("x + y"),
        QStringLiteral("10 kg in lb"),
        QStringLiteral("total"),
        QStringLiteral("grand total"),
        QStringLiteral("prev * 2"),
        QStringLiteral("# heading"),
        QString(),
        QStringLiteral("1 / 0"),
        QStringLiteral("unknown + 1"),
        QStringLiteral(
            "// a remark that is long enough to wrap in a narrow editor, and then some more words"),
        QStringLiteral("42"),
    };
    InPlaceWindow w;
    w.screen->resize(900, 600);
    w.screen->show();
    std::mt19937 random(11);
    QStringList lines;
    for (int i = 0; i < 60; ++i) lines.append(pool.at(static_cast<qsizetype>(random() % pool.size())));
    w.screen->controller().newPage(QStringLiteral("In place"), lines.join(QLatin1Char('\n')));
    QTRY_VERIFY(w.session().result() && !w.session().isEvaluating());
    w.editor().setFocus();
    // The last one makes a line wrap onto more visual lines.
    QStringList keys = {QStringLiteral("1"), QStringLiteral("+"), QStringLiteral("x"), QStringLiteral(" "),
                        QStringLiteral(" + 1234567890 + 1234567890 + 1234567890 + 1234567890 + 1234567890")};

    for (int round = 0; round < 30; ++round) {
      QTextCursor caret(w.editor().document()->findBlockByNumber(
          static_cast<int>(random() % static_cast<unsigned>(w.editor().document()->blockCount()))));
      caret.movePosition(random() % 2 ? QTextCursor::EndOfBlock : QTextCursor::StartOfBlock);
      w.editor().setTextCursor(caret);
      switch (random() % 4) {
        case 0: QTest::keyClick(w.editor().viewport(), Qt::Key_Return); break;
        case 1: QTest::keyClick(w.editor().viewport(), Qt::Key_Backspace); break;
        default:
          QTest::keyClicks(w.editor().viewport(), keys.at(static_cast<qsizetype>(random() % keys.size())));
          break;
      }
      kiv::DocumentEvaluationResultDto whole;
      inPlaceCheckAgainstWholeAnswer(w, QStringLiteral("round %1").arg(round), whole);
      if (QTest::currentTestFailed()) return;
      const std::shared_ptr<const kiv::DocumentEvaluationResultDto>& shown = w.session().result();
      QVERIFY(shown->variables == whole.variables);
      QVERIFY(w.session().aggregates() == kiv::computeAggregates(whole.lines));

      // The column shows the pane's lines themselves.
      QVERIFY(w.pane().resultsColumn().lines().get() == &shown->lines);
      QCOMPARE(w.pane().resultsColumn().rowCount(),
               std::max(static_cast<int>(whole.lines.size()), w.editor().document()->blockCount()));

      // The rows line up with the text as laid out now.
      QVERIFY(w.editor().visualLineCounts() == inPlaceCountedVisualLines(w.editor()));
    }
  }

  // A line split and joined again in the middle of a sheet of more lines than the views keep
  // together in one block, and the split undone and done again: every line below moves, the lines
  // named by number ("line1100") are the lines of that number then, and the views move with them.
  void aReturnInALongSheetMovesTheLinesBelowItAndItsUndoMovesThemBack() {
    QStringList lines;
    for (int i = 1; i <= 1300; ++i) lines.append(QStringLiteral("x%1 = %1").arg(i));
    lines[2] = QStringLiteral("1 / 0");
    lines[999] = QStringLiteral("1 / 0");
    lines[1249] = QStringLiteral("line1100 * 2");
    lines[1279] = QStringLiteral("line5 + line900");
    lines[1289] = QStringLiteral("# a note");
    InPlaceWindow w;
    w.screen->resize(900, 600);
    w.screen->show();
    w.screen->controller().newPage(QStringLiteral("Long"), lines.join(QLatin1Char('\n')));
    QTRY_VERIFY(w.session().result() && !w.session().isEvaluating());
    w.editor().setFocus();
    kiv::DocumentEvaluationResultDto whole;
    inPlaceCheckAgainstWholeAnswer(w, QStringLiteral("opened"), whole);
    const QString opened = w.session().editor().text();

    QTextCursor caret(w.editor().document()->findBlockByNumber(599));
    caret.movePosition(QTextCursor::EndOfBlock);
    w.editor().setTextCursor(caret);
    QTest::keyClick(w.editor().viewport(), Qt::Key_Return);
    QTest::keyClicks(w.editor().viewport(), QStringLiteral("line1 + 1"));
    inPlaceCheckAgainstWholeAnswer(w, QStringLiteral("split"), whole);
    const QString split = w.session().editor().text();
    QCOMPARE(w.editor().document()->blockCount(), 1301);

    for (int step = 0; step < 20 && w.session().editor().text() != opened; ++step)
      w.screen->controller().undo();
    QCOMPARE(w.session().editor().text(), opened);
    inPlaceCheckAgainstWholeAnswer(w, QStringLiteral("undone"), whole);
    for (int step = 0; step < 20 && w.session().editor().text() != split; ++step)
      w.screen->controller().redo();
    QCOMPARE(w.session().editor().text(), split);
    inPlaceCheckAgainstWholeAnswer(w, QStringLiteral("redone"), whole);

    caret = QTextCursor(w.editor().document()->findBlockByNumber(600));
    w.editor().setTextCursor(caret);
    for (int i = 0; i < 9; ++i) QTest::keyClick(w.editor().viewport(), Qt::Key_Delete);
    QTest::keyClick(w.editor().viewport(), Qt::Key_Backspace);
    QCOMPARE(w.session().editor().text(), opened);
    inPlaceCheckAgainstWholeAnswer(w, QStringLiteral("joined"), whole);
  }
};

KIV_TEST_MAIN(InPlaceResultsRealEngineTest)
#include "in_place_results_real_engine_test.moc"
