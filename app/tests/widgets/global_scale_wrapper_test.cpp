/*
 * Checks a wrapper that shows one child widget at an interface scale. Close to 1 the child is a
 * plain child filling the wrapper; at other scales it sits in a graphics view, is laid out in the
 * wrapper's size divided by the scale, and is drawn enlarged or reduced to fill it. The tests
 * change scale and size in both orders and follow where the child goes and who owns it.
 */
#include <QGraphicsView>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include "kiv/app/core/widgets/global_scale_wrapper.h"
#include "support/test_main.h"

using namespace kiv;

class GlobalScaleWrapperTest : public QObject {
  Q_OBJECT

 private slots:
  void nearOneShowsTheChildUnscaled() {
    // A QPointer turns null when its widget is deleted.
    QPointer<QWidget> child = new QWidget;
    GlobalScaleWrapper wrapper(child);
    wrapper.show();
    wrapper.setScale(1.0005);
    wrapper.resize(1000, 800);
    QVERIFY(!wrapper.isScaled());
    QCOMPARE(child->parentWidget(), &wrapper);
    QCOMPARE(child->size(), QSize(1000, 800));
  }

  void scaleLaysTheChildOutInTheSmallerAreaAndDrawsItLarger() {
    QPointer<QWidget> child = new QWidget;
    GlobalScaleWrapper wrapper(child);
    wrapper.show();
    wrapper.resize(1000, 800);
    wrapper.setScale(1.25);
    QVERIFY(wrapper.isScaled());
    // 1000 / 1.25 = 800 and 800 / 1.25 = 640.
    QCOMPARE(child->size(), QSize(800, 640));
    QCOMPARE(wrapper.scalingView()->geometry(), QRect(0, 0, 1000, 800));
    QCOMPARE(wrapper.scalingView()->transform().m11(), 1.25);
    // The child's far corner has to land on the wrapper's far corner, with no offset or scrolling.
    QCOMPARE(wrapper.scalingView()->mapFromScene(QPointF(800, 640)), QPoint(1000, 800));
    wrapper.resize(500, 400);
    QCOMPARE(child->size(), QSize(400, 320));
  }

  void returningToOneGivesTheChildBack() {
    QPointer<QWidget> child = new QWidget;
    GlobalScaleWrapper wrapper(child);
    wrapper.resize(600, 400);
    wrapper.show();
    wrapper.setScale(0.75);
    // 400 / 0.75 is 533.33, which becomes 533 whole pixels.
    QCOMPARE(child->size(), QSize(800, 533));
    wrapper.setScale(1.0);
    QVERIFY(!wrapper.isScaled());
    // The view goes away, and the child has to survive that.
    QVERIFY(!wrapper.scalingView());
    QCOMPARE(child->parentWidget(), &wrapper);
    QCOMPARE(child->size(), QSize(600, 400));
  }

  void clicksReachTheScaledChild() {
    auto* button = new QPushButton(QStringLiteral("go"));
    auto* child = new QWidget;
    button->setParent(child);
    button->setGeometry(100, 100, 80, 40);
    GlobalScaleWrapper wrapper(child);
    wrapper.resize(1000, 800);
    wrapper.setScale(2.0);
    wrapper.show();
    // The click is sent by position, so the window has to be on screen and laid out first.
    QVERIFY(QTest::qWaitForWindowExposed(&wrapper));
    QSignalSpy clicked(button, &QPushButton::clicked);
    // The button's centre (140, 120) in the child is drawn at (280, 240).
    QTest::mouseClick(wrapper.scalingView()->viewport(), Qt::LeftButton, {}, QPoint(280, 240));
    QCOMPARE(clicked.count(), 1);
  }

  void anEmptyAreaStaysUnscaled() {
    GlobalScaleWrapper wrapper(new QWidget);
    wrapper.resize(0, 0);
    wrapper.setScale(1.5);
    QVERIFY(!wrapper.isScaled());
  }

  void destroyingTheWrapperWhileScaledTakesTheChild() {
    QPointer<QWidget> child = new QWidget;
    {
      GlobalScaleWrapper wrapper(child);
      wrapper.resize(300, 300);
      wrapper.setScale(1.5);
    }
    // The wrapper owns the child even while the child sits in the view.
    QVERIFY(child.isNull());
  }
};

KIV_TEST_MAIN(GlobalScaleWrapperTest)
#include "global_scale_wrapper_test.moc"
