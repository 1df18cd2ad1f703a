#include <QAbstractTextDocumentLayout>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>

#include "kiv/app/api/engine_client.h"
#include "kiv/app/api/engine_lib.h"
#include "kiv/app/app/editor_screen.h"
#include "kiv/app/app/number_scrubber.h"
#include "kiv/app/app/split_editor_view.h"
#include "kiv/app/core/document/document_controller.h"
#include "kiv/app/core/document/scratchpad_storage.h"
#include "kiv/app/core/functions/function_library_access.h"
#include "kiv/app/core/services/ui_prefs.h"
#include "kiv/app/core/settings/editor_settings.h"
#include "kiv/app/features/editor/results/results_column.h"
#include "kiv/app/features/editor/views/editor_text_field.h"
#include "kiv/app/features/editor/views/workspace_pane.h"
#include "kiv/app/features/writeback/scrub_badge.h"
#include "support/built_engine.h"
#include "support/manual_clock.h"
#include "support/manual_timer.h"
#include "support/test_data_folder.h"
#include "support/test_main.h"

using namespace kiv;

namespace {

// The engine library built in this tree, answering inside each call and counting evaluations.
class CountingEngine final : public EngineTransport {
 public:
  std::optional<EngineError> exchange(wire::CallId id, const ArgumentWriter& writeArguments,
                                      const ResultReader& readResult) override {
    if (id == wire::CallId::EvaluateDocumentScoped || id == wire::CallId::EvaluateDocumentDelta ||
        id == wire::CallId::EvaluateDocumentSplice)
      ++evaluations;
    return EngineLib::instance().exchange(id, writeArguments, readResult);
  }

  int evaluations = 0;
  EngineClient client{*this};
};

// The editor screen of a window over the built engine, in a data folder of its own, with timers
// the test drives; sheets evaluate inside each edit.
class EngineEditorWindow {
 public:
  EngineEditorWindow() : m_storage(std::make_unique<ScratchpadStorage>()) {
    DocumentControllerServices services;
    services.engine = &engine.client;
    services.storage = m_storage.get();
    services.uiPrefs = &UiPrefs::instance();
    services.settings = &m_settings;
    services.functions = &m_functions;
    services.clock = m_clock.clock();
    services.monotonicMicros = [] { return int64_t{0}; };
    services.makeTimer = [](DocumentTimer) { return std::make_unique<ManualTimer>(); };
    screen = std::make_unique<EditorScreen>(std::make_unique<DocumentController>(services));
    screen->controller().newPage();
    screen->resize(1200, 700);
    screen->show();
  }
  // The window goes before the services it uses.
  ~EngineEditorWindow() { screen.reset(); }

  DocumentController& controller() const { return screen->controller(); }
  SplitEditorView& view() const { return screen->editorView(); }
  int undoSteps() const {
    const PageHistory* history = controller().histories().find(controller().activePage().id);
    return history ? int(history->undoStack.size()) : 0;
  }
  // Replaces the main sheet's text, as a paste of the whole sheet does.
  void setMainText(const QString& text) {
    controller()
        .pane(kiv::EditorPane::Main)
        .editor()
        .setValue(text, TextSelection::collapsed(int(text.size())));
  }
  const LineResultDto& mainLine(int line) const {
    return controller().pane(kiv::EditorPane::Main).result()->lines.at(size_t(line));
  }
  QString mainResult(int line) const { return qtText(mainLine(line).result); }

  CountingEngine engine;
  std::unique_ptr<EditorScreen> screen;

 private:
  TestDataFolder m_folder;
  std::unique_ptr<ScratchpadStorage> m_storage;
  InMemoryEditorSettings m_settings;
  UnavailableFunctionLibrary m_functions;
  ManualClock m_clock;
};

// The middle of character `offset` of the main editor's line `line`, in its viewport.
QPoint characterPoint(EditorTextField& editor, int line, int offset) {
  QTextCursor cursor(editor.document()->findBlockByNumber(line));
  cursor.setPosition(cursor.position() + offset);
  const QRect left = editor.cursorRect(cursor);
  cursor.movePosition(QTextCursor::NextCharacter);
  const QRect right = editor.cursorRect(cursor);
  return QPoint((left.x() + right.x()) / 2, left.center().y());
}

void sendMouse(QWidget* target, QEvent::Type type, QPoint point, Qt::MouseButtons buttons,
               Qt::KeyboardModifiers modifiers) {
  const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
  QMouseEvent event(type, point, target->mapToGlobal(point), button, buttons, modifiers);
  QApplication::sendEvent(target, &event);
}

}  // namespace

