/*
 * Evaluates small sheets with the real engine and checks what the pane, its badges and their
 * dialogs make of the answers. The engine is started once; before each test init builds a new pane
 * over the twelve-line sheet, and showSheet evaluates the document and hands the lines to the
 * results column. Tests then click badges, watch the column's signals or open the history, stream
 * and matrix dialogs. One that needs other input rewrites m_document and calls showSheet again, so
 * that m_result, the text and the badges stay in step.
 */
#include <QApplication>
#include <QClipboard>
#include <QFrame>
#include <QLabel>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include "kiv/app/api/engine_client.h"
#include "kiv/app/features/editor/results/badges/activity_badge.h"
#include "kiv/app/features/editor/results/badges/choice_badges.h"
#include "kiv/app/features/editor/results/badges/dice_badges.h"
#include "kiv/app/features/editor/results/badges/slider_badges.h"
#include "kiv/app/features/editor/results/badges/stream_chip.h"
#include "kiv/app/features/editor/views/editor_text_field.h"
#include "kiv/app/features/editor/views/workspace_pane.h"
#include "kiv/app/features/matrix/matrix_inspector_dialog.h"
#include "support/badge_records.h"
#include "support/built_engine.h"
#include "support/test_main.h"
#include "support/test_patience.h"

using namespace kiv;

namespace {

// A sheet with every kind of badge; the stream on line 5 uses a name from line 4.
const QString kEveryBadgeSheet = QStringLiteral(
    "volume = slider(0, 100, 40, 5)\n"
    "steps = stepper(0, 10, 3)\n"
    "dark = toggle(true, \"dark\")\n"
    "n = 3\n"
    "1 then prior * n over 60\n"
    "mode = choice([\"fast\", \"slow\"], \"slow\")\n"
    "score = rating(5, 3)\n"
    "accent = color(\"#10b981\")\n"
    "spin(\"red\", \"green\", \"blue\")\n"
    "roll 2d6\n"
    "flip a coin\n"
    "hand = draw(3)");

// Returns only on success. A failure ends the process through qFatal, because QVERIFY expands to a
// bare return and cannot be used in a function that returns a value.
DocumentEvaluationResultDto evaluateSheet(const QString& text, const QString& scope) {
  EngineResult<DocumentEvaluationResultDto> result =
      EngineClient::instance().call<calls::EvaluateDocumentScoped>({wireText(text), wireText(scope)});
  if (!result) qFatal("evaluation failed: %s", qPrintable(result.error().message));
  return std::move(result.value());
}

// The cells the inspector shows, row by row, as its grid of labels holds them.
std::vector<QStringList> shownCells(const ExpandedMatrixDialog& dialog) {
  // Read through the model's display data, so these are the texts as shown, grouping commas
  // included.
  std::vector<QStringList> rows;
  const QAbstractItemModel& cells = dialog.cells();
  for (int r = 0; r < cells.rowCount(); ++r) {
    QStringList row;
    for (int c = 0; c < cells.columnCount(); ++c) row << cells.index(r, c).data().toString();
    rows.push_back(row);
  }
  return rows;
}

// The label and value of each metric card the inspector shows: "MAX=10000000000000003.00".
QStringList shownCards(const StreamInspectorDialog& dialog) {
  QStringList cards;
  for (const QFrame* card : dialog.findChildren<QFrame*>(QStringLiteral("metricCard"))) {
    const QList<QLabel*> labels = card->findChildren<QLabel*>();
    // Relies on the label coming before the value among the card's children. A frame without
    // exactly two labels is left out, which shows up as a shorter list in the comparison.
    if (labels.size() == 2) cards << labels[0]->text() + u'=' + labels[1]->text();
  }
  return cards;
}

}  // namespace

// The badges of a results column over the engine library built in this tree: every kind is shown
// from a real evaluation, reports its changes with the line and label, and the activity, dice,
// history and stream calls reach the engine.
class BadgesRealEngineTest : public QObject {
  Q_OBJECT

  QTextDocument m_document;
  // Declared after m_document, and so destroyed before it: the pane works on that document by
  // pointer.
  std::unique_ptr<WorkspacePane> m_pane;
  // The latest evaluation, kept so that tests can compare badges and dialogs with what the engine
  // returned.
  DocumentEvaluationResultDto m_result;

