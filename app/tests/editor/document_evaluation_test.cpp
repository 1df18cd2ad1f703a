#include <QFuture>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>

#include "kiv/app/core/document/typing_delay.h"
#include "kiv/app/core/model/sample_documents.h"
#include "support/document_harness.h"
#include "support/test_main.h"

using kiv::DocumentTimer;

// Typing into the sheets, the typing delay, results, aggregates, settings changes, rerolls,
// the autosave and the loading of the workspace.
class DocumentEvaluationTest : public QObject {
  Q_OBJECT

 private slots:
  void firstRunOpensTheQuickStartSheet() {
    DocumentHarness h;
    h.start();
    QCOMPARE(h.c().pages().size(), 1);
    QCOMPARE(h.c().activePage().id, QStringLiteral("page_quick_start"));
    QCOMPARE(h.c().activePage().title, QStringLiteral("Quick Start"));
    QCOMPARE(h.text(), *kiv::SampleDocuments::text(QStringLiteral("Quick Start")));
    QCOMPARE(h.engine.calls.last().scope, QStringLiteral("page_quick_start"));
    QCOMPARE(h.c().pane(kiv::EditorPane::Main).result()->lines.size(),
             size_t(53));  // 52 lines and the empty one after the last feed
    QVERIFY(!h.storage->isFirstRun());
  }

  void evaluatesTheActiveSheetUnderItsIdWhenBuilt() {
    DocumentHarness h;
    h.startWithSheets({"1\n2", "5"}, 1);
    QCOMPARE(h.text(), QStringLiteral("5"));
    QCOMPARE(h.engine.calls.last().scope, QStringLiteral("page_b"));
    QCOMPARE(h.c().pane(kiv::EditorPane::Main).aggregates().sumDouble(), std::optional<double>(5));
    QCOMPARE(h.c().pane(kiv::EditorPane::Main).metrics()->total_lines, uint64_t(1));
  }

  void aQuickSheetIsEvaluatedInsideTheKeystroke() {
    DocumentHarness h;
    h.startWithSheets({"1"});
    const qsizetype before = h.engine.calls.size();
    QSignalSpy results(&h.c().pane(kiv::EditorPane::Main), &kiv::PaneSession::resultChanged);
    h.type("2");
    QCOMPARE(h.engine.calls.size(), before + 1);
    QCOMPARE(h.engine.calls.last().text, QStringLiteral("12"));
    QCOMPARE(results.size(), 1);
    QCOMPARE(h.c().pane(kiv::EditorPane::Main).aggregates().sumDouble(), std::optional<double>(12));
  }

  // A sheet whose last evaluation took 6 ms or more waits for the configured delay after the
  // last keystroke; a burst is evaluated once.
  void aSlowSheetWaitsForTheDebounceAfterTheLastKeystroke() {
    DocumentHarness h;
    h.engine.costMicros = 8000;
    h.startWithSheets({"1"});
    const qsizetype before = h.engine.calls.size();
    h.type("2");
    h.advance(30);
    h.type("3");
    h.advance(49);
    QCOMPARE(h.engine.calls.size(), before);
    h.advance(1);
    QCOMPARE(h.engine.calls.size(), before + 1);
    QCOMPARE(h.engine.calls.last().text, QStringLiteral("123"));
  }

  // A key typed while an evaluation has run past the quick bound waits for the configured delay,
  // as after a slow one: a sheet of megabytes is not sent again for every key while its first
  // evaluation runs.
  void keysTypedWhileASlowEvaluationRunsWaitForTheDebounce() {
    constexpr int64_t quick = kiv::TypingDelayRule::kQuickEvaluationMicros;
    DocumentHarness h;
    h.startWithSheets({"1"});
    const int debounce = h.settings.debounceDelayMs();
    QVERIFY(debounce > 1);
    h.engine.holdSent = true;
    h.type("2");
    QCOMPARE(h.engine.heldCount(), size_t(1));
    *h.engine.micros += quick - 1;
    h.type("3");
    QCOMPARE(h.engine.heldCount(), size_t(2));
    *h.engine.micros += quick;
    h.type("4");
    h.advance(debounce / 2);
    h.type("5");  // the delay starts again from the last key
    h.advance(debounce - 1);
    QCOMPARE(h.engine.heldCount(), size_t(2));
    h.advance(1);
    QCOMPARE(h.engine.heldCount(), size_t(3));
    h.engine.releaseHeld();
    QCOMPARE(h.engine.calls.last().text, QStringLiteral("12345"));
    QCOMPARE(h.c().pane(kiv::EditorPane::Main).result()->lines.at(0).result, std::string("12345"));
  }

