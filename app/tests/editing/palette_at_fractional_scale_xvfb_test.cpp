#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QPainter>
#include <QtMath>
#include <QtTest>

#include "kiv/app/features/command/command_palette.h"
#include "support/plot_records.h"
#include "support/test_main.h"

using namespace kiv;

namespace {

// Stands for the sheet under the palette: pure red, so any of it that shows through is easy to find.
class RedSheet final : public QWidget {
 public:
  using QWidget::QWidget;

 protected:
  void paintEvent(QPaintEvent* /*event*/) override { QPainter(this).fillRect(rect(), Qt::red); }
};

QList<PaletteCommand> fractionalScaleCommands() {
  QList<PaletteCommand> commands;
  for (const char* title : {"New sheet", "Copy sheet text", "Close sheet", "Clear sheet"})
    commands.append({QString::fromLatin1(title), QStringLiteral("Sheet"), {}, {}, {}, [] {}});
  return commands;
}

}  // namespace

// The command palette drawn at an interface scale of 125 %, as the window draws its content then
// (through a scaling view): no line of the sheet beneath shows through the palette's panel, neither
// along the rule under the search field nor anywhere else inside the panel.
class PaletteAtFractionalScaleTest : public QObject {
  Q_OBJECT

 private slots:
  void nothingBeneathShowsThroughThePanel() {
    test::ThemeScope theme;
    QGraphicsScene scene;
    auto* sheet = new RedSheet();
    sheet->resize(560, 656);
    scene.addWidget(sheet);
    scene.setSceneRect(0, 0, 560, 656);
    QGraphicsView view(&scene);
    view.setFrameShape(QFrame::NoFrame);
    view.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view.setAlignment(Qt::AlignLeft | Qt::AlignTop);
    view.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing |
                        QPainter::SmoothPixmapTransform);
    view.setTransform(QTransform::fromScale(1.25, 1.25));
    view.resize(700, 820);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QPointer<CommandPalette> palette = CommandPalette::show(sheet, fractionalScaleCommands(), {}, {});
    QVERIFY(palette);
    QCoreApplication::processEvents();
    auto* divider = palette->findChild<QWidget*>(QStringLiteral("palette_divider"));
    QVERIFY(divider);
    QWidget* panel = divider->parentWidget();
    const QRect panelInSheet(panel->mapTo(sheet, QPoint(0, 0)), panel->size());
    const QImage picture = view.viewport()->grab().toImage();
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
#include "palette_at_fractional_scale_test.moc"
