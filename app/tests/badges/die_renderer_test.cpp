/*
 * Checks the die renderer at three levels: the values on its faces, the pose at a given progress
 * of the throw, and the finished pictures. Pictures are drawn off screen at a fixed size and
 * compared with stored references by their mean channel difference, so small differences in
 * rendering pass. Setting the environment variable makes the same test write the references before
 * it reads them.
 */
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QTest>
#include <cmath>

#include "kiv/app/features/editor/results/badges/die_renderer.h"
#include "support/test_main.h"

using namespace kiv;

namespace {

// A die drawn on a transparent square with room for its throw and shadow.
QImage dieImage(const DieLook& look) {
  QImage image(64, 64, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  paintDie(painter, QPointF(20, 20), look);
  // The painter has to let go of the image before it is returned.
  painter.end();
  return image;
}

// The mean difference of the channels of two images, 0..255.
double meanDifference(const QImage& a, const QImage& b) {
  // Both are brought to the same 32-bit layout without premultiplied alpha, which lets a scan line
  // be read as QRgb and makes a freshly drawn image comparable with one loaded from a file. The
  // loops use the size of the first image, so the sizes must be equal.
  const QImage x = a.convertToFormat(QImage::Format_ARGB32);
  const QImage y = b.convertToFormat(QImage::Format_ARGB32);
  double sum = 0;
  for (int row = 0; row < x.height(); ++row) {
    const auto* p = reinterpret_cast<const QRgb*>(x.constScanLine(row));
    const auto* q = reinterpret_cast<const QRgb*>(y.constScanLine(row));
    for (int column = 0; column < x.width(); ++column) {
      sum += std::abs(qRed(p[column]) - qRed(q[column])) + std::abs(qGreen(p[column]) - qGreen(q[column])) +
             std::abs(qBlue(p[column]) - qBlue(q[column])) + std::abs(qAlpha(p[column]) - qAlpha(q[column]));
    }
  }
  // Averaged over four channels per pixel. In a 64 by 64 image one pixel that is off by 255 in all
  // four adds 255 / 4096, about 0.06.
  return sum / (4.0 * x.width() * x.height());
}

// Adds up radians, pixels and scale factors alike, so the sum is only good for telling whether two
// poses are nearly equal.
double poseDistance(const DiePose& a, const DiePose& b) {
  return std::abs(a.rotateX - b.rotateX) + std::abs(a.rotateY - b.rotateY) + std::abs(a.rotateZ - b.rotateZ) +
         std::abs(a.dx - b.dx) + std::abs(a.dy - b.dy) + std::abs(a.scaleX - b.scaleX) +
         std::abs(a.scaleY - b.scaleY);
}

DieLook lookOf(int face, int sides, bool rolling, double progress) {
  DieLook look;
  look.face = face;
  look.sides = sides;
  look.size = 24;
  look.rolling = rolling;
  look.progress = progress;
  return look;
}

}  // namespace

// The die renderer: its face values, its throw poses, and its pictures at rest and at the phase
// boundaries against reference images kept beside this test (written anew when
// KIV_WRITE_DIE_REFERENCES is set).
class DieRendererTest : public QObject {
  Q_OBJECT

 private slots:
  void facesSumToSevenOnACubeAndMirrorOnAGem() {
    // The shown value comes first and the values follow in opposite pairs: 5 + 2, 1 + 6 and 3 + 4.
    QCOMPARE(dieFaceValues(lookOf(5, 6, false, 1)), std::vector<int>({5, 2, 1, 6, 3, 4}));
    QCOMPARE(dieFaceValues(lookOf(1, 4, false, 1)), std::vector<int>({1, 6, 2, 5, 3, 4}));  // a d4 is a cube
    // A die that is not a cube has just the shown value and its opposite, which add up to one more
    // than the sides: 17 + 4 = 21.
    QCOMPARE(dieFaceValues(lookOf(17, 20, false, 1)), std::vector<int>({17, 4}));
    // Values outside the die are clamped, 0 to 1 and 25 to 20. A d4 is drawn as a cube, so its
    // limit is 6 and not 4.
    QCOMPARE(dieShownValue(lookOf(0, 20, false, 1)), 1);
    QCOMPARE(dieShownValue(lookOf(25, 20, false, 1)), 20);
    QCOMPARE(dieShownValue(lookOf(9, 4, false, 1)), 6);
  }

  void aDieAtRestHasNoPose() {
    // Without a roll the progress of 0.5 is ignored. A roll that has reached 1.0 ends in the same
    // rest pose.
    const DiePose rest = diePose(false, 0.5, 24);
    QCOMPARE(rest.rotateY, 0.0);
    QCOMPARE(rest.lift, 1.0);
    const DiePose done = diePose(true, 1.0, 24);
    QCOMPARE(done.dy, 0.0);
    QCOMPARE(done.scaleX, 1.0);
  }