  // Keys typed in the last line while the whole sheet is evaluated (as after opening it) do not
  // start that evaluation again, which in a sheet of megabytes would never answer under steady
  // typing: what was typed meanwhile is evaluated once, when it answers. An edit above the last
  // line supersedes it.
  void keysTypedInTheLastLineWhileTheWholeSheetIsEvaluatedFollowItsAnswer() {
    DocumentHarness h;
    h.engine.holdSent = true;
    h.startWithSheets({"1\n2"});
    const size_t held = h.engine.heldCount();
    QVERIFY(held >= 1);
    h.type("3");
    h.type("4");
    QCOMPARE(h.engine.heldCount(), held);
    h.engine.releaseHeld();
    QCOMPARE(h.engine.calls.last().text, QStringLiteral("1\n234"));
    for (const auto& call : h.engine.calls) QVERIFY(call.text != QStringLiteral("1\n23"));
    QCOMPARE(h.c().pane(kiv::EditorPane::Main).result()->lines.at(1).result, std::string("234"));
    QVERIFY(!h.c().pane(kiv::EditorPane::Main).isEvaluating());

    DocumentHarness above;
    above.engine.holdSent = true;
    above.startWithSheets({"1\n2"});
    const size_t running = above.engine.heldCount();
    above.setCaret(1);
    above.type("5");
    QCOMPARE(above.engine.heldCount(), running + 1);
    above.engine.releaseHeld();
    QCOMPARE(above.engine.calls.last().text, QStringLiteral("15\n2"));
  }

  // A key typed just after the edit before it was sent waits for that edit's answer instead of
  // superseding it (a superseded evaluation leaves the engine nothing to go on from); what was
  // typed meanwhile goes once it answers.
  void aKeyTypedJustAfterAnEditWasSentWaitsForItsAnswer() {
    DocumentHarness h;
    h.startWithSheets({"1"});
    h.engine.holdSent = true;
    h.type("2");
    const size_t running = h.engine.heldCount();
    QVERIFY(running >= 1);
    h.type("3");
    h.type("4");
    QCOMPARE(h.engine.heldCount(), running);
    h.engine.releaseHeld();
    QCOMPARE(h.c().pane(kiv::EditorPane::Main).result()->lines.at(0).result, std::string("1234"));
    QVERIFY(!h.c().pane(kiv::EditorPane::Main).isEvaluating());
  }

  void typingDelayRules_data() {
    QTest::addColumn<bool>("evaluateOnType");
    QTest::addColumn<int>("debounceMs");
    QTest::addColumn<int>("costMicros");
    QTest::addColumn<int>("expectedDelayMs");  // 0: at once
    QTest::newRow("quick sheet") << true << 50 << 5999 << 0;
    QTest::newRow("slow sheet") << true << 50 << 6000 << 50;
    QTest::newRow("no debounce") << true << 0 << 9000 << 0;
    QTest::newRow("evaluate on type off") << false << 50 << 0 << 700;
    QTest::newRow("off, slow sheet") << false << 200 << 9000 << 700;
  }
  void typingDelayRules() {
    QFETCH(bool, evaluateOnType);
    QFETCH(int, debounceMs);
    QFETCH(int, costMicros);
    QFETCH(int, expectedDelayMs);
    DocumentHarness h;
    h.settings.setEvaluateOnType(evaluateOnType);
    h.settings.setDebounceDelayMs(debounceMs);
    h.engine.costMicros = costMicros;
    h.startWithSheets({"1"});
    const qsizetype before = h.engine.calls.size();
    h.type("0");
    if (expectedDelayMs > 0) {
      h.advance(expectedDelayMs - 1);
      QCOMPARE(h.engine.calls.size(), before);
      h.advance(1);
    }
    QCOMPARE(h.engine.calls.size(), before + 1);
  }