  // Evaluates the current text and shows it. The same scope goes to the engine and to the column,
  // and the column gets it before the results, so badges made for the new lines find the right
  // scope already set.
  void showSheet(const QString& scope) {
    m_result = evaluateSheet(m_document.toPlainText(), scope);
    m_pane->resultsColumn().setScopeId(scope);
    // The lines are passed on without a move, because tests go on reading m_result.lines
    // afterwards.
    m_pane->setResults(std::make_shared<const AnswerLines>(m_result.lines));
  }

 private slots:
  // Runs once before the tests; if the engine does not start, Qt Test skips them all.
  void initTestCase() { QVERIFY(test::startBuiltEngine()); }

  // Runs before each test. The document lives as long as the test object, so its text is put back
  // here after tests that rewrote it.
  void init() {
    m_document.setPlainText(kEveryBadgeSheet);
    m_pane = std::make_unique<WorkspacePane>(EditorPaneKind::main);
    m_pane->resize(900, 600);
    m_pane->setDocument(&m_document);
    m_pane->show();
    // Badges depend on which rows are in view, so the window has to be on screen before results
    // are set.
    QVERIFY(QTest::qWaitForWindowExposed(m_pane.get()));
    showSheet(QStringLiteral("badges-sheet"));
  }

  void everyKindOfBadgeShowsFromTheEngine() {
    ResultsColumn& column = m_pane->resultsColumn();
    // Lines count from 0 here. The casts are part of the check: qobject_cast gives null for a
    // badge of another kind.
    QCOMPARE(qobject_cast<SliderBadge*>(column.badge(0))->valueText(), QStringLiteral("40"));
    QCOMPARE(qobject_cast<StepperBadge*>(column.badge(1))->valueText(), QStringLiteral("3"));
    QVERIFY(qobject_cast<ToggleBadge*>(column.badge(2))->enabled());
    QVERIFY(!column.badge(3));  // a plain result
    // The length is the 60 of "over 60" in the sheet.
    QCOMPARE(qobject_cast<StreamChip*>(column.badge(4))->summary().length, uint64_t(60));
    QCOMPARE(qobject_cast<ChoiceBadge*>(column.badge(5))->selected(), QStringLiteral("slow"));
    auto* rating = qobject_cast<RatingBadge*>(column.badge(6));
    QCOMPARE(rating->countText(), QStringLiteral("3/5"));
    QCOMPARE(qobject_cast<ColorBadge*>(column.badge(7))->swatchColor(), QColor(0x10, 0xB9, 0x81));
    QCOMPARE(qobject_cast<ActivityBadge*>(column.badge(8))->current().items.size(), size_t(3));
    QVERIFY(qobject_cast<DiceRollBadge*>(column.badge(9)));
    QVERIFY(qobject_cast<CoinFlipBadge*>(column.badge(10)));
    QCOMPARE(qobject_cast<ActivityBadge*>(column.badge(11))->current().kind, ActivityKind::Cards);
    for (int line : {0, 1, 2, 4, 5, 6, 7, 8, 9, 10, 11}) {
      ResultBadge* badge = column.badge(line);
      QVERIFY(badge->isVisible());
      QCOMPARE(badge->height(), qRound(m_pane->lineHeight()));
      // QRect::right() is left + width − 1, one short of the true edge, so 1 is added before
      // comparing with the row's box. Badges are aligned to the right edge of their row.
      QCOMPARE(badge->geometry().right() + 1, qRound(column.rowBox(line)->right()));
    }
  }

  void onlyRowsInViewHaveBadges() {
    ResultsColumn& column = m_pane->resultsColumn();
    m_pane->resize(900, 120);
    // Retried because the badges follow the new size only once the layout has run. At a height of
    // 120 the twelfth row is out of view.
    QTRY_VERIFY_WITH_TIMEOUT(!column.badge(11), kiv::test::patienceMs());
    QVERIFY(column.badge(0));
    QScrollBar* bar = m_pane->editor().verticalScrollBar();
    // The scroll range also follows the resize later; without this wait the value below could be
    // clamped to 0.
    QTRY_VERIFY_WITH_TIMEOUT(bar->maximum() > 0, kiv::test::patienceMs());
    // Aims about ten lines down, but no further than the bar allows. Row 11 then gets a badge and
    // row 0 loses its own.
    bar->setValue(std::min(bar->maximum(), qRound(8 + 10 * m_pane->lineHeight())));
    QTRY_VERIFY_WITH_TIMEOUT(column.badge(11), kiv::test::patienceMs());
    QVERIFY(!column.badge(0));
  }

