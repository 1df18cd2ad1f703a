#include <QFrame>
#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QImage>
#include <QPointer>
#include <QTest>

#include "kiv/app/core/widgets/modal_barrier.h"
#include "kiv/app/features/plots/plot3d_studio.h"
#include "support/plot3d_records.h"
#include "support/plot_records.h"
#include "support/test_main.h"

using namespace kiv;

// The 3-D studio in a window drawn at an interface scale of 125 % (through a scaling view, 700 by
// 820 pixels): the floating zoom, reset and camera buttons show at the canvas's lower right corner.
class Plot3dFloatingControlsScaledTest : public QObject {
  Q_OBJECT

 private slots:
  void theFloatingButtonsShowAtTheInterfaceScale() {
    test::ThemeScope theme;
    QWidget host;
    host.resize(700, 820);
    QGraphicsScene scene;
    auto* window = new QWidget();
    window->resize(560, 656);
    scene.addWidget(window);
    scene.setSceneRect(0, 0, 560, 656);
    auto* view = new QGraphicsView(&scene, &host);
    view->setFrameShape(QFrame::NoFrame);
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    view->setTransform(QTransform::fromScale(1.25, 1.25));
    view->setGeometry(0, 0, 700, 820);
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    const Plot3dDataDto plot = test::gridSurface("z", 12, 12, [](double x, double y) { return x * y; });
    const QPointer<ModalBarrier> barrier = Plot3dStudio::open(window, plot);
    QVERIFY(barrier);
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    auto* floating = barrier->panel()->findChild<QWidget*>(QStringLiteral("plot3d_floating"));
    QVERIFY(floating);
    QVERIFY(floating->isVisible());
    const QRect inWindow(floating->mapTo(window, QPoint(0, 0)), floating->size());
    const QRect inView(qRound(inWindow.left() * 1.25), qRound(inWindow.top() * 1.25),
                       qRound(inWindow.width() * 1.25), qRound(inWindow.height() * 1.25));
    QVERIFY(QRect(0, 0, 700, 820).contains(inView));
    const QImage shown = view->viewport()->grab().toImage().copy(inView);
    floating->hide();
    QCoreApplication::processEvents();
    const QImage without = view->viewport()->grab().toImage().copy(inView);
    // Something of the buttons is drawn there: the picture differs from the bare canvas.
    QVERIFY(shown != without);
  }
};

KIV_TEST_MAIN(Plot3dFloatingControlsScaledTest)
#include "plot3d_floating_controls_scaled_test.moc"