  // An evaluation still running after half a second marks the line being typed as working; the
  // mark goes when the answer comes.
  void aLongEvaluationMarksTheCaretLineAsWorking() {
    DocumentHarness h;
    h.startWithSheets({"1\n2"});
    h.setCaret(3);
    kiv::PaneSession& pane = h.c().pane(kiv::EditorPane::Main);
    QSignalSpy marks(&pane, &kiv::PaneSession::busyLineChanged);
    h.engine.holdSent = true;
    h.type("5");
    QVERIFY(pane.isEvaluating());
    h.advance(499);
    QCOMPARE(pane.busyLine(), std::optional<int>());
    h.advance(1);
    QCOMPARE(pane.busyLine(), std::optional<int>(1));
    QCOMPARE(marks.size(), 1);
    h.engine.releaseHeld();
    QVERIFY(!pane.isEvaluating());
    QCOMPARE(pane.busyLine(), std::optional<int>());
    QCOMPARE(pane.result()->lines.at(1).result, std::string("25"));
    // A quick answer shows no mark.
    h.type("0");
    h.advance(1000);
    QCOMPARE(pane.busyLine(), std::optional<int>());
    QCOMPARE(marks.size(), 2);
  }

  // Evaluations for typing change the results but do not rebuild the window.
  void onlyTheFirstKeystrokeOfACleanSheetNotifies() {
    DocumentHarness h;
    h.startWithSheets({"1"});
    QSignalSpy changed(&h.c(), &kiv::DocumentController::changed);
    h.type("2");
    QCOMPARE(changed.size(), 1);
    QVERIFY(h.c().activePage().isDirty);
    QCOMPARE(h.c().activePage().content, QStringLiteral("12"));
    h.type("3");
    QCOMPARE(changed.size(), 1);
  }

  void movingTheCaretOnlyMovesTheActiveLine() {
    DocumentHarness h;
    h.startWithSheets({"1\n2\n3"});
    const qsizetype before = h.engine.calls.size();
    QSignalSpy lines(&h.c().pane(kiv::EditorPane::Main), &kiv::PaneSession::activeLineChanged);
    // The sheet opens with the caret at its end, on line 2.
    QCOMPARE(h.c().pane(kiv::EditorPane::Main).activeLine(), 2);
    h.setCaret(2);
    QCOMPARE(h.c().pane(kiv::EditorPane::Main).activeLine(), 1);
    QCOMPARE(lines.size(), 1);
    QCOMPARE(h.c().pane(kiv::EditorPane::Main).state().activeLineIndex, 1);
    QVERIFY(!h.c().activePage().isDirty);
    QCOMPARE(h.engine.calls.size(), before);
    QVERIFY(!h.timer(DocumentTimer::AutoSave).isActive());
  }

