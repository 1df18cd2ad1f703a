/*
 * Drives the plot viewer as a user would, by clicking controls found by object name and by sending
 * mouse and wheel events to the chart, then reads the outcome from the viewer's state, its control
 * texts and its footer. Each test opens its viewers through a private helper that places them in a
 * shared window and records the pages handed over for the browser. The window, the recorded pages
 * and the answer given to the viewer are set anew before each test. Numbers are chosen so that the
 * expected ranges can be worked out by hand.
 */
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTest>
#include <QWheelEvent>
#include <cmath>

#include "kiv/app/core/widgets/app_button.h"
#include "kiv/app/core/widgets/app_toast.h"
#include "kiv/app/core/widgets/ellipsis_label.h"
#include "kiv/app/core/widgets/modal_barrier.h"
#include "kiv/app/features/plots/manual_range_dialog.h"
#include "kiv/app/features/plots/plot_control_button.h"
#include "kiv/app/features/plots/plot_viewer.h"
#include "support/plot_records.h"
#include "support/test_main.h"

using namespace kiv;
using kiv::test::kNaN;

namespace {

// One call of the viewer's page callback: the HTML it passed and the name it gave the page.
struct OpenedPage {
  QString html;
  QString name;
};

// Collects the messages of the toasts that exist under the window at this moment, so a test can
// tell both what was announced and that nothing more was.
QStringList viewerToasts(QWidget& window) {
  QStringList messages;
  for (ToastWidget* toast : window.findChildren<ToastWidget*>()) messages << toast->message();
  return messages;
}

// In Qt, button is the one that caused the event and buttons are those held once it has happened.
// A press therefore passes left for both, a drag move passes none and left, and a release passes
// left and none. sendEvent delivers at once, so the state can be checked right after the call.
void sendMouse(QWidget* widget, QEvent::Type type, QPointF at, Qt::MouseButton button,
               Qt::MouseButtons buttons) {
  QMouseEvent event(type, at, widget->mapToGlobal(at), button, buttons, Qt::NoModifier);
  QApplication::sendEvent(widget, &event);
}

// The amount goes in as the angle delta, where 120 is one notch of a common wheel and a positive
// value turns it away from the user. The pixel delta stays null.
void sendWheel(QWidget* widget, QPointF at, int deltaY) {
  QWheelEvent event(at, widget->mapToGlobal(at), QPoint(), QPoint(0, deltaY), Qt::NoButton, Qt::NoModifier,
                    Qt::NoScrollPhase, false);
  QApplication::sendEvent(widget, &event);
}

}  // namespace