  void controlsReportTheirLineLabelAndValue() {
    ResultsColumn& column = m_pane->resultsColumn();
    // The signal's arguments are the line, the label and the new value, in that order.
    QSignalSpy changes(&column, &ResultsColumn::controlChanged);
    QTest::mouseClick(column.badge(2), Qt::LeftButton);
    auto* stepper = qobject_cast<StepperBadge*>(column.badge(1));
    // Clicks the middle of the plus area, taking the stepper from 3 to 4. The star below is picked
    // by the rating it gives, so starRect(5) reports 5.
    QTest::mouseClick(stepper, Qt::LeftButton, {}, stepper->plusRect().center().toPoint());
    auto* rating = qobject_cast<RatingBadge*>(column.badge(6));
    QTest::mouseClick(rating, Qt::LeftButton, {}, rating->starRect(5).center().toPoint());
    QCOMPARE(changes.size(), 3);
    QCOMPARE(changes[0][0].toInt(), 2);
    QCOMPARE(changes[0][2], QVariant(false));
    QCOMPARE(changes[1][0].toInt(), 1);
    QCOMPARE(changes[1][2].toDouble(), 4.0);
    QCOMPARE(changes[2][0].toInt(), 6);
    QCOMPARE(changes[2][2].toInt(), 5);
    // Each report carries the record's own label, as the engine gave it.
    QCOMPARE(changes[1][1].toString(), qtText(m_result.lines[1].stepper()->label));
    // The line rewritten to the new value evaluates to it; the badge keeps its state across the new record.
    QTextCursor line(m_document.findBlockByNumber(1));
    line.select(QTextCursor::BlockUnderCursor);
    // Selecting a whole block in Qt also takes in the separator before it, which would join this
    // line to the one above. Moving to the start drops that selection, and the next move selects
    // the text alone.
    line.movePosition(QTextCursor::StartOfBlock);
    line.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    line.insertText(QStringLiteral("steps = stepper(0, 10, 4)"));
    showSheet(QStringLiteral("badges-sheet"));
    // The same widget must be kept, not just an equal one: a rebuilt badge would lose its state
    // while the user is working with it.
    QCOMPARE(column.badge(1), stepper);
    QCOMPARE(stepper->valueText(), QStringLiteral("4"));
  }

  void activitiesAndDiceGoThroughTheEngine() {
    ResultsColumn& column = m_pane->resultsColumn();
    QSignalSpy rerolls(&column, &ResultsColumn::rerollRequested);
    auto* hand = qobject_cast<ActivityBadge*>(column.badge(11));
    const uint32_t before = hand->current().remaining;
    // With animations off the draw takes effect without a spin. The switch is not tied to one
    // badge, so it is turned on again before the dice and the coin are clicked.
    setBadgeAnimationsEnabled(false);
    hand->send(ActivityCommand::Activate);
    setBadgeAnimationsEnabled(true);
    // The hand draws from a real deck, so only the direction is checked, not which cards came.
    QVERIFY(hand->current().remaining < before);
    QCOMPARE(rerolls.size(), 1);
    QCOMPARE(rerolls[0][0].toInt(), 11);
    QTest::mouseClick(column.badge(9), Qt::LeftButton);
    QTest::mouseClick(column.badge(10), Qt::LeftButton);
    QCOMPARE(rerolls.size(), 3);
    QCOMPARE(rerolls[1][0].toInt(), 9);
    // The line's roll history opens from the engine.
    QTest::mouseClick(column.badge(9), Qt::RightButton);
    auto* history = m_pane->window()->findChild<QWidget*>(QStringLiteral("rollHistoryDialog"));
    QVERIFY(history);
    QVERIFY(history->findChild<QLabel*>(QStringLiteral("historyHeader")));
    // The dialog's parent widget is the barrier, and closing the barrier takes the dialog with it.
    qobject_cast<ModalBarrier*>(history->parentWidget())->close();
  }