  void caretLine_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("offset");
    QTest::addColumn<bool>("upstream");
    QTest::addColumn<int>("line");
    QTest::newRow("start") << "a\nb" << 0 << false << 0;
    QTest::newRow("empty text") << "" << 3 << false << 0;
    QTest::newRow("after a feed") << "a\nb" << 2 << false << 1;
    QTest::newRow("after a feed, upstream") << "a\nb" << 2 << true << 0;
    QTest::newRow("beyond the end") << "a\nb\nc" << 99 << false << 2;
  }
  void caretLine() {
    QFETCH(QString, text);
    QFETCH(int, offset);
    QFETCH(bool, upstream);
    QFETCH(int, line);
    QCOMPARE(kiv::caretLineOf(text, {offset, offset, upstream}), line);
  }

  void aggregatesCountOnlyPlainNumbers() {
    DocumentHarness h;
    h.startWithSheets({"# head\n2\n\nskip 100\noops\n// 7\n4"});
    QCOMPARE(h.c().pane(kiv::EditorPane::Main).aggregates(), (kiv::ResultAggregates{3.0, 2, 6.0}));
  }

  void aSheetWithoutNumbersHasNoAggregates() {
    DocumentHarness h;
    h.startWithSheets({"# only words\noops"});
    QCOMPARE(h.c().pane(kiv::EditorPane::Main).aggregates(), kiv::ResultAggregates{});
  }

  void aFailingEngineKeepsThePreviousResult() {
    DocumentHarness h;
    h.startWithSheets({"1"});
    h.engine.failure = QStringLiteral("boom");
    h.type("2");
    QCOMPARE(h.c().engineError(), std::optional<QString>(QStringLiteral("Calculation engine error: boom")));
    QCOMPARE(h.c().pane(kiv::EditorPane::Main).result()->lines.at(0).result, std::string("1"));
    QCOMPARE(h.c().pane(kiv::EditorPane::Main).aggregates().sumDouble(), std::optional<double>(1));
    h.engine.failure.reset();
    h.type("3");
    QCOMPARE(h.c().engineError(), std::nullopt);
    QCOMPARE(h.c().pane(kiv::EditorPane::Main).result()->lines.at(0).result, std::string("123"));
  }

  void settingsChangesReevaluateOnlyWhenTheEngineSettingsChange() {
    DocumentHarness h;
    h.startWithSheets({"1"});
    h.settings.setDebounceDelayMs(10);  // the first notification always evaluates
    qsizetype calls = h.engine.calls.size();
    QSignalSpy changed(&h.c(), &kiv::DocumentController::changed);
    h.settings.setDebounceDelayMs(20);
    QCOMPARE(h.engine.calls.size(), calls);
    h.settings.setFontSize(16);
    QCOMPARE(h.engine.calls.size(), calls);
    QCOMPARE(changed.size(), 1);
    QCOMPARE(h.c().pane(kiv::EditorPane::Main).state().fontSize, 16.0);
    QCOMPARE(h.c().pane(kiv::EditorPane::Detached).state().fontSize, 16.0);
    h.settings.setEngineSettingsText(QStringLiteral(R"({"angle_unit":"rad"})"));
    QCOMPARE(h.engine.calls.size(), calls + 1);
  }

  void rerollForgetsTheLineInTheSheetsScopeThenEvaluates() {
    DocumentHarness h;
    h.startWithSheets({"1\n2"});
    const qsizetype before = h.engine.calls.size();
    h.c().rerollLine(1);
    QCOMPARE(h.engine.rerolls, (QList<QPair<int64_t, QString>>{{1, QStringLiteral("page_a")}}));
    QCOMPARE(h.engine.calls.size(), before + 1);
  }

  // A later edit joins the write that the first one not yet written scheduled.
  void autosaveWritesTheWorkspace400MsAfterTheFirstUnsavedEdit() {
    DocumentHarness h;
    h.startWithSheets({"1"});
    h.type("2");
    h.advance(300);
    h.type("3");
    h.advance(99);
    QVERIFY(h.writes.isEmpty());
    h.advance(1);
    QTRY_COMPARE(h.writes.size(), 1);
    const QJsonObject written = QJsonDocument::fromJson(h.writes.last()).object();
    const QJsonObject sheet = written.value("pages").toArray().at(0).toObject();
    QCOMPARE(sheet.value("content").toString(), QStringLiteral("123"));
    QCOMPARE(sheet.value("is_dirty").toBool(), true);
    QCOMPARE(sheet.value("undoEdits").toArray().size(), 1);
  }

  // Steady typing, a key every 300 ms, is written 400 ms after the first change not yet written,
  // though the next key comes before 400 ms have passed since the last one.
  void steadyTypingIsWrittenWithinASecond() {
    DocumentHarness h;
    h.startWithSheets({""});
    static const QRegularExpression content(QStringLiteral(R"re("content": "(\d*)")re"));
    QStringList written;
    for (int i = 0; i < 10; ++i) {
      h.type(QString::number(i));
      h.advance(300);
      QTRY_VERIFY(h.storage->isIdle());
      written << (h.writes.isEmpty() ? QString()
                                     : content.match(QString::fromUtf8(h.writes.last())).captured(1));
    }
    // Written at 0.4 s (two keys typed), then at 1.0 s (four), 1.6 s (six), 2.2 s (eight) and 2.8 s.
    QCOMPARE(written, QStringList({"", "01", "01", "0123", "0123", "012345", "012345", "01234567", "01234567",
                                   "0123456789"}));
  }

  void flushAutoSaveWritesAtOnceAndCancelsTheTimer() {
    DocumentHarness h;
    h.startWithSheets({"1"});
    h.type("2");
    QFuture<void> written = h.c().flushAutoSave();
    QVERIFY(!h.timer(DocumentTimer::AutoSave).isActive());
    QTRY_VERIFY(written.isFinished());
    QCOMPARE(h.writes.size(), 1);
  }

  void aLateWorkspaceLoadIsAppliedUntilTheUserTypes() {
    DocumentHarness h;
    h.storeWorkspace({kiv::ScratchpadPage("page_x", "Stored", "42")});
    h.start(false);
    QCOMPARE(h.titles(), (QStringList{"Quick Math", "Server Sizing", "Tax & Payroll"}));
    QTRY_COMPARE(h.titles(), QStringList{"Stored"});
    QCOMPARE(h.text(), QStringLiteral("42"));

    DocumentHarness typed;
    typed.storeWorkspace({kiv::ScratchpadPage("page_x", "Stored", "42")});
    typed.start(false);
    typed.type("7");
    QCoreApplication::processEvents();
    QCOMPARE(typed.titles(), (QStringList{"Quick Math", "Server Sizing", "Tax & Payroll"}));
  }

  // The start reads a damaged file before the window and again for the window's late load.
  void aDamagedWorkspaceIsSetAsideOnceAtStart() {
    DocumentHarness h;
    QFile file(h.workspaceFile());
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("{ damaged");
    file.close();
    h.start();
    h.clock.advanceMs(36);
    QCoreApplication::processEvents();
    const QStringList copies =
        QDir(h.folder.path()).entryList({QStringLiteral("scratchpads.json.corrupted_*.bak")});
    QCOMPARE(copies.size(), 1);
    QCOMPARE(h.titles(), (QStringList{"Quick Math", "Server Sizing", "Tax & Payroll"}));
  }

  // A failure of either pane reaches the error display; the pane keeps its last result.
  void aFailingEngineIsReportedForEitherPane_data() {
    QTest::addColumn<bool>("detached");
    QTest::addColumn<bool>("reroll");
    QTest::newRow("main pane, typing") << false << false;
    QTest::newRow("detached pane, typing") << true << false;
    QTest::newRow("main pane, reroll") << false << true;
    QTest::newRow("detached pane, reroll") << true << true;
  }
  void aFailingEngineIsReportedForEitherPane() {
    QFETCH(bool, detached);
    QFETCH(bool, reroll);
    DocumentHarness h;
    h.startWithSheets({"1", "5"});
    h.c().detachTab(1);
    const kiv::EditorPane pane = detached ? kiv::EditorPane::Detached : kiv::EditorPane::Main;
    QSignalSpy errors(&h.c(), &kiv::DocumentController::engineErrorChanged);
    h.engine.failure = QStringLiteral("boom");
    if (reroll) {
      h.engine.rerollFailure = QStringLiteral("boom");
      h.c().rerollLine(0, pane);
    } else {
      DocumentHarness::typeInto(h.c().pane(pane).editor(), "2");
    }
    QCOMPARE(h.c().engineError(), std::optional<QString>(QStringLiteral("Calculation engine error: boom")));
    QCOMPARE(errors.size(), 1);
    QCOMPARE(h.c().pane(pane).result()->lines.at(0).result, std::string(detached ? "5" : "1"));
    h.engine.failure.reset();
    h.engine.rerollFailure.reset();
    h.c().reevaluate();
    QCOMPARE(h.c().engineError(), std::nullopt);
  }

  void aStoredDetachedSheetReopensTheSplit() {
    DocumentHarness h;
    kiv::ScratchpadPage a("page_a", "A", "1");
    kiv::ScratchpadPage b = kiv::ScratchpadPage("page_b", "B", "2").copyWith({.isDetached = true});
    h.storeWorkspace({a, b});
    h.start();
    QCOMPARE(h.c().paneTab(kiv::EditorPane::Detached)->id, QStringLiteral("page_b"));
    QCOMPARE(h.c().pane(kiv::EditorPane::Detached).editor().text(), QStringLiteral("2"));
    QCOMPARE(h.c().pane(kiv::EditorPane::Detached).result()->lines.at(0).result, std::string("2"));
  }

  void caretMovesInTheDetachedPaneMarkTheSheetAndEvaluate() {
    DocumentHarness h;
    h.startWithSheets({"1", "2\n3"});
    h.c().detachTab(1);
    const qsizetype before = h.engine.calls.size();
    h.c().pane(kiv::EditorPane::Detached).editor().setSelection(kiv::TextSelection::collapsed(2));
    QCOMPARE(h.c().pane(kiv::EditorPane::Detached).activeLine(), 1);
    QVERIFY(h.c().pages().at(1).isDirty);
    QCOMPARE(h.engine.calls.size(), before + 1);
    QCOMPARE(h.engine.calls.last().scope, QStringLiteral("page_b"));
  }

  // Typing through the text document, as an editor view does.
  void editsThroughTheTextDocumentReachTheController() {
    DocumentHarness h;
    h.startWithSheets({"1"});
    QTextCursor cursor(h.c().pane(kiv::EditorPane::Main).editor().document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertText("\n2");
    QCOMPARE(h.text(), QStringLiteral("1\n2"));
    QCOMPARE(h.c().pane(kiv::EditorPane::Main).activeLine(), 1);
    QCOMPARE(h.c().pane(kiv::EditorPane::Main).aggregates().sumDouble(), std::optional<double>(3));
    QVERIFY(!h.c().pane(kiv::EditorPane::Main).editor().document()->isUndoAvailable());
  }
};

KIV_TEST_MAIN(DocumentEvaluationTest)
#include "document_evaluation_test.moc"
