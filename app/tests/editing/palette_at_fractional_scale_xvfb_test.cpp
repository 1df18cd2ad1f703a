#include <QPainter>
#include <QScreen>
#include <QTest>
#include <QtMath>

#include "kiv/app/core/theme/app_theme_data.h"
#include "kiv/app/features/command/command_palette.h"
#include "support/plot_records.h"
#include "support/scaled_sheet_window.h"
#include "support/test_main.h"

using namespace kiv;

namespace {

// Enough commands to give the panel its greatest height, as the editor's list does.
QList<PaletteCommand> fractionalScaleCommands() {
  QList<PaletteCommand> commands;
  for (int i = 0; i < 16; ++i)
    commands.append({QStringLiteral("Command %1").arg(i), QStringLiteral("Sheet"), {}, {}, {}, [] {}});
  return commands;
}

}  // namespace

// The command palette drawn at an interface scale of 125 %, as the window draws its content then
// (through a scaling view), in every theme: no line of the sheet beneath shows through the
// palette's panel, neither along the rule under the search field nor anywhere else inside the panel.
class PaletteAtFractionalScaleTest : public QObject {
  Q_OBJECT

 private slots:
  void nothingBeneathShowsThroughThePanel_data() {
    QTest::addColumn<QString>("preset");
    for (const AppThemeData& preset : AppThemeData::presets())
      QTest::newRow(qPrintable(preset.id)) << preset.id;
  }
  void nothingBeneathShowsThroughThePanel() {
    QFETCH(QString, preset);
    test::ThemeScope theme;
    theme.theme().setThemePreset(preset);
    // The window as the interface scale shows it, read back from the screen.
    ScaledSheetWindow scaled;
    QVERIFY(scaled.show(1.25));
    QWidget* sheet = scaled.sheet;
    GlobalScaleWrapper& window = scaled.window;
    QPointer<CommandPalette> palette = CommandPalette::show(sheet, fractionalScaleCommands(), {}, {});
    QVERIFY(palette);
    auto* divider = palette->findChild<QWidget*>(QStringLiteral("palette_divider"));
    QVERIFY(divider);
    QWidget* panel = divider->parentWidget();
    QTest::qWait(300);
    QCoreApplication::processEvents();
    const QRect panelInSheet(panel->mapTo(sheet, QPoint(0, 0)), panel->size());
    const QImage picture = window.screen()->grabWindow(window.winId()).toImage();
    QCOMPARE(picture.width(), 700);
    // The panel's inside in device pixels, clear of its rounded border.
    const QRect inside(qCeil(panelInSheet.left() * 1.25) + 6, qCeil(panelInSheet.top() * 1.25) + 6,
                       qFloor(panelInSheet.width() * 1.25) - 12, qFloor(panelInSheet.height() * 1.25) - 12);
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
      for (int x = inside.left(); x <= inside.right(); ++x) {
        const QColor pixel = picture.pixelColor(x, y);
        QVERIFY2(pixel.red() - pixel.green() < 60 || pixel.red() - pixel.blue() < 60,
                 qPrintable(QStringLiteral("the sheet shows at %1, %2").arg(x).arg(y)));
      }
    }
    palette->close();
  }
};

KIV_TEST_MAIN(PaletteAtFractionalScaleTest)
#include "palette_at_fractional_scale_xvfb_test.moc"
