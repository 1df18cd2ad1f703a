/*
 * Opens the command palette over a sheet with running stopwatches and asks the window which widget
 * is on top at the centre of each badge. The scripted engine answers every evaluation itself and
 * attaches a running activity to each "stopwatch()" line, which gives that line a badge. One badge
 * exists before the palette opens and another arrives while it is open, so both orders of stacking
 * are covered.
 */
#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include "kiv/app/app/split_editor_view.h"
#include "kiv/app/features/command/command_palette.h"
#include "kiv/app/features/editor/results/badges/result_badge.h"
#include "kiv/app/features/editor/results/results_column.h"
#include "kiv/app/features/editor/views/editor_text_field.h"
#include "kiv/app/features/editor/views/workspace_pane.h"
#include "support/scripted_editor.h"
#include "support/test_main.h"

using namespace kiv;

// The command palette stays over the sheet's result badges: a running stopwatch that ticks, or a
// badge that appears while the palette is open, never shows through it.
class PaletteAboveBadgesTest : public QObject {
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
            // Other lines keep the scripted default result. A stopwatch line starts from it too
            // and then has its error state cleared and its result replaced.
            LineResultDto line = ScriptedDocumentEngine::lineResult(lines.at(i), i);
            if (lines.at(i) == QStringLiteral("stopwatch()")) {
              line.is_error = false;
              line.error_message.reset();
              line.result = "0:01";
              ActivitySnapshotDto activity;
              activity.id = "watch" + std::to_string(i);
              activity.kind = ActivityKind::Stopwatch;
              activity.label = "0:01";
              activity.is_running = true;
              line.attach().activity = activity;
            }
            result.lines.push_back(line);
          }
          return result;
        });
    m_editor->screen->resize(1000, 600);
    m_editor->screen->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_editor->screen.get()));
  }
  void cleanup() { m_editor.reset(); }

  void theTopMostWidgetOverEveryBadgeIsThePalette() {
    setSheet(QStringLiteral("stopwatch()"));
    QTRY_VERIFY(column().badge(0));
    QPointer<CommandPalette> palette = m_editor->screen->openPalette();
    QVERIFY(palette);
    QVERIFY(palette->searchField().hasFocus());

    // A second stopwatch appears under the open palette, and both tick.
    setSheet(QStringLiteral("stopwatch()\n1 + 1\nstopwatch()"));
    // Badges are looked up by zero-based line, so the third line's stopwatch is badge 2. The "1 +
    // 1" between them is not checked.
    QTRY_VERIFY(column().badge(2));
    for (ResultBadge* badge : {column().badge(0), column().badge(2)}) {
      badge->update();
      // raise() lifts a widget above its siblings, so the palette has to hold its place against
      // it.
      badge->raise();  // what a badge does to stay above its own row
    }
    QCoreApplication::processEvents();

    QWidget& window = *m_editor->screen->window();
    const auto topAt = [&window](const QPoint& point) { return window.childAt(point); };
    const QPoint centre = palette->mapTo(&window, palette->rect().center());
    // childAt() returns the deepest visible child at a point, which may be a label or field inside
    // the palette, hence the ancestor test.
    QVERIFY(topAt(centre) == palette || palette->isAncestorOf(topAt(centre)));
    for (int line : {0, 2}) {
      ResultBadge* badge = column().badge(line);
      // A hidden badge could never cover the palette, and the check below would then prove
      // nothing.
      QVERIFY(badge && badge->isVisible());
      const QPoint spot = badge->mapTo(&window, badge->rect().center());
      QWidget* top = topAt(spot);
      QVERIFY2(
          top == palette || palette->isAncestorOf(top),
          qPrintable(top ? QString::fromLatin1(top->metaObject()->className()) : QStringLiteral("none")));
    }
    // Typing in the palette still goes to its field.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("gu"));
    QCOMPARE(palette->searchField().text(), QStringLiteral("gu"));
  }

 private:
  // Replaces the text through the controller, with no click or key press, so the open palette need
  // not give up the focus.
  void setSheet(const QString& text) {
    m_editor->controller().pane(EditorPane::Main).editor().setValue(text, TextSelection::collapsed(0));
  }
  ResultsColumn& column() { return m_editor->screen->editorView().mainPane().resultsColumn(); }

  std::unique_ptr<ScriptedEditor> m_editor;
};

KIV_TEST_MAIN(PaletteAboveBadgesTest)
#include "palette_above_badges_test.moc"