  // A line's roll history holds the line's expression and the total it shows, not the dice's sum.
  void aRollHistoryEntryIsTheLinesExpressionAndTotal() {
    m_document.setPlainText(QStringLiteral("d6 * d6\nd20 + d4 * 2\ninitiative = 1d20 + 3"));
    // A scope no other test here evaluates in, because the header below expects exactly one roll
    // per line.
    showSheet(QStringLiteral("badges-history"));
    // An entry leaves out the assigned name, and a single die is written without its count:
    // "initiative = 1d20 + 3" is listed as "d20 + 3".
    const QString expressions[] = {QStringLiteral("d6 * d6"), QStringLiteral("d20 + d4 * 2"),
                                   QStringLiteral("d20 + 3")};
    ResultsColumn& column = m_pane->resultsColumn();
    for (int line = 0; line < 3; ++line) {
      QTRY_VERIFY_WITH_TIMEOUT(column.badge(line), kiv::test::patienceMs());
      QTest::mouseClick(column.badge(line), Qt::RightButton);
      const auto dialogs = m_pane->window()->findChildren<QWidget*>(QStringLiteral("rollHistoryDialog"));
      QVERIFY(!dialogs.isEmpty());
      // The newest dialog is the last child found; one closed a moment ago could still be in the
      // list.
      QWidget* history = dialogs.last();
      // Dice are random, so the expected text is put together from the evaluation itself: the
      // line's result as the total, and the dice in the order they were rolled.
      const QString total = qtText(m_result.lines[line].result);
      QStringList rolls;
      for (uint32_t roll : m_result.lines[line].dice_roll()->rolls) rolls << QString::number(roll);
      QCOMPARE(history->findChild<QLabel*>(QStringLiteral("historyEntry"))->text(),
               expressions[line] + QStringLiteral(": ") + total + QStringLiteral("\n[") +
                   rolls.join(QStringLiteral(", ")) + u']');
      // With a single roll the average equals its total.
      QCOMPARE(history->findChild<QLabel*>(QStringLiteral("historyHeader"))->text(),
               QStringLiteral("1 roll · Average ") + total);
      qobject_cast<ModalBarrier*>(history->parentWidget())->close();
      // Closing may delete the dialog only later. Waiting until fewer remain than before keeps the
      // next round from finding this one.
      QTRY_VERIFY_WITH_TIMEOUT(
          m_pane->window()->findChildren<QWidget*>(QStringLiteral("rollHistoryDialog")).size() <
              dialogs.size(),
          kiv::test::patienceMs());
    }
  }

  void theStreamInspectorReadsAStreamBelowTheFirstLine() {
    ResultsColumn& column = m_pane->resultsColumn();
    QTest::mouseClick(column.badge(4), Qt::LeftButton);
    auto* inspector = m_pane->window()->findChild<StreamInspectorDialog*>();
    QVERIFY(inspector);
    // The badge is on index 4, and the title counts lines from 1.
    QCOMPARE(inspector->titleText(), QStringLiteral("Stream Inspector — Line 5"));
    QCOMPARE(inspector->items().size(), 50);
    // The first element is 1 × n = 3, so the inspector could resolve n from the line above the
    // stream.
    QCOMPARE(inspector->items().front(), QStringLiteral("3"));
    QCOMPARE(inspector->pagerText(), QStringLiteral("Page 1 of 2"));
    // Pages are numbered from 0 and hold 50 elements: 60 make one full page and one of 10.
    inspector->loadPage(1);
    QCOMPARE(inspector->items().size(), 10);
    inspector->copyAll();
    // The copy takes the whole stream, not just the page on show: 60 elements joined by 59 line
    // breaks, with none at the end.
    QCOMPARE(QApplication::clipboard()->text().count(u'\n'), 59);
    inspector->close();
  }

  // The engine groups a matrix's numbers with commas; each number stays one cell, whatever its size,
  // and the CSV copy reads back as the numbers shown.
  void theMatrixInspectorShowsEachGroupedNumberInOneCell() {
    m_document.setPlainText(QStringLiteral("[1000, 2000; 3000, 4000]\n[2^53 + 1, -(10^20); 12345, 7]"));
    showSheet(QStringLiteral("matrix-cells"));
    // Makes sure the engine's text really holds grouping commas next to separating ones; without
    // them the cases below would prove little.
    QCOMPARE(qtText(m_result.lines[0].result), QStringLiteral("[1,000, 2,000; 3,000, 4,000]"));
    struct Case {
      size_t line;
      std::vector<QStringList> cells;
      QString shape;
      QString csv;
    };
    // 2^53 + 1 is the first whole number a double cannot hold, so a detour through one would show
    // a last digit of 2 instead of 3. Cells keep the grouping commas, while the CSV drops them
    // because there a comma parts two cells.
    const Case cases[] = {
        {0,
         {{"1,000", "2,000"}, {"3,000", "4,000"}},
         QStringLiteral("2 × 2 Square Matrix"),
         QStringLiteral("1000,2000\n3000,4000")},
        {1,
         {{"9,007,199,254,740,993", "-100,000,000,000,000,000,000"}, {"12,345", "7"}},
         QStringLiteral("2 × 2 Square Matrix"),
         QStringLiteral("9007199254740993,-100000000000000000000\n12345,7")},
    };
    for (const Case& row : cases) {
      // The caption repeats the line as typed, so it is read from the document and not from the
      // result.
      const QString source = m_document.findBlockByNumber(static_cast<int>(row.line)).text();
      QPointer<ExpandedMatrixDialog> dialog =
          ExpandedMatrixDialog::show(m_pane.get(), source, qtText(m_result.lines[row.line].result));
      QVERIFY(dialog);
      QCOMPARE(shownCells(*dialog), row.cells);
      QCOMPARE(dialog->caption(), source + QStringLiteral(" • ") + row.shape);
      dialog->copyCsv();
      QCOMPARE(QApplication::clipboard()->text(), row.csv);
      dialog->close();
    }
  }

