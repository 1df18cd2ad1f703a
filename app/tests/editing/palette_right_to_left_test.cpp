#include <QScrollArea>
#include <QTest>
#include <cstdlib>

#include "kiv/app/core/theme/app_tokens.h"
#include "kiv/app/features/command/command_palette.h"
#include "support/plot_records.h"
#include "support/test_main.h"

using namespace kiv;

namespace {

QList<PaletteCommand> mirroredPaletteCommands() {
  QPixmap square(17, 17);
  square.fill(Qt::white);
  return {
      {QStringLiteral("Theme: Obsidian Dark"), QStringLiteral("View"), QIcon(square), {}, {}, [] {}},
      {QStringLiteral("New sheet"), QStringLiteral("Sheet"), QIcon(square), QStringLiteral("Ctrl+T"), {}, [] {
       }}};
}

// The leftmost and rightmost columns of the first row where the selected row's icon colour shows.
std::pair<int, int> selectedIconColumns(const QImage& rows, const QColor& ink) {
  int first = rows.width();
  int last = -1;
  for (int y = 0; y < CommandPalette::kRowHeight; ++y) {
    for (int x = 0; x < rows.width(); ++x) {
      const QColor pixel = rows.pixelColor(x, y);
      if (std::abs(pixel.red() - ink.red()) > 8 || std::abs(pixel.green() - ink.green()) > 8 ||
          std::abs(pixel.blue() - ink.blue()) > 8)
        continue;
      first = std::min(first, x);
      last = std::max(last, x);
    }
  }
  return {first, last};
}

}  // namespace

// The command palette in a window that reads right to left (Arabic): a row's icon stands at the
// right edge and its title beside it, the group and key cap at the left, mirrored from the row
// of a window that reads left to right.
class PaletteRightToLeftTest : public QObject {
  Q_OBJECT

 private slots:
  void aRowStartsAtTheLeadingEdge() {
    test::ThemeScope theme;
    for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
      QWidget window;
      window.setLayoutDirection(direction);
      window.resize(560, 656);
      window.show();
      QVERIFY(QTest::qWaitForWindowExposed(&window));
      QPointer<CommandPalette> palette = CommandPalette::show(&window, mirroredPaletteCommands(), {}, {});
      QVERIFY(palette);
      QCoreApplication::processEvents();
      auto* scroll = palette->findChild<QScrollArea*>();
      QVERIFY(scroll && scroll->widget());
      QWidget* rows = scroll->widget();
      const QImage picture = rows->grab().toImage();
      const auto [first, last] = selectedIconColumns(picture, AppTokens::current().syntaxResult());
      QVERIFY(last >= first);
      QVERIFY(std::abs(last - first + 1 - 17) <= 1);
      // 6 of the row's inset and 10 before the icon, at the leading edge.
      if (direction == Qt::RightToLeft) {
        QVERIFY(std::abs(last - (rows->width() - 6 - 10 - 1)) <= 1);
      } else {
        QVERIFY(std::abs(first - (6 + 10)) <= 1);
      }
      palette->close();
    }
  }
};

KIV_TEST_MAIN(PaletteRightToLeftTest)
#include "palette_right_to_left_test.moc"
