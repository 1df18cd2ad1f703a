#include <QPushButton>
#include <QTest>

#include "kiv/app/core/widgets/modal_barrier.h"
#include "kiv/app/features/settings/color_picker_dialog.h"
#include "support/fit_check.h"
#include "support/plot_records.h"
#include "support/test_main.h"

using namespace kiv;

// The colour picker shows every swatch, text and button whole at an interface scale of 125 % and
// in narrow windows, down to the window's least width, in the dark and the light theme: in a
// window too narrow for ten swatches a row, the rows wrap.
class ColorPickerFitTest : public QObject {
  Q_OBJECT

 private slots:
  void thePickerFits_data() {
    QTest::addColumn<QSize>("window");
    QTest::addColumn<QString>("theme");
    QTest::addColumn<int>("rows");
    for (const QString& theme : {QStringLiteral("obsidian"), QStringLiteral("clean_daylight")}) {
      QTest::newRow(qPrintable(QStringLiteral("980 at 125 % ") + theme)) << QSize(784, 544) << theme << 2;
      QTest::newRow(qPrintable(QStringLiteral("700 at 125 % ") + theme)) << QSize(560, 544) << theme << 2;
      QTest::newRow(qPrintable(QStringLiteral("least width at 125 % ") + theme))
          << QSize(432, 544) << theme << 3;
    }
  }
  void thePickerFits() {
    QFETCH(QSize, window);
    QFETCH(QString, theme);
    QFETCH(int, rows);
    test::ThemeScope themes;
    themes.theme().setThemePreset(theme);
    QWidget host;
    host.resize(window);
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    QPointer<ColorPickerDialog> picker = ColorPickerDialog::show(
        &host, QColor::fromRgba(0xFF38BDF8u), QColor::fromRgba(0xFF38BDF8u), "Token colour", {});
    QVERIFY(picker);
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();

    QVERIFY(test::insideWindow(*picker));
    QVERIFY(picker->width() <= 420);
    const QStringList faults = test::cutTexts(*picker);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    QList<int> tops;
    for (int i = 0; i < 20; ++i) {
      auto* swatch = picker->findChild<QPushButton*>(QStringLiteral("swatch_%1").arg(i));
      QCOMPARE(swatch->size(), QSize(32, 32));
      const int top = swatch->mapTo(picker, QPoint(0, 0)).y();
      if (!tops.contains(top)) tops << top;
    }
    QCOMPARE(tops.size(), rows);
    // The rows of swatches stay above the hex field and the footer.
    auto* last = picker->findChild<QPushButton*>(QStringLiteral("swatch_19"));
    auto* apply = picker->findChild<QPushButton*>(QStringLiteral("picker_apply"));
    QVERIFY(last->mapTo(picker, QPoint(0, last->height())).y() < apply->mapTo(picker, QPoint(0, 0)).y());
  }
};

KIV_TEST_MAIN(ColorPickerFitTest)
#include "color_picker_fit_test.moc"