  // Past 2^53 a double cannot hold 10^16 + 3: the cards show the exact extremes the engine sends,
  // and a unit stream's elements their exact amounts.
  void theStreamInspectorsCardsKeepDigitsPastTheDoubles() {
    m_document.setPlainText(
        QStringLiteral("10^16 .. (10^16 + 3)\n1 .. 4000\nu = (10^16 .. (10^16 + 3)) km\n"
                       "(10^16 .. (10^16 + 2)) °C\n(1 .. 3) km + 1 m"));
    showSheet(QStringLiteral("stream-cards"));
    struct Case {
      int line;
      QStringList cards;
      QStringList firstItems;
      QString subtitle;
    };
    // Cards show plain digits with two decimals; items and subtitle use the engine's grouped form.
    // Doubles near 10^16 are two apart, so a maximum ending in 3 proves that none was used. In the
    // last case 1 km + 1 m is 1.001 km as an item but rounds to 1.00 on the card. The UNIT card
    // appears only for streams with a unit.
    const Case cases[] = {
        {0,
         {"COUNT=4", "MIN=10000000000000000.00", "MAX=10000000000000003.00", "RANGE=3.00"},
         {"10,000,000,000,000,000", "10,000,000,000,000,001"},
         QStringLiteral("4 elements · Range: 10,000,000,000,000,000 → 10,000,000,000,000,003")},
        {1,
         {"COUNT=4000", "MIN=1.00", "MAX=4000.00", "RANGE=3999.00"},
         {"1", "2"},
         QStringLiteral("4000 elements · Range: 1 → 4,000")},
        {2,
         {"COUNT=4", "MIN=10000000000000000.00", "MAX=10000000000000003.00", "RANGE=3.00", "UNIT=km"},
         {"10,000,000,000,000,000 km", "10,000,000,000,000,001 km", "10,000,000,000,000,002 km",
          "10,000,000,000,000,003 km"},
         QStringLiteral("4 elements · Range: 10,000,000,000,000,000 km → 10,000,000,000,000,003 km")},
        {3,
         {"COUNT=3", "MIN=10000000000000000.00", "MAX=10000000000000002.00", "RANGE=2.00", "UNIT=°C"},
         {"10,000,000,000,000,000 °C", "10,000,000,000,000,001 °C", "10,000,000,000,000,002 °C"},
         QStringLiteral("3 elements · Range: 10,000,000,000,000,000 °C → 10,000,000,000,000,002 °C")},
        {4,
         {"COUNT=3", "MIN=1.00", "MAX=3.00", "RANGE=2.00", "UNIT=km"},
         {"1.001 km", "2.001 km", "3.001 km"},
         QStringLiteral("3 elements · Range: 1.001 km → 3.001 km")},
    };
    QCOMPARE(qtText(m_result.lines[2].result),
             QStringLiteral("[10,000,000,000,000,000 km -> 10,000,000,000,000,003 km (4)]"));
    ResultsColumn& column = m_pane->resultsColumn();
    for (const Case& row : cases) {
      QTest::mouseClick(column.badge(row.line), Qt::LeftButton);
      QPointer<StreamInspectorDialog> inspector = m_pane->window()->findChild<StreamInspectorDialog*>();
      QVERIFY(inspector);
      QCOMPARE(shownCards(*inspector), row.cards);
      // Only the leading elements are compared, which keeps the 4000-element case short.
      QCOMPARE(inspector->items().mid(0, row.firstItems.size()), row.firstItems);
      QCOMPARE(inspector->subtitleText(), row.subtitle);
      inspector->close();
      // Handles the dialog's pending deletion now. Otherwise findChild in the next round could
      // return this closed inspector, and its cards would be compared with the wrong case.
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
      QVERIFY(!inspector);
    }
  }
};

KIV_TEST_MAIN(BadgesRealEngineTest)
#include "badges_real_engine_test.moc"
