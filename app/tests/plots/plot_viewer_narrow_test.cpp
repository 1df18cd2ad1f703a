/*
 * Checks the plot viewer in a 700 by 560 window, and the wording of its title. The layout test
 * opens one plot with a symmetric range and two curves and one with a one-sided range, since they
 * bring different controls into the strip, and compares the geometry of each control with the
 * viewer and with its direct parent. The title tests run a table of labels and command lines
 * through plottedSubject, then confirm that the viewer puts the result behind its "Plot: " prefix.
 * A fresh theme and window surround each test.
 */
#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QTest>
#include <cmath>

#include "kiv/app/core/plots/plot_labels.h"
#include "kiv/app/core/widgets/modal_barrier.h"
#include "kiv/app/features/plots/plot_control_button.h"
#include "kiv/app/features/plots/plot_viewer.h"
#include "support/plot_records.h"
#include "support/test_main.h"

using namespace kiv;

namespace {

// Gives the widget's rectangle in the ancestor's coordinates, so that widgets nested at different
// depths can be compared. QWidget::mapTo requires the second argument to be a real ancestor of the
// first.
QRect rectIn(const QWidget* widget, const QWidget* ancestor) {
  return QRect(widget->mapTo(ancestor, QPoint(0, 0)), widget->size());
}

}  // namespace

