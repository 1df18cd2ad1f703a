#include <QAbstractTextDocumentLayout>
#include <QClipboard>
#include <QGuiApplication>
#include <QTextBlock>
#include <QtTest>

#include "features/editor/controllers/document_controller.h"
#include "features/editor/services/editor_settings.h"
#include "features/editor/services/function_library_access.h"
#include "features/editor/services/scratchpad_storage.h"
#include "core/services/ui_prefs.h"
#include "features/editor/views/editor_screen.h"
#include "features/editor/views/editor_text_field.h"
#include "features/editor/views/results_column.h"
#include "features/editor/views/split_editor_view.h"
#include "features/editor/views/workspace_pane.h"
#include "support/manual_clock.h"
#include "support/manual_timer.h"
#include "support/scripted_document_engine.h"
#include "support/test_data_folder.h"

using namespace kiv;

// The editor screen over a document controller with the scripted engine: keys typed into the
// editor are evaluated at once (the scripted engine answers in no time) and the results column
// shows them.
class EditorScreenTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    m_folder = std::make_unique<TestDataFolder>();
    m_storage = std::make_unique<ScratchpadStorage>();
    m_settings = std::make_unique<InMemoryEditorSettings>();
    m_timers.clear();
    DocumentControllerServices services;
    services.engine = &m_engine;
    services.storage = m_storage.get();
    services.uiPrefs = &UiPrefs::instance();
    services.settings = m_settings.get();
    services.functions = &m_functions;
    services.clock = m_clock.clock();
    services.monotonicMicros = [] { return int64_t{0}; };
    services.makeTimer = [this](DocumentTimer) { return manualTimer(); };
    m_screen = std::make_unique<EditorScreen>(std::make_unique<DocumentController>(services));
    // A first run opens the starter sheet; the tests type into a fresh, empty one.
    m_screen->controller().newPage();
    m_screen->resize(1000, 600);
    results().setErrorTimers([this] { return manualTimer(); });
    m_screen->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_screen.get()));
    editor().setFocus();
  }
  void cleanup() {
    m_screen.reset();
    m_storage.reset();
    m_folder.reset();
  }

  void typedLinesShowTheirResultsLevelWithThem() {
    type("1 + 2\n3 * 4\n# a note\n\n7");
    QCOMPARE(m_engine.evaluated.last(), QStringLiteral("1 + 2\n3 * 4\n# a note\n\n7"));
    QCOMPARE(results().rowCount(), 5);
    const std::vector<std::pair<ResultView, QString>> expected = {
        {ResultView::plainResult, "3"}, {ResultView::plainResult, "12"}, {ResultView::commentDash, "—"},
        {ResultView::nothing, ""},      {ResultView::plainResult, "7"}};
    for (int line = 0; line < 5; ++line) {
      const std::optional<ResultPillLayout> layout = results().rowLayout(line);
      QVERIFY(layout);
      QCOMPARE(layout->view, expected[static_cast<size_t>(line)].first);
      if (!expected[static_cast<size_t>(line)].second.isEmpty()) {
        QVERIFY2(shows(*layout, expected[static_cast<size_t>(line)].second), qPrintable(QString::number(line)));
      }
      // The row and the text line share one top, in the same coordinates of the pane.
      QCOMPARE(results().rowBox(line)->top(), textLineTop(line));
      QCOMPARE(results().rowBox(line)->height(), pane().lineHeight());
    }
    QCOMPARE(results().activeRow(), 4);
  }

  void anErrorOnTheCaretLineWaitsAndAnyOtherShowsAtOnce() {
    type("foo");
    QCOMPARE(results().rowLayout(0)->view, ResultView::nothing);
    fireTimers();
    QCOMPARE(results().rowLayout(0)->view, ResultView::errorMarker);
    QVERIFY(shows(*results().rowLayout(0), QStringLiteral("Unknown name")));

    // A line still being typed never shows its error.
    type("\n2 +");
    fireTimers();
    QCOMPARE(results().rowLayout(1)->view, ResultView::nothing);

    // An erroneous line the caret has left shows its error without waiting.
    type("\nbar");
    QCOMPARE(results().rowLayout(2)->view, ResultView::nothing);
    QTest::keyClick(&editor(), Qt::Key_Up);
    QCOMPARE(results().activeRow(), 1);
    QCOMPARE(results().rowLayout(2)->view, ResultView::errorMarker);
  }

  void clickingAResultCopiesIt() {
    type("20 * 21");
    const std::optional<ResultPillLayout> layout = results().rowLayout(0);
    QVERIFY(layout && !layout->box.isEmpty());
    QGuiApplication::clipboard()->clear();
    QTest::mouseClick(&results(), Qt::LeftButton, {}, layout->box.center().toPoint());
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("420"));
  }

  void editorKeysRunDocumentCommands() {
    type("1\n2\n3");
    QTest::keyClick(&editor(), Qt::Key_K, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(controller().textController().text(), QStringLiteral("1\n2"));
    QTest::keyClick(&editor(), Qt::Key_Up, Qt::AltModifier);
    QCOMPARE(controller().textController().text(), QStringLiteral("2\n1"));
    // Ctrl+T belongs to the view's table, which the editor passes on to.
    const int pages = controller().pages().size();
    QTest::keyClick(&editor(), Qt::Key_T, Qt::ControlModifier);
    QCOMPARE(controller().pages().size(), pages + 1);
    QVERIFY(editor().document()->isEmpty());
    // The new sheet's text is written whole; its lines keep the grid.
    type("5\n6");
    QCOMPARE(results().rowBox(1)->top(), textLineTop(1));
  }

  void anEmptySheetShowsTheHintsAndStartPanelUntilTyped() {
    QVERIFY(editor().document()->isEmpty());
    const EmptySheetOverlay& overlay = m_screen->editorView().mainOverlay();
    QVERIFY(overlay.isShown());
    QVERIFY(overlay.startPanel() && overlay.startPanel()->isVisible());
    QCOMPARE(overlay.hints()->texts().examples.first(), QStringLiteral("5 servers * 120 USD + 15% tax in EUR"));
    type("1");
    QVERIFY(!overlay.isShown());
  }

 private:
  EditorScreen& screen() { return *m_screen; }
  DocumentController& controller() { return m_screen->controller(); }
  WorkspacePane& pane() { return m_screen->editorView().mainPane(); }
  EditorTextField& editor() { return pane().editor(); }
  ResultsColumn& results() { return pane().resultsColumn(); }

  void type(const QString& text) {
    for (const QChar c : text) {
      if (c == QLatin1Char('\n')) {
        QTest::keyClick(&editor(), Qt::Key_Return);
      } else {
        QTest::keyClicks(&editor(), QString(c));
      }
    }
  }

  double textLineTop(int line) {
    const QTextBlock block = editor().document()->findBlockByNumber(line);
    const double top = editor().document()->documentLayout()->blockBoundingRect(block).top() - editor().scrollOffset();
    // Both columns start at the pane's top.
    return top + editor().geometry().top() - results().geometry().top();
  }

  static bool shows(const ResultPillLayout& layout, const QString& text) {
    for (const PillText& part : layout.texts) {
      if (part.text == text) return true;
    }
    return false;
  }

  std::unique_ptr<SingleShotTimer> manualTimer() {
    auto timer = std::make_unique<ManualTimer>();
    m_timers.push_back(timer.get());
    return timer;
  }
  void fireTimers() {
    for (ManualTimer* timer : m_timers) timer->advance(std::chrono::milliseconds(400));
  }

  std::unique_ptr<TestDataFolder> m_folder;
  std::unique_ptr<ScratchpadStorage> m_storage;
  std::unique_ptr<InMemoryEditorSettings> m_settings;
  ScriptedDocumentEngine m_engine;
  UnavailableFunctionLibrary m_functions;
  ManualClock m_clock;
  std::vector<ManualTimer*> m_timers;
  std::unique_ptr<EditorScreen> m_screen;
};

QTEST_MAIN(EditorScreenTest)
#include "editor_screen_test.moc"
