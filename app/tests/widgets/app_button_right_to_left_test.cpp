#include <QTest>

#include "kiv/app/core/theme/app_typography.h"
#include "kiv/app/core/widgets/app_button.h"
#include "support/test_main.h"

using namespace kiv;

// A button of a window that reads right to left: its icon stands at the right, its label to the
// left of it, both whole inside the button; left to right the same content keeps its old places.
class AppButtonRightToLeftTest : public QObject {
  Q_OBJECT

 private slots:
  void contentStartsAtTheLeadingEdge_data() {
    QTest::addColumn<int>("direction");
    QTest::addColumn<int>("iconSize");
    QTest::addColumn<int>("labelWidth");
    QTest::addColumn<QRect>("icon");
    QTest::addColumn<QRect>("label");
    // A 120 by 36 button, content 16 + 4 + 60 = 80 wide, centred: 20 free on each side.
    QTest::newRow("icon and label, left to right")
        << int(Qt::LeftToRight) << 16 << 60 << QRect(20, 10, 16, 16) << QRect(40, 0, 60, 36);
    QTest::newRow("icon and label, right to left")
        << int(Qt::RightToLeft) << 16 << 60 << QRect(84, 10, 16, 16) << QRect(20, 0, 60, 36);
    QTest::newRow("label alone, right to left")
        << int(Qt::RightToLeft) << 0 << 60 << QRect() << QRect(30, 0, 60, 36);
    QTest::newRow("icon alone, right to left")
        << int(Qt::RightToLeft) << 16 << 0 << QRect(52, 10, 16, 16) << QRect();
  }
  void contentStartsAtTheLeadingEdge() {
    QFETCH(int, direction);
    QFETCH(int, iconSize);
    QFETCH(int, labelWidth);
    QFETCH(QRect, icon);
    QFETCH(QRect, label);
    const AppButtonContent content = appButtonContent(QSize(120, 36), iconSize, 4, labelWidth,
                                                      static_cast<Qt::LayoutDirection>(direction));
    QCOMPARE(content.icon, icon);
    QCOMPARE(content.label, label);
  }

  // The export dialog's buttons at their natural size: nothing of the label falls outside the
  // button, in either direction.
  void aButtonAtItsSizeHintHoldsItsWholeLabel() {
    for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
      for (const char* text : {"Browse…", "Save File", "Copy Preview"}) {
        AppButtonOptions options;
        options.label = QString::fromUtf8(text);
        options.icon = QIcon(QPixmap(16, 16));
        options.onPressed = [] {};
        AppButton button(options);
        button.setLayoutDirection(direction);
        button.resize(button.sizeHint());
        const AppButtonMetrics metrics = appButtonMetrics(false);
        const QFontMetrics font(AppTypography::current().button().font());
        const AppButtonContent content = appButtonContent(button.size(), metrics.iconSize, metrics.gap,
                                                          font.horizontalAdvance(options.label), direction);
        QVERIFY2(button.rect().contains(content.label), text);
        QVERIFY2(button.rect().contains(content.icon), text);
        QVERIFY2(!content.icon.intersects(content.label), text);
        // The icon leads: on the right of the label when the button reads right to left.
        if (direction == Qt::RightToLeft) {
          QVERIFY2(content.icon.left() > content.label.right(), text);
        } else {
          QVERIFY2(content.icon.right() < content.label.left(), text);
        }
      }
    }
  }
};

KIV_TEST_MAIN(AppButtonRightToLeftTest)
#include "app_button_right_to_left_test.moc"