// The 2-D viewer in a narrow window shows every control of its strip, and its title names what is
// plotted.
class PlotViewerNarrowTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    m_theme = std::make_unique<test::ThemeScope>();
    m_window = std::make_unique<QWidget>();
    m_window->resize(700, 560);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
  }
  // The window goes first, so the viewers inside it are destroyed while the theme is still in
  // place.
  void cleanup() {
    m_window.reset();
    m_theme.reset();
  }

  void everyStripControlLiesWithinTheViewer() {
    for (const bool symmetric : {true, false}) {
      const PlotDataDto plot = symmetric ? test::seriesPlot("f(x), s2", -10, 10, 100,
                                                            {{"f(x)", [](double x) { return x * x; }},
                                                             {"s2", [](double x) { return x; }}})
                                         : test::sampledPlot("f(x)", 0, 100, 100, [](double x) { return x; });
      PlotViewer& viewer = open(plot);
      QVERIFY(viewer.width() <= m_window->width());
      QStringList keys = {"zoom_out_btn",  "zoom_level_pill", "zoom_in_btn", "manual_range_btn",
                          "pan_left_btn",  "pan_right_btn",   "style_Line",  "style_Stem",
                          "style_Scatter", "style_Area",      "close_btn",   "open_in_browser_btn"};
      // The range from -10 to 10 brings the "Full" segment and its two series a chip each; the
      // range from 0 to 100 brings the multiplier presets instead.
      keys << (symmetric ? QStringList{"zoom_Full", "curve_0", "curve_1"} : QStringList{"zoom_preset_5x"});
      for (const QString& key : keys) {
        auto* button = viewer.findChild<PlotControlButton*>(key);
        QVERIFY2(button, qPrintable(key));
        QVERIFY2(button->isVisible(), qPrintable(key));
        QVERIFY2(viewer.rect().contains(rectIn(button, &viewer)), qPrintable(key));
        // A child is clipped by its parent, so a button can lie inside the viewer's rectangle and
        // still be partly hidden. This check rules that out.
        QVERIFY2(button->parentWidget()->rect().contains(button->geometry()), qPrintable(key));
      }
      // The strip's labels are whole and inside the viewer too.
      for (QLabel* label : viewer.findChildren<QLabel*>()) {
        // The strip's captions are recognised by their ending, a colon and a space; other labels
        // are passed over.
        if (!label->isVisible() || !label->text().endsWith(QStringLiteral(": "))) continue;
        QVERIFY2(viewer.rect().contains(rectIn(label, &viewer)), qPrintable(label->text()));
        // A label narrower than its size hint would show its text cut off.
        QVERIFY2(label->width() >= label->sizeHint().width(), qPrintable(label->text()));
      }
      // The chart keeps room of its own under the strip.
      QVERIFY(viewer.chartArea()->height() >= 150);
      // The next round opens its own viewer in the same window, so this one is removed first. The
      // viewer reference must not be used after this call.
      closeAll();
    }
  }

  void theTitleNamesWhatIsPlotted_data() {
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("subject");
    // The label is only the placeholder f(x), so the subject comes from the line, without the
    // leading word and the range: "plot x^2 from -5 to 5" gives "x^2".
    QTest::newRow("unnamed expression") << "f(x)"
                                        << "plot x^2 from -5 to 5"
                                        << "x^2";
    QTest::newRow("no range") << "f(x)"
                              << "plot x^2 + 1"
                              << "x^2 + 1";
    // Both the command word and "from" are matched whatever their case.
    QTest::newRow("two unnamed") << "f(x), s2"
                                 << "Plot x^2, 2x FROM 0 to 3"
                                 << "x^2, 2x";
    // Only the "from" outside brackets starts the range, so the one in "(a from b)" stays part of
    // the subject.
    QTest::newRow("comma and from inside brackets") << "f(x)"
                                                    << "plot clamp(x, 0, 1) * (a from b) from 0 to 2"
                                                    << "clamp(x, 0, 1) * (a from b)";
    // A user function named f reads as the placeholder: the names as written stand.
    QTest::newRow("user functions") << "g(x), f(x)"
                                    << "plot g, f from -5 to 5"
                                    << "g, f";
    QTest::newRow("named user functions keep their label") << "g(x), h(x)"
                                                           << "plot g, h"
                                                           << "g(x), h(x)";
    QTest::newRow("a named call keeps its label") << "sin(x)"
                                                  << "plot sin(x)"
                                                  << "sin(x)";
    QTest::newRow("two named calls") << "sin(x), cos(x)"
                                     << "plot sin(x), cos(x) from 0 to 2"
                                     << "sin(x), cos(x)";
    // The record's label says more than the line here, as it carries the "r = " of a polar plot,
    // so it is kept.
    QTest::newRow("polar") << "r = 2 - 2*sin(theta)"
                           << "plot 2 - 2*sin(theta)"
                           << "r = 2 - 2*sin(theta)";
    // From here on the line gives no usable subject, being empty, lacking the command word, or
    // having nothing after it, and the label stands.
    QTest::newRow("no line known") << "f(x)"
                                   << ""
                                   << "f(x)";
    QTest::newRow("a line without the word") << "f(x)"
                                             << "x^2"
                                             << "f(x)";
    QTest::newRow("the word alone") << "f(x)"
                                    << "plot "
                                    << "f(x)";
    // The command word must be a whole word at the start; "plot" inside "subplot" does not count.
    QTest::newRow("a word ending in plot") << "f(x)"
                                           << "subplot x"
                                           << "f(x)";
  }

  void theTitleNamesWhatIsPlotted() {
    QFETCH(QString, label);
    QFETCH(QString, line);
    QFETCH(QString, subject);
    QCOMPARE(plottedSubject(label, line), subject);
  }

  void theViewerTitleTakesTheLine() {
    const QPointer<ModalBarrier> barrier = PlotViewer::open(
        m_window.get(), test::sampledPlot("f(x)", -5, 5, 50, [](double x) { return x * x; }),
        [](const QString&, const QString&) { return true; }, QStringLiteral("plot x^2 from -5 to 5"));
    QVERIFY(barrier);
    auto* viewer = qobject_cast<PlotViewer*>(barrier->panel());
    QCOMPARE(viewer->titleText(), QStringLiteral("Plot: x^2"));
    // Without the line the record's label stands.
    PlotViewer plain(test::sampledPlot("f(x)", -5, 5, 50, [](double x) { return x; }));
    QCOMPARE(plain.titleText(), QStringLiteral("Plot: f(x)"));
  }

 private:
  PlotViewer& open(const PlotDataDto& plot) {
    const QPointer<ModalBarrier> barrier =
        PlotViewer::open(m_window.get(), plot, [](const QString&, const QString&) { return true; });
    // The function returns a reference and so has no way to report a missing viewer; qFatal ends
    // the run instead.
    if (!barrier) qFatal("no viewer");
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    return *qobject_cast<PlotViewer*>(barrier->panel());
  }
  void closeAll() {
    for (ModalBarrier* barrier : m_window->findChildren<ModalBarrier*>()) delete barrier;
    QCoreApplication::processEvents();
  }

  // Members are destroyed in reverse order, so the window declared after the theme also goes
  // before it when the fixture itself is destroyed.
  std::unique_ptr<test::ThemeScope> m_theme;
  std::unique_ptr<QWidget> m_window;
};

KIV_TEST_MAIN(PlotViewerNarrowTest)
#include "plot_viewer_narrow_test.moc"
