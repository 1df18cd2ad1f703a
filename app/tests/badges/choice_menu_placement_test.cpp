/*
 * Opens a choice badge's menu at points near the edges of a 600 by 400 window and checks that the
 * popup stays inside. The badge opens the menu, a timer set beforehand records the popup's
 * geometry and closes it, and the checks then read the recorded rectangle. Everything is compared
 * in global coordinates.
 */
#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include "kiv/app/features/editor/results/badges/choice_badges.h"
#include "support/badge_records.h"
#include "support/test_main.h"

using namespace kiv;

// The choice badge's menu opens where it was asked for, moved only as far as needed to stay inside
// the window.
class ChoiceMenuPlacementTest : public QObject {
  Q_OBJECT

 private slots:
  void theMenuStaysInsideTheWindow_data() {
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<bool>("moved");
    // Measured from the window's top left corner, so (590, 390) leaves 10 pixels to the right and
    // below, too little for six options.
    QTest::newRow("bottom right corner") << QPoint(590, 390) << true;
    QTest::newRow("right edge") << QPoint(595, 40) << true;
    QTest::newRow("bottom edge") << QPoint(20, 395) << true;
    QTest::newRow("room enough") << QPoint(20, 30) << false;
  }
  void theMenuStaysInsideTheWindow() {
    QFETCH(QPoint, at);
    QFETCH(bool, moved);
    QWidget window;
    window.setGeometry(60, 60, 600, 400);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    ChoiceBadge badge(&window);
    badge.setRecord(test::lineWith([](LineResultDto& l) {
      l.attach().choice = ChoiceDataDto{
          "mode",
          {"a rather long option to widen the menu", "second", "third", "fourth", "fifth", "sixth"},
          "second"};
    }));
    badge.setGeometry(20, 20, 120, 24);
    badge.show();

    QRect shown;
    // Has to be set before showMenu, which returns only once the menu is gone. The callback runs
    // while the menu is open, and closing the popup there lets the test go on.
    QTimer::singleShot(100, [&] {
      if (QWidget* popup = QApplication::activePopupWidget()) {
        shown = popup->geometry();
        popup->close();
      }
    });
    const QPoint wanted = window.mapToGlobal(at);
    badge.showMenu(wanted);
    // The rectangle stays invalid if no popup was up when the timer fired, so a menu that never
    // opened fails here.
    QVERIFY(shown.isValid());
    const QRect area(window.mapToGlobal(QPoint(0, 0)), window.size());
    QVERIFY2(
        area.contains(shown),
        qPrintable(
            QString("%1,%2 %3x%4").arg(shown.x()).arg(shown.y()).arg(shown.width()).arg(shown.height())));
    if (!moved) QCOMPARE(shown.topLeft(), wanted);
  }
};

KIV_TEST_MAIN(ChoiceMenuPlacementTest)
#include "choice_menu_placement_test.moc"