// Controls in the results column and Alt+drag on numbers write their values into the sheet:
// each value is one undo step and one evaluation, and the line's result follows.
class ControlWriteBackRealEngineTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { QVERIFY(kiv::test::startBuiltEngine()); }

  // The slider badge reports every value of a drag with the row's line and label.
  void aSliderDragWritesEachValueIntoItsLine() {
    EngineEditorWindow w;
    w.setMainText(QStringLiteral("volume = slider(0, 100, 40)\nvolume * 2"));
    QCOMPARE(w.mainLine(0).slider()->value, 40.0);
    QCOMPARE(w.mainResult(1), QStringLiteral("80"));
    ResultsColumn& results = w.view().mainPane().resultsColumn();
    const int steps = w.undoSteps();
    const int evaluations = w.engine.evaluations;

    const QList<double> drag = {41, 55.5, 60};
    for (qsizetype i = 0; i < drag.size(); ++i) {
      emit results.controlChanged(0, QStringLiteral("volume"), drag.at(i));
      QCOMPARE(w.undoSteps(), steps + int(i) + 1);
      QCOMPARE(w.engine.evaluations, evaluations + int(i) + 1);
    }
    QCOMPARE(w.controller().pane(kiv::EditorPane::Main).editor().text(),
             QStringLiteral("volume = slider(0, 100, 60)\nvolume * 2"));
    QCOMPARE(w.mainLine(0).slider()->value, 60.0);
    QCOMPARE(w.mainResult(1), QStringLiteral("120"));
    QVERIFY(w.controller().activePage().isDirty);

    // The same value again changes nothing: no step, no evaluation.
    emit results.controlChanged(0, QStringLiteral("volume"), 60.0);
    QCOMPARE(w.undoSteps(), steps + 3);
    QCOMPARE(w.engine.evaluations, evaluations + 3);

    // One undo takes one value back.
    w.controller().undo();
    QCOMPARE(w.controller().pane(kiv::EditorPane::Main).editor().text(),
             QStringLiteral("volume = slider(0, 100, 55.50)\nvolume * 2"));
    QCOMPARE(w.mainResult(1), QStringLiteral("111"));
  }

  // The caret keeps its offset while it fits the new text, else it goes to the end.
  void theCaretKeepsItsOffsetWhileItFits() {
    EngineEditorWindow w;
    w.setMainText(QStringLiteral("x = slider(0, 100, 12.25)"));
    EditorTextController& text = w.controller().pane(kiv::EditorPane::Main).editor();
    ResultsColumn& results = w.view().mainPane().resultsColumn();
    text.setSelection(TextSelection::range(2, 4));
    emit results.controlChanged(0, QStringLiteral("x"), 13.0);
    QCOMPARE(text.text(), QStringLiteral("x = slider(0, 100, 13)"));
    QCOMPARE(text.selection(), TextSelection::range(2, 4));
    text.setSelection(TextSelection::collapsed(int(text.text().size())));
    emit results.controlChanged(0, QStringLiteral("x"), 9.0);
    QCOMPARE(text.text(), QStringLiteral("x = slider(0, 100, 9)"));
    QCOMPARE(text.selection(), TextSelection::collapsed(int(text.text().size())));
  }

  void everyControlKindWritesItsValue() {
    EngineEditorWindow w;
    w.setMainText(QStringLiteral(
        "n = stepper(0, 10, 3)\non = toggle(1, \"Lights\")\nsize = choice([\"S\", \"M\"], \"S\")\n"
        "stars(5, 2)\nc = color(255, 0, 0)"));
    ResultsColumn& results = w.view().mainPane().resultsColumn();
    emit results.controlChanged(0, QStringLiteral("n"), 4.0);
    emit results.controlChanged(1, QStringLiteral("on"), false);
    emit results.controlChanged(2, QStringLiteral("size"), QStringLiteral("M"));
    emit results.controlChanged(3, QString(), 4);
    emit results.controlChanged(4, QStringLiteral("c"), QStringLiteral("#00ff00"));
    QCOMPARE(
        w.controller().pane(kiv::EditorPane::Main).editor().text(),
        QStringLiteral(
            "n = stepper(0, 10, 4)\non = toggle(false, \"Lights\")\nsize = choice([\"S\", \"M\"], \"M\")\n"
            "stars(5, 4)\nc = color(\"#00ff00\")"));
    QCOMPARE(w.mainLine(0).stepper()->value, 4.0);
    QCOMPARE(w.mainLine(1).toggle()->value, false);
    QCOMPARE(w.mainLine(2).choice()->selected, std::string("M"));
    QCOMPARE(w.mainLine(3).rating()->value, 4u);
    QCOMPARE(w.mainLine(4).color()->hex, std::string("#00ff00"));

    // A value for a line without a control, or of the wrong type, writes nothing.
    const QString before = w.controller().pane(kiv::EditorPane::Main).editor().text();
    emit results.controlChanged(0, QStringLiteral("n"), QStringLiteral("5"));
    emit results.controlChanged(7, QString(), 1.0);
    QCOMPARE(w.controller().pane(kiv::EditorPane::Main).editor().text(), before);
  }

  void aControlOfTheDetachedPaneWritesTheDetachedSheet() {
    EngineEditorWindow w;
    w.setMainText(QStringLiteral("1 + 1"));
    w.controller().toggleSplitScreen();
    QVERIFY(w.view().isTwoPane());
    EditorTextController& detached = w.controller().pane(kiv::EditorPane::Detached).editor();
    detached.setValue(QStringLiteral("level = slider(1, 9)"), TextSelection::collapsed(0));
    QCOMPARE(w.controller().pane(kiv::EditorPane::Detached).result()->lines.at(0).slider()->value, 1.0);
    emit w.view().detachedPane().resultsColumn().controlChanged(0, QStringLiteral("level"), 7.0);
    QCOMPARE(detached.text(), QStringLiteral("level = slider(1, 9, 7)"));
    QCOMPARE(w.controller().pane(kiv::EditorPane::Detached).result()->lines.at(0).slider()->value, 7.0);
    QCOMPARE(w.controller().pane(kiv::EditorPane::Main).editor().text(), QStringLiteral("1 + 1"));
  }

  // Alt, a press on a number and a drag sideways: each step is written at once and evaluated; a
  // badge shows the value until the release.
  void altDragScrubsTheNumberUnderThePointer() {
    EngineEditorWindow w;
    QVERIFY(QTest::qWaitForWindowExposed(w.screen.get()));
    w.setMainText(QStringLiteral("price = -3 usd\nprice * 2"));
    EditorTextField& editor = w.view().mainPane().editor();
    QWidget* viewport = editor.viewport();
    const ScrubBadge* badge = viewport->findChild<ScrubBadge*>();
    QVERIFY(badge);
    const int steps = w.undoSteps();
    const QPoint press = characterPoint(editor, 0, 9);  // the "3" of "-3"

    sendMouse(viewport, QEvent::MouseButtonPress, press, Qt::LeftButton, Qt::AltModifier);
    QVERIFY(badge->isVisible());
    QCOMPARE(badge->text(), QStringLiteral("-3"));
    sendMouse(viewport, QEvent::MouseMove, press + QPoint(6, 0), Qt::LeftButton, Qt::AltModifier);
    QCOMPARE(w.controller().pane(kiv::EditorPane::Main).editor().text(),
             QStringLiteral("price = -2 usd\nprice * 2"));
    QCOMPARE(badge->text(), QStringLiteral("-2"));
    // Shift, pressed during the drag, makes ten steps of each: 5 steps from the start, -3 + 50.
    sendMouse(viewport, QEvent::MouseMove, press + QPoint(30, 0), Qt::LeftButton, Qt::ShiftModifier);
    QCOMPARE(w.controller().pane(kiv::EditorPane::Main).editor().text(),
             QStringLiteral("price = 47 usd\nprice * 2"));
    QCOMPARE(w.mainResult(1), QStringLiteral("94 usd"));
    QCOMPARE(w.undoSteps(), steps + 2);
    sendMouse(viewport, QEvent::MouseButtonRelease, press + QPoint(30, 0), Qt::NoButton, Qt::NoModifier);
    QVERIFY(!badge->isVisible());
    QCOMPARE(w.controller().pane(kiv::EditorPane::Main).editor().text(),
             QStringLiteral("price = 47 usd\nprice * 2"));

    // Without Alt a press is the text field's own: it places the caret and no badge shows.
    sendMouse(viewport, QEvent::MouseButtonPress, press, Qt::LeftButton, Qt::NoModifier);
    QVERIFY(!badge->isVisible());
    sendMouse(viewport, QEvent::MouseMove, press + QPoint(12, 0), Qt::LeftButton, Qt::NoModifier);
    sendMouse(viewport, QEvent::MouseButtonRelease, press + QPoint(12, 0), Qt::NoButton, Qt::NoModifier);
    QCOMPARE(w.controller().pane(kiv::EditorPane::Main).editor().text(),
             QStringLiteral("price = 47 usd\nprice * 2"));
  }
};

KIV_TEST_MAIN(ControlWriteBackRealEngineTest)
#include "control_write_back_real_engine_test.moc"
