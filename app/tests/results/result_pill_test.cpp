/*
 * Checks a result pill piece by piece without an editor: which view a row gets, when an error may
 * show, which text a click copies, where the layout puts texts and icons, and what is painted.
 * Rows are built by hand, turned into a layout with a fixed row rectangle and style, and that
 * layout is then hit-tested, pressed or painted. Each test gets a new theme and a cleared
 * clipboard. Time is moved by hand through a manual timer, so no test waits for the caret-line
 * delay.
 */
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMenu>
#include <QPainter>
#include <QTest>

#include "kiv/app/core/theme/app_tokens.h"
#include "kiv/app/core/theme/app_typography.h"
#include "kiv/app/core/theme/theme_controller.h"
#include "kiv/app/core/widgets/app_toast.h"
#include "kiv/app/features/editor/results/error_reveal_tracker.h"
#include "kiv/app/features/editor/results/result_copy.h"
#include "kiv/app/features/editor/results/result_pill_painter.h"
#include "kiv/app/features/editor/results/result_view_choice.h"
#include "support/manual_timer.h"
#include "support/test_main.h"

using namespace kiv;
using namespace std::chrono_literals;

namespace {

constexpr double kRowHeight = 23;
// Starts away from the origin so that a layout which forgets the offset is caught; the right edge
// is 12 + 300 = 312.
const QRectF kRowRect(12, 8, 300, kRowHeight);

// Leaving the number out makes a row with text alone, the case in which copying has to work from
// the text.
SplitRow plainRow(const QString& result, std::optional<double> number = std::nullopt) {
  SplitRow row;
  row.result = result;
  row.numericValue = number;
  row.source = QStringLiteral("x");
  row.rowHeight = kRowHeight;
  return row;
}

// The active flag marks the caret's line, where errors are held back; without a message the marker
// falls back to fixed texts.
SplitRow errorRow(const QString& source, std::optional<QString> message, bool active) {
  SplitRow row;
  row.isError = true;
  row.source = source;
  row.errorMessage = std::move(message);
  row.isActive = active;
  row.rowHeight = kRowHeight;
  return row;
}

// Toasts are found as children of the window handed to the press, so each test with its own window
// sees just its own toasts.
QStringList toastMessages(QWidget& window) {
  QStringList messages;
  for (ToastWidget* toast : window.findChildren<ToastWidget*>()) messages << toast->message();
  return messages;
}

}  // namespace

class ResultPillTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    // The order matters: the scope makes this theme the current instance, and the style is then
    // read from the same theme.
    m_theme = std::make_unique<ThemeController>(m_store);
    m_scope = std::make_unique<ThemeController::ScopedInstance>(*m_theme);
    m_style = resultPillStyle(AppTokens(*m_theme), AppTypography(*m_theme), 14.5);
    QGuiApplication::clipboard()->clear();
  }
  void cleanup() {
    // The scope refers to the theme, so it has to go first; the other way round it would outlive
    // what it points to.
    m_scope.reset();
    m_theme.reset();
  }

  void oneViewPerRow() {
    LineResultDto both;
    both.attach().slider = SliderDataDto{};
    both.attach().plot = PlotDataDto{};
    both.result = "3";
    // A row with both a plot and a slider shows the plot, and its result "3" does not count
    // against either.
    QCOMPARE(chooseResultView(splitRowFor(both, 0, kRowHeight, 14.5, false, {}), true), ResultView::plot);

    LineResultDto piecewiseInError;
    piecewiseInError.attach().piecewise = PiecewiseStatusDto{};
    piecewiseInError.is_error = true;
    // The piecewise view wins even over an error that may be shown, as the last argument is true
    // here.
    QCOMPARE(chooseResultView(splitRowFor(piecewiseInError, 0, kRowHeight, 14.5, false, {}), true),
             ResultView::piecewise);

    SplitRow comment = plainRow({});
    comment.isComment = true;
    QCOMPARE(chooseResultView(comment, false), ResultView::commentDash);
    SplitRow blank = plainRow(QStringLiteral("0"));
    // Blank beats the result: the row carries "0" and still shows nothing.
    blank.isBlank = true;
    QCOMPARE(chooseResultView(blank, false), ResultView::nothing);
    QCOMPARE(chooseResultView(plainRow({}), false), ResultView::nothing);
    QCOMPARE(chooseResultView(plainRow(QStringLiteral("42")), false), ResultView::plainResult);
  }

  // Each row gives the source, the message, whether the caret is on the line, whether the delay
  // has passed, and whether a marker is expected. On the caret line, a source that looks
  // unfinished hides the marker even after the delay; off the caret line, the same sources show
  // it.
  void errorDisplayRules_data() {
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("message");  // "-": none
    QTest::addColumn<bool>("active");
    QTest::addColumn<bool>("revealed");
    QTest::addColumn<bool>("marker");
    QTest::newRow("typing an operator on the caret line") << "2 +"
                                                          << "Unknown" << true << true << false;
    QTest::newRow("open bracket on the caret line") << "sqrt("
                                                    << "Unknown" << true << true << false;
    // A conversion word at the end means that the unit is still to be typed, so an error would
    // come too early.
    QTest::newRow("caret line ending in the word 'in'") << "5 km in"
                                                        << "Unknown" << true << true << false;
    QTest::newRow("caret line ending in the word 'to'") << "3 m to"
                                                        << "Unknown" << true << true << false;
    // The word need not follow anything: a line that is just "as" counts as unfinished too.
    QTest::newRow("the word alone on the caret line") << "as"
                                                      << "Unknown" << true << true << false;
    // The words match whole: "45min" ends in the letters "in", but a letter stands before them, so
    // the line is complete and its error shows.
    QTest::newRow("caret line: 'min' is no 'in'") << "flight = 11h 45min"
                                                  << "Unknown" << true << true << true;
    QTest::newRow("caret line: 'photo' is no 'to'") << "photo"
                                                    << "Unknown" << true << true << true;
    QTest::newRow("caret line: 'Toronto' is no 'to'") << "Toronto"
                                                      << "Unknown" << true << true << true;
    // A source shorter than the words must not match, nor be read before its start.
    QTest::newRow("one character never matches a word") << "o"
                                                        << "Bad" << true << true << true;
    // Here "foo" looks complete and the message alone tells that input is missing; the next row
    // shows that letter case does not matter.
    QTest::newRow("early-end message on the caret line")
        << "foo"
        << "Unexpected end of input" << true << true << false;
    QTest::newRow("incomplete message on the caret line")
        << "foo"
        << "The input is INCOMPLETE" << true << true << false;
    // Once the caret has left a line, its error shows whatever the line ends with.
    QTest::newRow("ends in 'min' elsewhere") << "flight = 11h 45min"
                                             << "Unknown" << false << true << true;
    QTest::newRow("conversion ending in a unit elsewhere") << "2 GiB / (50 MB/s) in min"
                                                           << "Unknown" << false << true << true;
    QTest::newRow("percent sign elsewhere") << "350 000$ * 20%"
                                            << "Unknown" << false << true << true;
    QTest::newRow("operator elsewhere") << "x = 2 +"
                                        << "Unexpected end of input" << false << true << true;
    QTest::newRow("open bracket elsewhere") << "sqrt("
                                            << "Unknown" << false << true << true;
    QTest::newRow("the word 'in' elsewhere") << "5 km in"
                                             << "Unknown" << false << true << true;
    QTest::newRow("incomplete message elsewhere") << "foo"
                                                  << "The input is INCOMPLETE" << false << true << true;
    QTest::newRow("complete line elsewhere") << "foo"
                                             << "Unknown name" << false << true << true;
    // This row and the next differ just in the revealed flag, which isolates the effect of the
    // delay.
    QTest::newRow("caret line before the delay") << "foo"
                                                 << "Unknown name" << true << false << false;
    QTest::newRow("caret line after the delay") << "foo"
                                                << "Unknown name" << true << true << true;
    QTest::newRow("empty caret line with a message") << ""
                                                     << "Bad" << true << true << true;
    // Blanks count as empty: with no message there is nothing to report on the caret line, but
    // with a message the marker shows, as in the row above.
    QTest::newRow("empty caret line without a message") << "  "
                                                        << "-" << true << true << false;
    QTest::newRow("empty line without a message elsewhere") << "  "
                                                            << "-" << false << true << true;
    QTest::newRow("complete line without a message") << "foo"
                                                     << "-" << false << true << true;
  }
  void errorDisplayRules() {
    QFETCH(QString, source);
    QFETCH(QString, message);
    QFETCH(bool, active);
    QFETCH(bool, revealed);
    QFETCH(bool, marker);
    // The table cannot hold a missing message as a string, so "-" is turned into an empty optional
    // here; an empty string would be a message of its own.
    const std::optional<QString> error = message == "-" ? std::nullopt : std::optional(message);
    const ResultView view = chooseResultView(errorRow(source, error, active), revealed);
    QCOMPARE(view, marker ? ResultView::errorMarker : ResultView::nothing);
  }

  // Blanks around the brackets are accepted; empty brackets and a missing opening bracket are not.
  void matrixResults() {
    QVERIFY(isMatrixResult("[1, 2]"));
    QVERIFY(isMatrixResult(" [[1,2],[3,4]] "));
    QVERIFY(!isMatrixResult("[]"));
    QVERIFY(!isMatrixResult("1, 2]"));
  }

  void caretLineErrorShowsAfterTheDelayAndStays() {
    // The tracker owns the timer, and this pointer is just a view of the latest one made, so it
    // may be used while the tracker lives.
    ManualTimer* timer = nullptr;
    std::vector<size_t> revealed;
    ErrorRevealTracker tracker([&](size_t line) { revealed.push_back(line); },
                               [&] {
                                 auto made = std::make_unique<ManualTimer>();
                                 timer = made.get();
                                 return made;
                               });
    tracker.update(0, errorRow("foo", QStringLiteral("Unknown name"), true));
    QVERIFY(!tracker.showError(0));
    // 399 ms and then 1 ms pin the delay to exactly 400 ms: the error is still hidden one step
    // before it and shown on it.
    timer->advance(399ms);
    QVERIFY(!tracker.showError(0));
    timer->advance(1ms);
    QVERIFY(tracker.showError(0));
    QCOMPARE(revealed, std::vector<size_t>{0});

    // Further edits that keep the line in error show the new error at once.
    tracker.update(0, errorRow("fooo", QStringLiteral("Unknown name"), true));
    QVERIFY(tracker.showError(0));
    // Leaving the error state hides it; a new error on the caret line waits again.
    tracker.update(0, plainRow("1"));
    QVERIFY(!tracker.showError(0));
    tracker.update(0, errorRow("bar", QStringLiteral("Unknown name"), true));
    QVERIFY(!tracker.showError(0));
    // Moving the caret off shows it at once; moving back keeps it.
    tracker.update(0, errorRow("bar", QStringLiteral("Unknown name"), false));
    QVERIFY(tracker.showError(0));
    // The wait has been overtaken by the caret leaving the line, so the timer must stop, or it
    // would report the line a second time.
    QVERIFY(!timer->isActive());
    tracker.update(0, errorRow("bar", QStringLiteral("Unknown name"), true));
    QVERIFY(tracker.showError(0));
  }

  void errorsOfOtherLinesShowAtOnce() {
    // An empty callback is allowed: these errors show through showError and no delay has to be
    // reported.
    ErrorRevealTracker tracker({}, [] { return std::make_unique<ManualTimer>(); });
    tracker.update(3, errorRow("foo", std::nullopt, false));
    QVERIFY(tracker.showError(3));
    // A line that was never updated has no error to show.
    QVERIFY(!tracker.showError(2));
    tracker.truncate(2);
    QVERIFY(!tracker.showError(3));
  }

  // Raw copies take the digits of the shown text when it is an exact integer written in full, and
  // otherwise format the double. The label column is what the toast adds after its own words.
  void clickCopyTexts_data() {
    QTest::addColumn<int>("format");
    QTest::addColumn<QString>("result");
    QTest::addColumn<double>("number");  // NaN stands for "no numeric value" unless the result says NaN
    QTest::addColumn<QString>("copied");
    QTest::addColumn<QString>("label");
    const int raw = int(ResultClickCopyFormat::raw);
    const int formatted = int(ResultClickCopyFormat::formatted);
    QTest::newRow("raw whole") << raw << "42" << 42.0 << "42"
                               << "42";
    QTest::newRow("raw negative whole") << raw << "-7" << -7.0 << "-7"
                                        << "-7";
    QTest::newRow("raw fraction") << raw << "2.5" << 2.5 << "2.5"
                                  << "2.5";
    // "1e15" is not an integer written in full, so the double is used, and from 1e15 on a whole
    // double gets ".0". The next row, one below the limit, is copied without it.
    QTest::newRow("raw 1e15 is not whole") << raw << "1e15" << 1e15 << "1000000000000000.0"
                                           << "1000000000000000.0";
    QTest::newRow("raw below 1e15") << raw << "x" << 999999999999999.0 << "999999999999999"
                                    << "999999999999999";
    // At 1e21 the digits give way to an exponent.
    QTest::newRow("raw 1e21") << raw << "x" << 1e21 << "1e+21"
                              << "1e+21";
    QTest::newRow("raw small") << raw << "x" << 1e-7 << "1e-7"
                               << "1e-7";
    // Small numbers are still written out at 1.5e-6, while 1e-7 above already takes an exponent.
    QTest::newRow("raw 1.5e-6") << raw << "x" << 1.5e-6 << "0.0000015"
                                << "0.0000015";
    QTest::newRow("raw third") << raw << "x" << 1.0 / 3 << "0.3333333333333333"
                               << "0.3333333333333333";
    // An exact integer shown in full copies its own digits, which its double would lose.
    QTest::newRow("raw exact past 2^53")
        << raw << "9,007,199,254,740,993" << 9007199254740992.0 << "9007199254740993"
        << "9007199254740993";
    // The double here is 2^60, which ends in 976, while the text ends in 977; the copy must follow
    // the text, with its sign kept and its separators dropped.
    QTest::newRow("raw exact 2^60 + 1")
        << raw << "-1,152,921,504,606,846,977" << -1152921504606846976.0 << "-1152921504606846977"
        << "-1152921504606846977";
    QTest::newRow("raw exact other separator")
        << raw << "10 000 000 000 000 001" << 1e16 << "10000000000000001"
        << "10000000000000001";
    QTest::newRow("raw exact ungrouped") << raw << "10000000000000001" << 1e16 << "10000000000000001"
                                         << "10000000000000001";
    // The "≈" says that the shown digits are not exact, so the text is passed over and the double
    // is formatted, ".0" included.
    QTest::newRow("raw marked float")
        << raw << "≈ 9,007,199,254,740,992" << 9007199254740992.0 << "9007199254740992.0"
        << "9007199254740992.0";
    // Dropping the comma would give 1500, which is not the row's number 1.5, so the comma cannot
    // be taken for a group separator.
    QTest::newRow("raw decimal comma") << raw << "1,500" << 1.5 << "1.5"
                                       << "1.5";
    QTest::newRow("raw uneven groups") << raw << "10,00,000" << 1e6 << "1000000"
                                       << "1000000";
    // A formatted copy keeps separators and unit, and its empty label leaves the toast without a
    // value.
    QTest::newRow("formatted") << formatted << "1,234.5 kg" << 1234.5 << "1,234.5 kg"
                               << "";
  }
  void clickCopyTexts() {
    QFETCH(int, format);
    QFETCH(QString, result);
    QFETCH(double, number);
    QFETCH(QString, copied);
    QFETCH(QString, label);
    // The table carries the format as an int, which is turned back into the enum here.
    const CopyRequest request = clickCopy(plainRow(result, number), ResultClickCopyFormat(format));
    QCOMPARE(request.text, copied);
    QCOMPARE(request.label, label);
  }

  // With no number to format, the raw copy falls back to the shown text and has no label.
  void rawWithoutANumberCopiesTheText() {
    QCOMPARE(clickCopy(plainRow("hello"), ResultClickCopyFormat::raw), (CopyRequest{"hello", {}}));
  }

  void decimalCopyTexts() {
    // The limit for ".0" is 1e12 here, not the 1e15 of a raw click: 1e12 gets it and 999999999999
    // does not.
    QCOMPARE(decimalCopyText(plainRow("x", 1e12)), QStringLiteral("1000000000000.0"));
    QCOMPARE(decimalCopyText(plainRow("x", 999999999999.0)), QStringLiteral("999999999999"));
    // Without a number the text itself is used, less its "≈" mark.
    QCOMPARE(decimalCopyText(plainRow("≈ 3.14159")), QStringLiteral("3.14159"));
    QCOMPARE(decimalCopyText(plainRow("10,000,000,000,000,001", 1e16)), QStringLiteral("10000000000000001"));
    // The first two entries copy the same text and differ just in the label, which decides what
    // the toast says.
    const std::vector<ResultMenuEntry> entries = resultMenuEntries(plainRow("1/3", 1.0 / 3));
    QCOMPARE(entries.size(), size_t(3));
    QCOMPARE(entries[0].copy, (CopyRequest{"1/3", {}}));
    QCOMPARE(entries[1].copy, (CopyRequest{"1/3", "Exact"}));
    QCOMPARE(entries[2].copy, (CopyRequest{"0.3333333333333333", "Decimal"}));
    QVERIFY(resultMenuEntries(plainRow({})).empty());
  }

  // The fourth argument of layoutResultPill is the hover progress, 0 at rest and 1 when fully
  // hovered; colors, icon opacity and fill follow it.
  void plainResultSitsAtTheRightEdge() {
    const ResultPillLayout resting = layoutResultPill(plainRow("12.5 kg"), false, kRowRect, 0, m_style);
    QCOMPARE(resting.view, ResultView::plainResult);
    QCOMPARE(resting.box.right(), kRowRect.right());
    QCOMPARE(resting.box.top(), kRowRect.top());
    QCOMPARE(resting.box.height(), kRowHeight);
    QCOMPARE(resting.texts.at(0).text, QStringLiteral("= "));
    QCOMPARE(resting.texts.at(0).color, m_theme->currentTheme().textMuted);
    QCOMPARE(resting.texts.at(1).text, QStringLiteral("12.5 kg"));
    QCOMPARE(resting.texts.at(1).color, m_theme->currentTheme().accent);
    QCOMPARE(resting.tooltip, QStringLiteral("12.5 kg"));
    // The copy icon is part of the layout at rest too, just fully transparent, so code that
    // indexes the icons need not ask about hovering.
    QCOMPARE(resting.icons.size(), size_t(1));
    QCOMPARE(resting.icons[0].opacity, 0.0);
    QCOMPARE(resting.fill->alpha(), 0);

    const ResultPillLayout hovered = layoutResultPill(plainRow("12.5 kg"), false, kRowRect, 1, m_style);
    QCOMPARE(hovered.texts.at(1).color, m_theme->currentTheme().textPrimary);
    QCOMPARE(hovered.icons[0].opacity, 1.0);
    QCOMPARE(*hovered.fill, m_theme->currentTheme().surfaceHover);
  }

  // 400 digits cannot fit into 300 pixels: the text is cut at its end and has to stop before the
  // icon, while the tooltip keeps the whole of it.
  void longResultsAreCutToTheRow() {
    const QString longText(400, u'9');
    const ResultPillLayout layout = layoutResultPill(plainRow(longText), false, kRowRect, 0, m_style);
    QVERIFY(layout.box.left() >= kRowRect.left());
    QVERIFY(layout.texts.at(1).text.endsWith(QStringLiteral("…")));
    QVERIFY(layout.texts.at(1).rect.right() <= layout.icons[0].rect.left());
    QCOMPARE(layout.tooltip, longText);
  }

  void matrixResultsGetTheInspectIcon() {
    const ResultPillLayout layout = layoutResultPill(plainRow("[1, 2]"), false, kRowRect, 1, m_style);
    QCOMPARE(layout.icons.size(), size_t(2));
    // The inspect icon comes first, which moves the copy icon to index 1; code that picks icons by
    // index depends on this.
    QCOMPARE(layout.icons[0].hit, PillHit::inspectMatrix);
    QCOMPARE(resultPillTooltipAt(layout, layout.icons[0].rect.center()),
             QStringLiteral("Inspect 2D Matrix (Double-click or click here)"));
    QCOMPARE(hitTestResultPill(layout, layout.icons[1].rect.center()), PillHit::copyResult);
    QCOMPARE(hitTestResultPill(layout, layout.texts[1].rect.center()), PillHit::copyResult);
    // The pill is as wide as its content and sits at the right, so a point one pixel from the
    // row's left edge misses it and must not copy.
    QCOMPARE(hitTestResultPill(layout, QPointF(kRowRect.left() + 1, kRowRect.center().y())), PillHit::none);
  }

  void errorMarkerTexts() {
    const ResultPillLayout unnamed =
        layoutResultPill(errorRow("foo", std::nullopt, false), true, kRowRect, 0, m_style);
    QCOMPARE(unnamed.view, ResultView::errorMarker);
    QCOMPARE(unnamed.texts.at(0).text, QStringLiteral("Error"));
    QCOMPARE(unnamed.tooltip, QStringLiteral("Evaluation Error"));
    // The color is written as alpha, red, green, blue: the fill is the text's red at alpha 0x33,
    // 51 of 255 or 20 percent.
    QCOMPARE(unnamed.fill->rgba(), 0x33EF4444u);
    QCOMPARE(unnamed.texts.at(0).color.rgba(), 0xFFEF4444u);
    QVERIFY(unnamed.box.height() <= kRowHeight);
    QCOMPARE(unnamed.box.right(), kRowRect.right());

    const ResultPillLayout named = layoutResultPill(
        errorRow("foo", QStringLiteral("Unknown name foo"), false), true, kRowRect, 0, m_style);
    QCOMPARE(named.texts.at(0).text, QStringLiteral("Unknown name foo"));
    QCOMPARE(named.tooltip, QStringLiteral("Unknown name foo"));
  }

  void commentDashAndLaterViews() {
    SplitRow comment = plainRow({});
    comment.isComment = true;
    const ResultPillLayout dash = layoutResultPill(comment, false, kRowRect, 0, m_style);
    QCOMPARE(dash.texts.at(0).text, QStringLiteral("—"));
    // Unlike a result, the dash keeps 8 pixels from the row's edge and ends at 312 - 8 = 304.
    QCOMPARE(dash.box.right(), kRowRect.right() - 8);

    SplitRow slider = plainRow("3");
    slider.attachment = ResultView::slider;
    const ResultPillLayout badge = layoutResultPill(slider, false, kRowRect, 0, m_style);
    QCOMPARE(badge.view, ResultView::slider);
    // The view is still reported as a slider, but its box is empty, so this layout gives nothing
    // to paint or hit.
    QVERIFY(badge.box.isEmpty());
  }

  void piecewiseBadges() {
    SplitRow row = plainRow("5");
    row.attachment = ResultView::piecewise;
    row.piecewise = PiecewiseStatusDto{false, true, "x * 2"};
    const ResultPillLayout active = layoutResultPill(row, false, kRowRect, 0, m_style);
    QCOMPARE(active.tooltip, QStringLiteral("Active piecewise branch: x * 2"));
    QCOMPARE(active.texts.at(0).color, m_theme->currentTheme().textPrimary);
    QVERIFY(!active.texts.at(0).strikeThrough);
    // This flag is the sole change between the two layouts, so it alone turns the branch inactive,
    // with another tooltip and a struck-out text.
    row.piecewise->is_guarded = false;
    const ResultPillLayout inactive = layoutResultPill(row, false, kRowRect, 0, m_style);
    QCOMPARE(inactive.tooltip,
             QStringLiteral("Inactive piecewise branch (guard was false or previous branch matched)"));
    QVERIFY(inactive.texts.at(0).strikeThrough);
  }

  void clickCopiesTheResultWithAToast() {
    QWidget window;
    window.resize(600, 400);
    const SplitRow row = plainRow("12.5 kg", 12.5);
    const ResultPillLayout layout = layoutResultPill(row, false, kRowRect, 1, m_style);
    // A true return says that the press was taken. It aims at the result text and not at the icon,
    // since both copy.
    QVERIFY(pressResultPill(&window, layout, row, layout.texts[1].rect.center(), PillPress::primary, {}));
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("12.5 kg"));
    QCOMPARE(toastMessages(window), QStringList{"Copied to clipboard"});
    // The error marker copies nothing.
    const SplitRow error = errorRow("foo", QStringLiteral("Bad"), false);
    const ResultPillLayout marker = layoutResultPill(error, true, kRowRect, 0, m_style);
    // False tells the caller that the press did nothing.
    QVERIFY(!pressResultPill(&window, marker, error, marker.box.center(), PillPress::primary, {}));
  }

  void branchClickCopiesWithItsLabel() {
    QWidget window;
    SplitRow row = plainRow("5");
    row.attachment = ResultView::piecewise;
    row.piecewise = PiecewiseStatusDto{false, true, "x * 2"};
    const ResultPillLayout layout = layoutResultPill(row, false, kRowRect, 0, m_style);
    QVERIFY(pressResultPill(&window, layout, row, layout.box.center(), PillPress::primary, {}));
    // The branch copies its own text, "x * 2", and not the row's result "5".
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("x * 2"));
    QCOMPARE(toastMessages(window), QStringList{"Copied to clipboard: Active Branch"});
  }

  void contextMenuCopiesDecimal() {
    QWidget window;
    window.resize(600, 400);
    const SplitRow row = plainRow("1/4", 0.25);
    const ResultPillLayout layout = layoutResultPill(row, false, kRowRect, 0, m_style);
    QVERIFY(
        pressResultPill(&window, layout, row, layout.texts[1].rect.center(), PillPress::secondary, {10, 10}));
    // The menu is found as a child of the window and still open, so the press must return without
    // waiting for a choice.
    auto* menu = window.findChild<QMenu*>();
    QVERIFY(menu);
    QStringList labels;
    for (QAction* action : menu->actions()) labels << action->text();
    QCOMPARE(labels, (QStringList{"Copy Result", "Copy Exact", "Copy Decimal"}));
    // Triggering the third action stands in for the user's choice; 1/4 is then copied as 0.25.
    menu->actions().at(2)->trigger();
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("0.25"));
    QCOMPARE(toastMessages(window), QStringList{"Copied to clipboard: Decimal"});
    // A row without a result has no entries, so no menu opens and the call returns false.
    QVERIFY(!showResultContextMenu(&window, {}, plainRow({})));
  }

  void paintsOnlyInsideTheBox() {
    QImage image(340, 40, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    // Fully hovered, because the fill is transparent at rest and the center pixel might then stay
    // empty.
    const ResultPillLayout layout = layoutResultPill(plainRow("123"), false, kRowRect, 1, m_style);
    paintResultPill(painter, layout);
    // The painter has to finish before the pixels of its image are read.
    painter.end();
    QCOMPARE(image.pixelColor(2, 2).alpha(), 0);
    QVERIFY(image.pixelColor(layout.box.center().toPoint()).alpha() > 0);
  }

 private:
  // Declared before the theme that is built on it, so it is destroyed after that theme; it also
  // lasts across tests, unlike the theme and its scope.
  InMemoryPreferencesStore m_store;
  std::unique_ptr<ThemeController> m_theme;
  std::unique_ptr<ThemeController::ScopedInstance> m_scope;
  ResultPillStyle m_style;
};

KIV_TEST_MAIN(ResultPillTest)
#include "result_pill_test.moc"