// The 2-D plot viewer driven through its keyed controls and its gestures on the chart.
class PlotViewerTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    m_theme = std::make_unique<test::ThemeScope>();
    m_window = std::make_unique<QWidget>();
    m_window->resize(900, 700);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    // Qt Test runs all test functions on one fixture object, so pages and the answer left by an
    // earlier test have to be reset here.
    m_pages.clear();
    m_openAnswer = true;
  }
  // Destroying the window first takes its viewers with it while the theme they use still exists.
  void cleanup() {
    m_window.reset();
    m_theme.reset();
  }

  void aPlainPlotOpensLinearWithoutLegend() {
    PlotViewer& viewer =
        open(test::sampledPlot("sin(x)", -10, 10, 100, [](double x) { return std::sin(x); }));
    QCOMPARE(viewer.size(), PlotViewer::kPreferredSize);
    QCOMPARE(viewer.titleText(), QString("Plot: sin(x)"));
    QVERIFY(control(viewer, "scale_Lin")->isSelected());
    QVERIFY(!findControl(viewer, "scale_Dual"));
    QVERIFY(!findControl(viewer, "curve_0"));
    QVERIFY(control(viewer, "style_Line")->isSelected());
    QCOMPARE(control(viewer, "domain_badge_btn")->text(), QString("x ∈ [-10.00, 10.00]"));
    QCOMPARE(control(viewer, "zoom_level_pill")->text(), QString("100%"));
    QVERIFY(!control(viewer, "zoom_level_pill")->isSelected());
    // A range symmetric about zero gets the segments "Full", "[-5, 5]" and "[-3, 3]"; the
    // multiplier presets belong to other ranges, see presetsOfAnOneSidedRange.
    QVERIFY(control(viewer, "zoom_Full")->isSelected());
    QVERIFY(findControl(viewer, "zoom_[-5, 5]") && findControl(viewer, "zoom_[-3, 3]"));
    QVERIFY(!findControl(viewer, "zoom_preset_2x"));
    QCOMPARE(footerRange(viewer), QString("Y Range: [-1.0, 1.0]"));
    // The sampling text counts the record's real samples.
    QCOMPARE(sampling(viewer), QString("100 sampled points"));
    // This opens a second viewer above the first, with 150 samples, to show that the text follows
    // the record and is not a fixed 100.
    QCOMPARE(open(test::sampledPlot("x", 0, 1, 150, [](double x) { return x; })).samplingText(),
             QString("150 sampled points"));
  }

  void twoSeriesOpenOnDualAxesAndTheLegendHidesThem() {
    PlotViewer& viewer = open(test::seriesPlot(
        "pair", 0, 10, 100, {{"a", [](double x) { return x; }}, {"b", [](double x) { return 1000 * x; }}}));
    // The series reach 10 and 10000, so on one axis the first would look flat; the viewer opens
    // with an axis for each.
    QVERIFY(control(viewer, "scale_Dual")->isSelected());
    QCOMPARE(footerRange(viewer), QString("Dual Axes • Left: [0.0, 10] • Right: [0.0, 10k]"));
    QCOMPARE(sampling(viewer), QString("2/2 curves • 100 sample points"));

    click(viewer, "curve_1");
    QVERIFY(control(viewer, "curve_1")->isStruck());
    // With only one series visible the footer drops the dual wording and gives the range of the
    // remaining series.
    QCOMPARE(footerRange(viewer), QString("Y Range: [0.0, 10]"));
    QCOMPARE(sampling(viewer), QString("1/2 curves • 100 sample points"));
    // The chip of the only visible series shows every series again.
    click(viewer, "curve_0");
    QVERIFY(viewer.state().hiddenSeries().isEmpty());
    QVERIFY(!control(viewer, "curve_1")->isStruck());

    click(viewer, "scale_Log");
    QCOMPARE(viewer.state().scaleMode(), PlotScaleMode::logarithmic);
    // Both series are visible again, so the shared axis spans their joint range, up to 10k.
    QCOMPARE(footerRange(viewer), QString("Logarithmic (SymLog) • Y Range: [0.0, 10k]"));
    click(viewer, "scale_Lin");
    QCOMPARE(footerRange(viewer), QString("Y Range: [0.0, 10k]"));
  }

  void aLoneSeriesCanNeverBeHidden() {
    PlotViewer& viewer = open(test::seriesPlot("one", 0, 10, 20, {{"a", [](double x) { return x; }}}));
    QVERIFY(control(viewer, "scale_Lin")->isSelected());
    // Hiding the last visible series would leave an empty chart, so this click must change
    // nothing.
    click(viewer, "curve_0");
    QVERIFY(viewer.state().hiddenSeries().isEmpty());
    QCOMPARE(sampling(viewer), QString("20 sampled points"));
  }

  void zoomButtonsStepAboutTheCentreWithinTheirLimits() {
    PlotViewer& viewer = open(test::sampledPlot("x", -5, 5, 100, [](double x) { return x; }));
    click(viewer, "zoom_in_btn");
    // One step divides the view by 1.35: a range of 10 becomes about 7.41, still centred on zero.
    // The pill shows 135%, and after a second step 1.35 * 1.35 = 1.8225, shown as 1.8x.
    QVERIFY(std::abs(viewer.state().currentDomainRange() - 10 / 1.35) < 1e-12);
    QVERIFY(std::abs(viewer.state().viewXMin() + viewer.state().viewXMax()) < 1e-12);
    QCOMPARE(control(viewer, "zoom_level_pill")->text(), QString("135%"));
    click(viewer, "zoom_in_btn");
    QCOMPARE(control(viewer, "zoom_level_pill")->text(), QString("1.8x"));
    QVERIFY(control(viewer, "zoom_level_pill")->isSelected());
    click(viewer, "zoom_out_btn");
    click(viewer, "zoom_out_btn");
    QCOMPARE(control(viewer, "zoom_level_pill")->text(), QString("100%"));
    // The view may grow to 25 times the record, here 250. Since 1.35^10 is about 20.1 and 1.35^11
    // about 27.1, thirty clicks are more than enough to reach the limit.
    for (int i = 0; i < 30; ++i) click(viewer, "zoom_out_btn");
    QVERIFY(viewer.state().currentDomainRange() <= 25 * 10);
    // Together the two checks place the range within one step of the limit: at most 250, yet too
    // wide for another full step.
    QVERIFY(viewer.state().currentDomainRange() * 1.35 > 25 * 10);
    // Coming from the widest view, about 50 steps lead down to the smallest range of 1e-4, so 80
    // clicks surely run into it. The checks below bracket that limit in the same way.
    for (int i = 0; i < 80; ++i) click(viewer, "zoom_in_btn");
    QVERIFY(viewer.state().currentDomainRange() >= 1e-4);
    QVERIFY(viewer.state().currentDomainRange() / 1.35 < 1e-4);
    // The pill of a zoomed view fits the record again.
    click(viewer, "zoom_level_pill");
    QCOMPARE(viewer.state().viewXMin(), -5.0);
    QCOMPARE(viewer.state().viewXMax(), 5.0);
    // Not zoomed, it does nothing.
    click(viewer, "zoom_level_pill");
    QCOMPARE(viewer.state().viewXMin(), -5.0);
  }

  void presetsOfAnOneSidedRange() {
    PlotViewer& viewer = open(test::sampledPlot("sqrt", 0, 10, 100, [](double x) { return std::sqrt(x); }));
    QVERIFY(!findControl(viewer, "zoom_Full"));
    QVERIFY(control(viewer, "zoom_preset_1x")->isSelected());
    // Half of the range 0 to 10 is 5, laid about the centre 5, which gives 2.5 to 7.5.
    click(viewer, "zoom_preset_2x");
    QCOMPARE(viewer.state().viewXMin(), 2.5);
    QCOMPARE(viewer.state().viewXMax(), 7.5);
    QCOMPARE(control(viewer, "zoom_level_pill")->text(), QString("2.0x"));
    QVERIFY(control(viewer, "zoom_level_pill")->isSelected());
    QVERIFY(control(viewer, "zoom_preset_2x")->isSelected());
    QVERIFY(!control(viewer, "zoom_preset_1x")->isSelected());
    click(viewer, "zoom_preset_5x");
    // Presets are measured against the record, not the current view: 10 / 5 = 2, although the view
    // was already zoomed twofold. Applied to the view it would have been 1.
    QCOMPARE(viewer.state().currentDomainRange(), 2.0);
    QCOMPARE(control(viewer, "zoom_level_pill")->text(), QString("5.0x"));
    click(viewer, "zoom_level_pill");
    QCOMPARE(control(viewer, "zoom_level_pill")->text(), QString("100%"));
  }

  void symmetricSegmentsSetTheirRanges() {
    PlotViewer& viewer = open(test::sampledPlot("x", -10, 10, 100, [](double x) { return x; }));
    click(viewer, "zoom_[-3, 3]");
    QCOMPARE(viewer.state().viewXMin(), -3.0);
    QCOMPARE(viewer.state().viewXMax(), 3.0);
    QVERIFY(control(viewer, "zoom_[-3, 3]")->isSelected());
    QVERIFY(!control(viewer, "zoom_Full")->isSelected());
    click(viewer, "zoom_[-5, 5]");
    QCOMPARE(control(viewer, "domain_badge_btn")->text(), QString("x ∈ [-5.00, 5.00]"));
    click(viewer, "zoom_Full");
    QCOMPARE(viewer.state().viewXMin(), -10.0);
    QVERIFY(control(viewer, "zoom_Full")->isSelected());
  }

  void panButtonsMoveAQuarterOfTheView() {
    PlotViewer& viewer = open(test::sampledPlot("x", 0, 8, 100, [](double x) { return x; }));
    click(viewer, "pan_left_btn");
    // A quarter of the view of 8 is 2, so 0 to 8 becomes -2 to 6. Panning may leave the record's
    // range.
    QCOMPARE(viewer.state().viewXMin(), -2.0);
    QCOMPARE(viewer.state().viewXMax(), 6.0);
    QVERIFY(viewer.state().isZoomed());  // panned counts as zoomed
    click(viewer, "pan_right_btn");
    click(viewer, "pan_right_btn");
    // Two steps to the right lead from -2 over 0 to 2.
    QCOMPARE(viewer.state().viewXMin(), 2.0);
  }

  void styleSegmentsPickTheStyle() {
    PlotViewer& viewer = open(test::sampledPlot("x", 0, 8, 100, [](double x) { return x; }));
    for (const auto& [key, style] :
         std::vector<std::pair<const char*, Plot2dStyle>>{{"style_Stem", Plot2dStyle::stem},
                                                          {"style_Scatter", Plot2dStyle::scatter},
                                                          {"style_Area", Plot2dStyle::area},
                                                          {"style_Line", Plot2dStyle::line}}) {
      click(viewer, key);
      QCOMPARE(viewer.state().style(), style);
      QVERIFY(control(viewer, key)->isSelected());
    }
  }

  void wheelZoomsAboutThePointer() {
    PlotViewer& viewer = open(test::sampledPlot("x", 0, 10, 100, [](double x) { return x; }));
    PlotChartArea* chart = viewer.chartArea();
    // The plot begins 55 pixels from the chart's left edge and ends 25 pixels before its right
    // edge, so x = 55 stands for the view's minimum. A notch up shrinks the view to 0.8 of its
    // width, 10 to 8, and the value under the pointer keeps its place, so only the right end
    // moves.
    sendWheel(chart, QPointF(55, 100), 120);  // wheel up at the plot's left edge
    QCOMPARE(viewer.state().viewXMin(), 0.0);
    QVERIFY(std::abs(viewer.state().viewXMax() - 8) < 1e-12);
    sendWheel(chart, QPointF(55, 100), -120);  // and back down
    QVERIFY(std::abs(viewer.state().viewXMax() - 10) < 1e-12);
    // An event with no vertical turn must not be taken for either direction.
    sendWheel(chart, QPointF(55, 100), 0);
    QVERIFY(std::abs(viewer.state().viewXMax() - 10) < 1e-12);
    // At the right edge the right end stays.
    sendWheel(chart, QPointF(chart->width() - 25, 100), 120);
    QVERIFY(std::abs(viewer.state().viewXMax() - 10) < 1e-9);
    QVERIFY(std::abs(viewer.state().viewXMin() - 2) < 1e-9);
  }

  void aHorizontalDragPansWithThePointer() {
    PlotViewer& viewer = open(test::sampledPlot("x", 0, 10, 100, [](double x) { return x; }));
    PlotChartArea* chart = viewer.chartArea();
    // Only the width between the two margins maps to x values, so drag distances are given as
    // fractions of it.
    const double plotWidth = chart->width() - 55 - 25;
    sendMouse(chart, QEvent::MouseButtonPress, QPointF(200, 100), Qt::LeftButton, Qt::LeftButton);
    sendMouse(chart, QEvent::MouseMove, QPointF(200 + plotWidth / 10, 100), Qt::NoButton, Qt::LeftButton);
    QVERIFY(viewer.state().isDragging());
    QCOMPARE(chart->cursor().shape(), Qt::ClosedHandCursor);
    // The second move lies a fifth of the plot from the press, not from the first move. The view
    // must end at -2 to 8; adding the whole distance on top of the first tenth would give -3.
    sendMouse(chart, QEvent::MouseMove, QPointF(200 + plotWidth / 5, 100), Qt::NoButton, Qt::LeftButton);
    sendMouse(chart, QEvent::MouseButtonRelease, QPointF(200 + plotWidth / 5, 100), Qt::LeftButton,
              Qt::NoButton);
    QVERIFY(!viewer.state().isDragging());
    QCOMPARE(chart->cursor().shape(), Qt::CrossCursor);
    // Dragging right by a fifth of the plot shows what lay a fifth of the view to the left.
    QVERIFY(std::abs(viewer.state().viewXMin() + 2) < 1e-9);
    QVERIFY(std::abs(viewer.state().viewXMax() - 8) < 1e-9);
    // A double click fits the record again.
    sendMouse(chart, QEvent::MouseButtonDblClick, QPointF(200, 100), Qt::LeftButton, Qt::LeftButton);
    QCOMPARE(viewer.state().viewXMin(), 0.0);
    QCOMPARE(viewer.state().viewXMax(), 10.0);
  }

  void hoveringFeedsTheReadout() {
    PlotViewer& viewer = open(test::sampledPlot("x", 0, 10, 100, [](double x) { return x; }));
    PlotChartArea* chart = viewer.chartArea();
    sendMouse(chart, QEvent::MouseMove, QPointF(120, 80), Qt::NoButton, Qt::NoButton);
    QCOMPARE(viewer.state().hoverPosition(), std::optional<QPointF>(QPointF(120, 80)));
    // The chart's view data has to carry the same position as the state.
    QCOMPARE(viewer.state().chartView().hoverPosition, viewer.state().hoverPosition());
    // Leaving the chart clears the position, so no readout stays behind for a pointer that is
    // gone.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(chart, &leave);
    QVERIFY(!viewer.state().hoverPosition());
  }

  void theManualRangeTakesOnlyAnOrderedPairOfNumbers() {
    PlotViewer& viewer = open(test::sampledPlot("x", -10, 10, 100, [](double x) { return x; }));
    click(viewer, "domain_badge_btn");
    ManualRangeDialog* dialog = m_window->findChild<ManualRangeDialog*>();
    QVERIFY(dialog);
    QCOMPARE(dialog->minField()->text(), QString("-10.00"));
    QCOMPARE(dialog->maxField()->text(), QString("10.00"));
    // The rejected pairs cover equal ends, text that is no number, ends in the wrong order, NaN,
    // infinity, and 1e400, which is beyond the range of a double.
    for (const auto& [min, max] : std::vector<std::pair<QString, QString>>{
             {"3", "3"}, {"abc", "4"}, {"5", "1"}, {"nan", "2"}, {"-inf", "2"}, {"1", "1e400"}}) {
      dialog->minField()->setText(min);
      dialog->maxField()->setText(max);
      QTest::mouseClick(dialog->findChild<AppButton*>("manual_apply_btn"), Qt::LeftButton);
      // A rejected pair leaves the dialog open for correction and the view as it was.
      QVERIFY2(m_window->findChild<ManualRangeDialog*>() == dialog, qPrintable(min + " " + max));
      QCOMPARE(viewer.state().viewXMin(), -10.0);
    }
    // Spaces around a number are accepted.
    dialog->minField()->setText(" -1 ");
    dialog->maxField()->setText("2.5");
    QTest::mouseClick(dialog->findChild<AppButton*>("manual_apply_btn"), Qt::LeftButton);
    QCOMPARE(viewer.state().viewXMin(), -1.0);
    QCOMPARE(viewer.state().viewXMax(), 2.5);
    QCOMPARE(control(viewer, "domain_badge_btn")->text(), QString("x ∈ [-1.00, 2.50]"));
    // The dialog may go away only after the click has returned, so the check is repeated while
    // events run.
    QTRY_VERIFY(!m_window->findChild<ManualRangeDialog*>());

    click(viewer, "manual_range_btn");
    // The former dialog no longer exists, so the pointer has to be fetched again.
    dialog = m_window->findChild<ManualRangeDialog*>();
    QVERIFY(dialog);
    // A new dialog is filled from the current view, -1 to 2.5, and not from the record's -10 to
    // 10.
    QCOMPARE(dialog->minField()->text(), QString("-1.00"));
    QTest::mouseClick(dialog->findChild<AppButton*>("manual_cancel_btn"), Qt::LeftButton);
    QTRY_VERIFY(!m_window->findChild<ManualRangeDialog*>());
    QCOMPARE(viewer.state().viewXMax(), 2.5);
  }

  void theFooterFollowsWhatIsVisible() {
    PlotViewer& flat = open(test::sampledPlot("2", 0, 10, 100, [](double) { return 2.0; }));
    // A constant function has no height of its own, so the range is widened by 1 to each side of
    // the value 2.
    QCOMPARE(footerRange(flat), QString("Y Range: [1.0, 3.0]"));
    PlotDataDto gaps = test::sampledPlot("gaps", 0, 10, 11, [](double x) { return x < 5 ? kNaN : x; });
    // These bounds differ from the sample values, which run from 5 to 10, so the footer shows
    // clearly which source it used.
    gaps.y_min = -7;
    gaps.y_max = 7;
    PlotViewer& viewer = open(gaps);
    // The view from 0 to 3 holds only NaN samples, so the footer falls back to the record's own
    // bounds. The state is changed here without a control, hence the explicit refresh before
    // reading the footer.
    viewer.state().setCustomDomain(0, 3);
    viewer.refresh();
    QCOMPARE(footerRange(viewer), QString("Y Range: [-7.0, 7.0]"));
  }

  void openInBrowserWritesThePageAndSaysSo() {
    PlotViewer& viewer = open(test::sampledPlot("sin(x)", -5, 5, 100, [](double x) { return std::sin(x); }));
    click(viewer, "open_in_browser_btn");
    QCOMPARE(m_pages.size(), size_t{1});
    QCOMPARE(m_pages[0].name, QString("plot_sin(x)"));
    QVERIFY(m_pages[0].html.contains("<title>Kiv Plot — sin(x)</title>"));
    QCOMPARE(viewerToasts(*m_window), QStringList({"Opened \"sin(x)\" plot in web browser"}));

    // The answer is read when the callback runs, so changing it affects the viewer already open.
    // On false the page is still handed over, but no second toast appears.
    m_openAnswer = false;
    click(viewer, "open_in_browser_btn");
    QCOMPARE(m_pages.size(), size_t{2});
    QCOMPARE(viewerToasts(*m_window).size(), 1);
  }

  void closeAndEscapeDismissTheViewer() {
    open(test::sampledPlot("x", 0, 1, 10, [](double x) { return x; }));
    click(*m_window->findChild<PlotViewer*>(), "close_btn");
    // Besides proving the close, waiting here keeps the lookups below from finding the old viewer
    // or its barrier.
    QTRY_VERIFY(!m_window->findChild<PlotViewer*>());

    open(test::sampledPlot("x", 0, 1, 10, [](double x) { return x; }));
    ModalBarrier* barrier = m_window->findChild<ModalBarrier*>();
    // The barrier covers the whole window, so it receives the clicks beside the viewer.
    QCOMPARE(barrier->geometry(), m_window->rect());
    QTest::keyClick(barrier, Qt::Key_Escape);
    QTRY_VERIFY(!m_window->findChild<PlotViewer*>());

    // A click on the backdrop closes it too.
    open(test::sampledPlot("x", 0, 1, 10, [](double x) { return x; }));
    QTest::mouseClick(m_window->findChild<ModalBarrier*>(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    QTRY_VERIFY(!m_window->findChild<PlotViewer*>());
  }

 private:
  // Opens a viewer and lets one round of events run so that it is laid out. The callback captures
  // this fixture, recording each page and returning the answer in force at that moment.
  PlotViewer& open(const PlotDataDto& plot) {
    // Earlier viewers of the same test stay open beneath.
    const QPointer<ModalBarrier> barrier =
        PlotViewer::open(m_window.get(), plot, [this](const QString& html, const QString& name) {
          m_pages.push_back({html, name});
          return m_openAnswer;
        });
    if (!barrier) qFatal("no viewer");
    QCoreApplication::processEvents();
    return *qobject_cast<PlotViewer*>(barrier->panel());
  }
  // Gives null when the viewer has no such control, for tests that check for its absence;
  // control() ends the run instead, so its result can be used directly.
  static PlotControlButton* findControl(PlotViewer& viewer, const QString& key) {
    return viewer.findChild<PlotControlButton*>(key);
  }
  static PlotControlButton* control(PlotViewer& viewer, const QString& key) {
    PlotControlButton* button = findControl(viewer, key);
    if (!button) qFatal("no control %s", qPrintable(key));
    return button;
  }
  // The button is looked up anew for each click, so no pointer is kept across a change of the
  // viewer's controls.
  static void click(PlotViewer& viewer, const QString& key) {
    PlotControlButton* button = control(viewer, key);
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, button->rect().center());
  }
  // Reads the full text, since what the label displays may be shortened with an ellipsis.
  static QString footerRange(PlotViewer& viewer) {
    return viewer.findChild<EllipsisLabel*>("footer_range_text")->fullText();
  }
  static QString sampling(PlotViewer& viewer) {
    return viewer.findChild<QLabel*>("footer_sampling_text")->text();
  }

  // The theme is declared before the window so that it also outlives it when the fixture is
  // destroyed.
  std::unique_ptr<test::ThemeScope> m_theme;
  std::unique_ptr<QWidget> m_window;
  std::vector<OpenedPage> m_pages;
  // What the page callback tells the viewer: true when the page was opened, false when it was not.
  bool m_openAnswer = true;
};

KIV_TEST_MAIN(PlotViewerTest)
#include "plot_viewer_test.moc"
