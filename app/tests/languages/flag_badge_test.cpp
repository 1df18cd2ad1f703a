/*
 * Paints national flags into small images and compares single pixels with expected colours, so a
 * wrong design shows up without stored reference pictures. drawnFlag makes the image and colourAt
 * reads it at a point given as fractions, which keeps the data rows free of pixel coordinates.
 * Codes without a flag must give a two-tone slate badge, and that badge also serves as the
 * counterexample for the real flags. The last test checks the outer sizes and the rounded corners
 * of the finished badge.
 */
#include <QImage>
#include <QPainter>
#include <QTest>

#include "kiv/app/core/widgets/flag_badge.h"
#include "support/test_main.h"

using namespace kiv;

namespace {

// The flag's rectangle covers the whole image, so a fraction of the image is the same fraction of
// the flag. The default 36 by 24 pixels is a 3:2 flag.
QImage drawnFlag(const QString& code, QSize size = QSize(36, 24)) {
  QImage image(size, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  paintNationalFlag(painter, QRectF(QPointF(0, 0), QSizeF(size)), code);
  return image;
}

// The colour at a point given in fractions of the image.
QRgb colourAt(const QImage& image, double x, double y) {
  // The product is cut down to a whole pixel: x 0.36 of 36 columns is 12.96, so column 12. The
  // bounds keep 1.0 from reading column 36, one past the last.
  return image.pixel(qBound(0, int(x * image.width()), image.width() - 1),
                     qBound(0, int(y * image.height()), image.height() - 1));
}

}  // namespace

class FlagBadgeTest : public QObject {
  Q_OBJECT

 private slots:
  void everyInterfaceLanguageHasItsOwnFlag() {
    for (const AppLanguageInfo& info : appLanguages()) {
      QVERIFY2(hasNationalFlag(QString::fromLatin1(info.countryCode)), info.countryCode);
      // ZZ draws the fallback badge, so a difference from it shows that a design was really
      // painted for this country.
      QVERIFY2(drawnFlag(QString::fromLatin1(info.countryCode)) != drawnFlag(QStringLiteral("ZZ")),
               info.countryCode);
    }
  }

  void otherCodesDrawTheSlateBadge_data() {
    QTest::addColumn<QString>("code");
    QTest::newRow("unknown") << "ZZ";
    QTest::newRow("empty") << "";
    QTest::newRow("language code, not a region") << "EN";
  }
  void otherCodesDrawTheSlateBadge() {
    QFETCH(QString, code);
    QVERIFY(!hasNationalFlag(code));
    const QImage image = drawnFlag(code);
    // On the 24 rows these points are rows 6 and 18, one in each half, where the badge has its two
    // tones.
    QCOMPARE(colourAt(image, 0.5, 0.25), 0xFF1E293Bu);
    QCOMPARE(colourAt(image, 0.5, 0.75), 0xFF334155u);
  }

  void aLowerCaseCodeDrawsTheSameFlag() {
    for (const char* code : {"fr", "se", "us", "ma", "sk"}) {
      QVERIFY2(drawnFlag(QString::fromLatin1(code)) == drawnFlag(QString::fromLatin1(code).toUpper()), code);
    }
  }

  void drawsTheDesignsOfTheTable_data() {
    QTest::addColumn<QString>("code");
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("y");
    QTest::addColumn<uint>("colour");
    QTest::newRow("France left") << "FR" << 0.1 << 0.5 << 0xFF002395u;
    QTest::newRow("France right") << "FR" << 0.9 << 0.5 << 0xFFED2939u;
    QTest::newRow("Germany top") << "DE" << 0.5 << 0.1 << 0xFF000000u;
    QTest::newRow("Germany bottom") << "DE" << 0.5 << 0.9 << 0xFFFFCC00u;
    QTest::newRow("Japan centre") << "JP" << 0.5 << 0.5 << 0xFFBC002Du;
    QTest::newRow("Japan corner") << "JP" << 0.05 << 0.1 << 0xFFFFFFFFu;
    // Column 12 and row 2 lie on the upright arm of the cross, which stands left of the middle,
    // and above its horizontal arm.
    QTest::newRow("Sweden cross") << "SE" << 0.36 << 0.1 << 0xFFFECC00u;
    QTest::newRow("Sweden field") << "SE" << 0.8 << 0.1 << 0xFF006AA7u;
    QTest::newRow("Ukraine") << "UA" << 0.5 << 0.9 << 0xFFFFDD00u;
    QTest::newRow("US canton") << "US" << 0.05 << 0.05 << 0xFF3C3B6Eu;
    QTest::newRow("US last stripe") << "US" << 0.8 << 0.95 << 0xFFB22234u;
    QTest::newRow("Czech wedge") << "CZ" << 0.1 << 0.5 << 0xFF11457Eu;
    QTest::newRow("Norway blue cross") << "NO" << 0.36 << 0.9 << 0xFF00205Bu;
    QTest::newRow("Spain middle") << "ES" << 0.8 << 0.5 << 0xFFF1BF00u;
    QTest::newRow("Thailand middle") << "TH" << 0.5 << 0.5 << 0xFF2D2A4Au;
    QTest::newRow("Morocco field") << "MA" << 0.1 << 0.1 << 0xFFC1272Du;
  }
  void drawsTheDesignsOfTheTable() {
    QFETCH(QString, code);
    QFETCH(double, x);
    QFETCH(double, y);
    QFETCH(uint, colour);
    QCOMPARE(colourAt(drawnFlag(code), x, y), QRgb(colour));
  }

  void theTwoBadgeSizes() {
    // The badges are created without a parent, so the test owns and deletes them.
    std::unique_ptr<FlagBadge> compact(FlagBadge::compact(AppLanguage::french));
    std::unique_ptr<FlagBadge> large(FlagBadge::large(AppLanguage::french));
    QCOMPARE(FlagBadge::kCompactSize, QSize(18, 12));
    QCOMPARE(FlagBadge::kLargeSize, QSize(32, 22));
    // Room around the box for the border and the shadow below it.
    QCOMPARE(compact->size(), QSize(20, 15));
    // Both sizes grow by the same margin, 2 pixels across and 3 down: 32 by 22 becomes 34 by 25,
    // as 18 by 12 became 20 by 15.
    QCOMPARE(large->size(), QSize(34, 25));
    const QImage badge = flagBadgePixmap(QStringLiteral("FR"), FlagBadge::kLargeSize, 4).toImage();
    QCOMPARE(badge.size(), QSize(34, 25));
    // The corners are cut round; the middle is the flag.
    QVERIFY(qAlpha(badge.pixel(1, 1)) < 255);
    // Column 6 of 34 is well inside the left third, so this is the same blue as in the France left
    // row.
    QCOMPARE(badge.pixel(6, 12), 0xFF002395u);
  }
};

KIV_TEST_MAIN(FlagBadgeTest)
#include "flag_badge_test.moc"
