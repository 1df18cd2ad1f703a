/*
 * Makes two starts on one data folder inside a single process and checks that the second brings
 * the first one's minimised window forward. The request goes over the socket to the first
 * instance's listener thread, whose signal is queued to this thread and reaches the window through
 * the event loop.
 */
#include <QApplication>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>

#include "app_window.h"
#include "single_instance.h"
#include "support/test_main.h"

using namespace kiv;

// The running program's side of a second start: its window comes back to the front.
class ActivationTest : public QObject {
  Q_OBJECT

 private slots:
  void secondStartRaisesTheRunningWindow() {
    QTemporaryDir folder;
    SingleInstance running(folder.path(), {folder.path()});
    QCOMPARE(running.start(), SingleInstance::Role::First);

    AppWindow::Dependencies dependencies;
    dependencies.quit = [] {};
    dependencies.createView = [](QWidget* parent, const QStringList&) { return new QWidget(parent); };
    QPointer<AppWindow> window = new AppWindow({}, dependencies);
    QVERIFY(window->create(AppWindow::kMainTitle, AppWindow::kMainOrigin, AppWindow::kMainSize));
    connect(&running, &SingleInstance::activationRequested, window, &AppWindow::activate);
    QTRY_VERIFY(window->isVisible());

    QWidget other;
    other.show();
    window->showMinimized();
    other.activateWindow();
    QTRY_VERIFY(other.isActiveWindow());

    // start() blocks this thread until the answer comes, which works only because the listener
    // runs on its own; the window reacts once QTRY_VERIFY turns the event loop.
    SingleInstance second(folder.path(), {folder.path()});
    QCOMPARE(second.start(), SingleInstance::Role::Second);
    QTRY_VERIFY(window->isActiveWindow());
    QVERIFY(!(window->windowState() & Qt::WindowMinimized));
    delete window;
  }
};

KIV_TEST_MAIN(ActivationTest)
#include "activation_test.moc"
