/*
 * Runs a scripted editor over three lines, an error too wide for the column, a short error and a
 * plain result, and reads the tooltip that each row answers with. The setup installs the
 * evaluation answer, shows the window and waits until the three rows are laid out. The test then
 * takes points from those layouts and sends help events straight to the results column.
 */
#include <QApplication>
#include <QHelpEvent>
#include <QTest>
#include <QToolTip>

#include "kiv/app/app/split_editor_view.h"
#include "kiv/app/features/editor/results/results_column.h"
#include "kiv/app/features/editor/views/workspace_pane.h"
#include "support/scripted_editor.h"
#include "support/test_main.h"

using namespace kiv;

// An error text too long for its row is cut with an ellipsis; hovering the marker shows the whole
// text, while a short error and a result keep their own texts.
class LongErrorTooltipTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    m_editor = std::make_unique<ScriptedEditor>();
    m_editor->engine.on<ScriptedDocumentEngine::Evaluate>(
        [](const ScriptedDocumentEngine::Evaluate::Args& args)
            -> ScriptedCalls::Answer<ScriptedDocumentEngine::Evaluate> {
          DocumentEvaluationResultDto result;
          const QStringList lines = qtText(args.text).split(QLatin1Char('\n'));
          for (qsizetype i = 0; i < lines.size(); ++i) {
            LineResultDto line = ScriptedDocumentEngine::lineResult(lines.at(i), i);
            // Just the line "long" has its message replaced; "foo" and "42" keep what lineResult
            // makes of them.
            if (lines.at(i) == QStringLiteral("long")) line.error_message = longError().toStdString();
            result.lines.push_back(line);
          }
          return result;
        });
    m_editor->screen->resize(1000, 600);
    m_editor->screen->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_editor->screen.get()));
    // The caret goes to offset 12, past "long\n" (5), "foo\n" (4) and "42\n" (3). It rests on the
    // empty last line, so neither error is on the caret line, where an error may be held back.
    m_editor->controller()
        .pane(kiv::EditorPane::Main)
        .editor()
        .setValue(QStringLiteral("long\nfoo\n42\n"), TextSelection::collapsed(12));
    QTRY_VERIFY(column().rowLayout(0) && column().rowLayout(1) && column().rowLayout(2));
  }
  void cleanup() {
    QToolTip::hideText();
    m_editor.reset();
  }

  void hoveringAnErrorShowsItsWholeText() {
    const ResultPillLayout cut = *column().rowLayout(0);
    QVERIFY(!cut.texts.empty());
    // Proves that the row really was cut; otherwise the tooltip check below would also pass for a
    // text that fits.
    QVERIFY(cut.texts.back().text.endsWith(QStringLiteral("\u2026")));
    QCOMPARE(tooltipAt(cut.box.center()), longError());

    const ResultPillLayout whole = *column().rowLayout(1);
    QCOMPARE(whole.texts.back().text, QStringLiteral("Unknown name"));
    QCOMPARE(tooltipAt(whole.box.center()), QStringLiteral("Unknown name"));

    QCOMPARE(tooltipAt(column().rowLayout(2)->box.center()), QStringLiteral("42"));
  }

 private:
  static QString longError() {
    return QStringLiteral("Cannot add a length to a mass: ") + QString(30, u'x') +
           QStringLiteral(" and the rest of a very long explanation that does not fit the column at all");
  }
  QString tooltipAt(QPointF at) {
    QToolTip::hideText();
    // sendEvent delivers before it returns, so the tooltip can be read right after it, without
    // waiting for a hover delay.
    QHelpEvent help(QEvent::ToolTip, at.toPoint(), column().mapToGlobal(at.toPoint()));
    QApplication::sendEvent(&column(), &help);
    return QToolTip::isVisible() ? QToolTip::text() : QString();
  }
  ResultsColumn& column() { return m_editor->screen->editorView().mainPane().resultsColumn(); }

  std::unique_ptr<ScriptedEditor> m_editor;
};

KIV_TEST_MAIN(LongErrorTooltipTest)
#include "long_error_tooltip_test.moc"