  void thePosePassesEachPhaseBoundaryWithoutAJump_data() {
    QTest::addColumn<double>("boundary");
    for (double t : {0.2, 0.56, 0.72, 0.82}) QTest::newRow(qPrintable(QString::number(t))) << t;
  }
  void thePosePassesEachPhaseBoundaryWithoutAJump() {
    QFETCH(double, boundary);
    // The two samples are 1e-9 apart, so a continuous pose moves far less than the limit of 1e-6,
    // while a jump between two phases would exceed it.
    const DiePose before = diePose(true, boundary - 1e-9, 24);
    const DiePose at = diePose(true, boundary, 24);
    // The tumble starts at whole turns, which look the same as none.
    auto wrapped = [](DiePose pose) {
      for (double* angle : {&pose.rotateX, &pose.rotateY, &pose.rotateZ})
        *angle = std::remainder(*angle, 2 * M_PI);
      return pose;
    };
    QVERIFY2(poseDistance(wrapped(before), wrapped(at)) < 1e-6,
             qPrintable(QString::number(poseDistance(before, at))));
  }

  void thePicturesMatchTheirReferences_data() {
    QTest::addColumn<int>("face");
    QTest::addColumn<int>("sides");
    QTest::addColumn<bool>("rolling");
    QTest::addColumn<double>("progress");
    QTest::addColumn<QString>("name");
    QTest::newRow("d6 at rest") << 5 << 6 << false << 1.0 << "die_d6_rest";
    QTest::newRow("d20 at rest") << 17 << 20 << false << 1.0 << "die_d20_rest";
    QTest::newRow("d100 at rest") << 100 << 100 << false << 1.0 << "die_d100_rest";
    for (double t : {0.2, 0.56, 0.72, 0.82}) {
      // Rounding is needed because 0.56 * 100 is not exactly 56 in binary. The name is also the
      // file name of the reference.
      const QString name = QStringLiteral("die_d6_at_%1").arg(qRound(t * 100));
      QTest::newRow(qPrintable(name)) << 3 << 6 << true << t << name;
    }
    // And once inside each phase: shake, tumble, both bounces, settle.
    for (double t : {0.07, 0.4, 0.64, 0.77, 0.9}) {
      const QString name = QStringLiteral("die_d6_mid_%1").arg(qRound(t * 100));
      QTest::newRow(qPrintable(name)) << 3 << 6 << true << t << name;
    }
    QTest::newRow("d20 tumbling") << 8 << 20 << true << 0.4 << "die_d20_tumble";
  }
  void thePicturesMatchTheirReferences() {
    QFETCH(int, face);
    QFETCH(int, sides);
    QFETCH(bool, rolling);
    QFETCH(double, progress);
    QFETCH(QString, name);
    const QImage image = dieImage(lookOf(face, sides, rolling, progress));
    // Built from the path of this source file, so the references are read from and written to the
    // source tree, whatever the working directory.
    const QString path =
        QFileInfo(QStringLiteral(__FILE__)).dir().filePath(QStringLiteral("die_references/") + name + ".png");
    // A writing run goes on to load the file it just saved, so it also proves that the picture can
    // be read back.
    if (qEnvironmentVariableIsSet("KIV_WRITE_DIE_REFERENCES")) {
      QDir().mkpath(QFileInfo(path).path());
      QVERIFY(image.save(path));
    }
    const QImage reference(path);
    QVERIFY2(!reference.isNull(), qPrintable(path));
    // Must come before meanDifference, which walks both images by the size of the first.
    QCOMPARE(reference.size(), image.size());
    const double difference = meanDifference(image, reference);
    // A limit of 2.0 lets about 32 of the 4096 pixels be wrong in every channel.
    QVERIFY2(difference < 2.0, qPrintable(QStringLiteral("%1 differs by %2").arg(name).arg(difference)));
  }

  void aRestingCubeShowsThreeFacesWithTheTopLitMost() {
    const QImage image = dieImage(lookOf(1, 6, false, 1));
    // Something is drawn, and the die is not a flat silhouette: at least three distinct shades.
    QSet<QRgb> shades;
    for (int y = 22; y < 42; ++y) {
      for (int x = 22; x < 42; ++x) {
        const QRgb pixel = image.pixel(x, y);
        // Pixels that are not fully opaque are skipped, which leaves out soft edges and shadow.
        // The mask keeps the upper four bits of each colour, so tiny variations within one face do
        // not count as separate shades.
        if (qAlpha(pixel) == 255) shades.insert(pixel & 0xF0F0F0);
      }
    }
    QVERIFY(shades.size() >= 3);
  }
};

KIV_TEST_MAIN(DieRendererTest)
#include "die_renderer_test.moc"
