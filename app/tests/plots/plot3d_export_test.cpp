/*
 * Checks the text made from a surface record: the HTML page, the page's name and the coordinate
 * listing. The tests build grids of x + y and look for exact fragments, so a change in wording or
 * number format shows up here. The page maker returns an optional, which is empty for a grid too
 * small to draw.
 */
#include <QTest>

#include "kiv/app/features/plots/plot3d_export.h"
#include "support/plot3d_records.h"
#include "support/test_main.h"

using namespace kiv;

namespace {

double exportRamp(double x, double y) {
  return x + y;
}
// The script tag is an argument of the page maker, so a short fixed string is enough to check that
// it reaches the page unchanged.
const QString kExportTag = QStringLiteral("<script src=\"lib.js\"></script>");

}  // namespace

class Plot3dExportTest : public QObject {
  Q_OBJECT

 private slots:
  void stackedGridsGiveOneTracePerSurface() {
    const QString page =
        *generatePlot3dHtml(test::gridSurface("s", 50, 100, exportRamp), Surface3dView{}, kExportTag);
    QVERIFY(page.contains(QStringLiteral("const data = [trace0, trace1, trace2, trace3];")));
    // The traces are parts of one surface, so a single colour scale serves them all; one per trace
    // would give four.
    QCOMPARE(page.count(QStringLiteral("showscale: true")), 1);
    QVERIFY(page.contains(QStringLiteral("50×100 Grid &bull; Kiv 3D Engine")));
    const QString single =
        *generatePlot3dHtml(test::gridSurface("s", 5, 60, exportRamp), Surface3dView{}, kExportTag);
    QVERIFY(single.contains(QStringLiteral("const data = [trace0];")));
  }

  void defaultsAndEscapedLabel() {
    const QString page =
        *generatePlot3dHtml(test::gridSurface("a<b>", 3, 3, exportRamp), Surface3dView{}, kExportTag);
    QVERIFY(
        page.contains(QStringLiteral("colorscale: \"Viridis\", opacity: 1.0, showscale: true, contours: {z: "
                                     "{show: false, usecolormap: true, "
                                     "project: {z: false}}}")));
    // Left unescaped, the <b> in the label would be read as a tag by the browser.
    QVERIFY(page.contains(QStringLiteral("<title>a&lt;b&gt; — Kiv 3D Interactive Studio</title>")));
    QVERIFY(page.contains(kExportTag));
    // Without the text "http" the page cannot hold an http link to a script, font or style.
    QVERIFY(!page.contains(QStringLiteral("http")));
  }

  void missingValuesBecomeNullAndSmallGridsExportNothing() {
    Plot3dDataDto plot = test::gridSurface("s", 2, 2, exportRamp);
    plot.zs[1] = std::nan("");
    // JSON has no NaN, so the gap is written as null and keeps its place in the row; the heights
    // -2 and 0 become -2.0,null.
    QVERIFY(
        generatePlot3dHtml(plot, Surface3dView{}, kExportTag)->contains(QStringLiteral("z: [[-2.0,null],")));
    QVERIFY(!generatePlot3dHtml(test::gridSurface("s", 1, 5, exportRamp), Surface3dView{}, kExportTag));
  }

  void blankLabelsGetAFallbackName() {
    QCOMPARE(plot3dPageName(test::gridSurface("", 2, 2, exportRamp)), QStringLiteral("surface_plot"));
    QCOMPARE(plot3dPageName(test::gridSurface("  ", 2, 2, exportRamp)), QStringLiteral("surface_plot"));
    QCOMPARE(plot3dPageName(test::gridSurface("peaks", 2, 2, exportRamp)), QStringLiteral("peaks"));
  }

  void coordinatesOfAnAxesGridRunXFastest() {
    Plot3dDataDto plot = test::gridSurface("g", 3, 2, exportRamp);
    const QStringList lines = plot3dCoordinatesText(plot).split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 3 + 6);
    // Three header lines come first, so the points start at index 3. Indices 3 to 5 run through x
    // at y = -1, and index 6 is the first point at y = 1.
    QCOMPARE(lines[3], QStringLiteral("-1.0,-1.0,-2.0"));
    QCOMPARE(lines[4], QStringLiteral("0.0,-1.0,-1.0"));
    QCOMPARE(lines[6], QStringLiteral("-1.0,1.0,0.0"));
    // Heights missing past the end are left out.
    plot.zs.resize(4);
    // Six positions but four heights: the listing ends after the fourth point and invents no
    // values.
    QCOMPARE(plot3dCoordinatesText(plot).split(u'\n', Qt::SkipEmptyParts).size(), 3 + 4);
  }
};

KIV_TEST_GUILESS_MAIN(Plot3dExportTest)
#include "plot3d_export_test.moc"
