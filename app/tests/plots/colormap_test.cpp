/*
 * Checks colour lookup by map and position. A data table pairs positions with the exact packed
 * colour expected there, a second test measures points between two stops, and a third pins the
 * titles and order of the map list.
 */
#include <QTest>
#include <cmath>

#include "kiv/app/core/plots/colormap.h"
#include "support/test_main.h"

using namespace kiv;

namespace {

// Channels as 0..255 values with fractions kept.
struct Channels {
  double a, r, g, b;
};

Channels channelsOf(const QColor& color) {
  // QColor's float getters return 0..1, so a channel of 0.5 becomes 127.5 here, where red() could
  // give only a whole number.
  return {color.alphaF() * 255, color.redF() * 255, color.greenF() * 255, color.blueF() * 255};
}

}  // namespace

class ColormapTest : public QObject {
  Q_OBJECT

 private slots:
  void everyMapHitsItsStopsExactly_data() {
    QTest::addColumn<int>("map");
    QTest::addColumn<double>("t");
    QTest::addColumn<uint>("argb");
    const auto row = [](const char* name, Plot3dColormap map, double t, uint argb) {
      QTest::newRow(name) << static_cast<int>(map) << t << argb;
    };
    row("viridis 0", Plot3dColormap::viridis, 0, 0xFF440154);
    row("viridis 0.25", Plot3dColormap::viridis, 0.25, 0xFF3B528B);
    row("viridis 1", Plot3dColormap::viridis, 1, 0xFFFDE725);
    row("coolwarm 0.5", Plot3dColormap::coolwarm, 0.5, 0xFFE2E8F0);
    row("plasma 0.33", Plot3dColormap::plasma, 0.33, 0xFF7E03A8);
    row("plasma 0.66", Plot3dColormap::plasma, 0.66, 0xFFCC4778);
    row("emerald 1", Plot3dColormap::emerald, 1, 0xFFA7F3D0);
    row("magma 0.75", Plot3dColormap::magma, 0.75, 0xFFFB8861);
    row("turbo 0.5", Plot3dColormap::turbo, 0.5, 0xFFA2FC3C);
    row("sunset 0.66", Plot3dColormap::sunset, 0.66, 0xFFF1605D);
    row("parula 0.25", Plot3dColormap::parula, 0.25, 0xFF0363E1);
    row("jet 0.125", Plot3dColormap::jet, 0.125, 0xFF0000FF);
    row("jet 0.875", Plot3dColormap::jet, 0.875, 0xFFFF0000);
    row("hot 0.9", Plot3dColormap::hot, 0.9, 0xFFFFFF46);
    row("hot 1", Plot3dColormap::hot, 1, 0xFFFFFFFF);
    // Positions outside 0..1 are held at the nearer end: -3 gives the colour of 0, and 7 the
    // colour of 1.
    row("below 0", Plot3dColormap::viridis, -3, 0xFF440154);
    row("above 1", Plot3dColormap::viridis, 7, 0xFFFDE725);
    // NaN fails every ordinary comparison and can slip through a clamp, so its colour is pinned as
    // well.
    row("NaN counts as 1", Plot3dColormap::magma, std::nan(""), 0xFFFCFDBF);
  }
  void everyMapHitsItsStopsExactly() {
    QFETCH(int, map);
    QFETCH(double, t);
    QFETCH(uint, argb);
    QCOMPARE(getColormapColor(static_cast<Plot3dColormap>(map), t).rgba(), static_cast<QRgb>(argb));
  }

  void betweenStopsChannelsAreInterpolatedWithFractionsKept() {
    const Channels jet = channelsOf(getColormapColor(Plot3dColormap::jet, 0.5));
    // A channel rounded to 127 or 128 would miss by 0.5 and fail, while 0.01 leaves room for
    // QColor's 16-bit channels.
    QVERIFY(std::abs(jet.r - 127.5) < 0.01);
    QVERIFY(std::abs(jet.g - 255) < 0.01);
    QVERIFY(std::abs(jet.b - 127.5) < 0.01);
    // Halfway between 0xFFFFFF46 and white in the last, 0.1 wide segment of hot.
    const Channels hot = channelsOf(getColormapColor(Plot3dColormap::hot, 0.95));
    // 0x46 is 70 and 0xFF is 255, so blue must be 162.5; red is 255 at both ends and stays there.
    QVERIFY(std::abs(hot.b - (0x46 + 0xFF) / 2.0) < 0.01);
    QVERIFY(std::abs(hot.r - 255) < 0.01);
  }

  void namesFollowTheListOrder() {
    QStringList titles;
    for (Plot3dColormap map : kAllColormaps) titles << colormapTitle(map);
    QCOMPARE(titles.join(u','),
             QStringLiteral("Viridis,Coolwarm,Plasma,Emerald,Magma,Turbo,Sunset,Parula,Jet,Hot"));
  }
};

KIV_TEST_GUILESS_MAIN(ColormapTest)
#include "colormap_test.moc"
