/*
 * Checks the window's life from hidden creation through activation and palette changes to closing,
 * with plain widgets standing in for the application's view. Each test builds its window through
 * makeWindow, which passes in the view factory and a quit callback that only counts. Effects that
 * arrive through the event loop are awaited with the QTRY macros, while the plain checks demand
 * that the effect is already there.
 */
#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

#include "app_window.h"
#include "frame_theme.h"
#include "support/test_main.h"

using namespace kiv;

namespace {

QPalette paletteOf(QColor window, QColor text) {
  QPalette palette;
  palette.setColor(QPalette::Window, window);
  palette.setColor(QPalette::WindowText, text);
  return palette;
}

}  // namespace

class AppWindowTest : public QObject {
  Q_OBJECT

 private slots:
  // Runs before each test and each data row, so the quit count and arguments never carry over. The
  // palette belongs to the whole application and is saved here for cleanup to put back, even after
  // a failed check.
  void init() {
    m_quits = 0;
    m_arguments.clear();
    m_lightPalette = QApplication::palette();
  }
  void cleanup() {
    // A window that closed and destroyed itself has left the pointer null, so this deletes nothing
    // twice.
    delete m_window;
    QApplication::setPalette(m_lightPalette);
  }

  void createdHiddenThenShownAtItsPlace() {
    QVERIFY(makeWindow()->create(AppWindow::kMainTitle, AppWindow::kMainOrigin, AppWindow::kMainSize));
    // create() leaves the window hidden; no events run before this check, and the next line turns
    // the event loop until it shows.
    QVERIFY(!m_window->isVisible());
    QTRY_VERIFY(m_window->isVisible());
    QCOMPARE(m_window->windowTitle(), QStringLiteral("Kiv"));
    QCOMPARE(m_window->pos(), QPoint(10, 10));
    QCOMPARE(m_window->size(), QSize(1280, 720));
    QCOMPARE(m_window->windowState(), Qt::WindowNoState);
  }

  void stateSetByTheApplicationWhileStartingStands() {
    // The factory maximises the window while create() is still running, so a later plain show that
    // reset the state would fail this test.
    makeWindow([](QWidget* parent, const QStringList&) {
      parent->showMaximized();
      return new QWidget(parent);
    });
    QVERIFY(m_window->create(AppWindow::kMainTitle, AppWindow::kMainOrigin, AppWindow::kMainSize));
    QCoreApplication::processEvents();
    QVERIFY(m_window->isVisible());
    QVERIFY(m_window->windowState() & Qt::WindowMaximized);
  }

  void viewFillsTheWindowAndGetsTheArguments() {
    QStringList received;
    m_arguments = QStringList{QStringLiteral("notes.kiv"), QString::fromUtf8("Grüße")};
    makeWindow([&received](QWidget* parent, const QStringList& arguments) {
      received = arguments;
      return new QWidget(parent);
    });
    QVERIFY(m_window->create(AppWindow::kMainTitle, AppWindow::kMainOrigin, AppWindow::kMainSize));
    QCOMPARE(received, m_arguments);
    QTRY_VERIFY(m_window->isVisible());
    QTRY_COMPARE(m_window->view()->geometry(), m_window->rect());
    m_window->resize(700, 500);
    QTRY_COMPARE(m_window->view()->geometry(), QRect(0, 0, 700, 500));
  }

  void noViewMeansNoWindow() {
    makeWindow([](QWidget*, const QStringList&) { return nullptr; });
    QVERIFY(!m_window->create(AppWindow::kMainTitle, AppWindow::kMainOrigin, AppWindow::kMainSize));
    // Gives a show that was merely postponed the chance to happen before the window is checked.
    QCoreApplication::processEvents();
    QVERIFY(!m_window->isVisible());
  }

  void activationRestoresAMinimisedWindowAndBringsItForward() {
    // A second window takes the activation first, so the final check cannot pass just because the
    // tested window was active all along.
    QWidget other;
    other.show();
    QVERIFY(makeWindow()->create(AppWindow::kMainTitle, AppWindow::kMainOrigin, AppWindow::kMainSize));
    QTRY_VERIFY(m_window->isVisible());
    m_window->showMinimized();
    other.activateWindow();
    QTRY_VERIFY(other.isActiveWindow());

    m_window->activate();
    // The minimised state must be gone when activate() returns, while becoming the active window
    // depends on the window system and is awaited.
    QVERIFY(!(m_window->windowState() & Qt::WindowMinimized));
    QTRY_VERIFY(m_window->isActiveWindow());
  }

  void activationPutsTheFocusIntoTheView() {
    QPointer<QLineEdit> field;
    makeWindow([&field](QWidget* parent, const QStringList&) {
      auto* view = new QWidget(parent);
      field = new QLineEdit(view);
      // Focus given to the view lands in the field, so the test sees whether activation focuses
      // the view and not just the window.
      view->setFocusProxy(field);
      return view;
    });
    QWidget other;
    other.show();
    QVERIFY(m_window->create(AppWindow::kMainTitle, AppWindow::kMainOrigin, AppWindow::kMainSize));
    QTRY_VERIFY(m_window->isVisible());
    m_window->activate();
    QTRY_VERIFY(m_window->isActiveWindow());
    QTRY_VERIFY(field->hasFocus());
  }

  void paletteLightnessGivesTheScheme_data() {
    QTest::addColumn<QPalette>("palette");
    QTest::addColumn<int>("scheme");
    QTest::newRow("light window, dark text") << paletteOf(Qt::white, Qt::black) << int(ColorScheme::Light);
    QTest::newRow("dark window, light text")
        << paletteOf(QColor(0x30, 0x30, 0x30), QColor(0xEE, 0xEE, 0xEE)) << int(ColorScheme::Dark);
    // With window and text equally light neither side wins, and the tie must go to Light.
    QTest::newRow("grey on grey") << paletteOf(Qt::gray, Qt::gray) << int(ColorScheme::Light);
  }
  void paletteLightnessGivesTheScheme() {
    QFETCH(QPalette, palette);
    QFETCH(int, scheme);
    QCOMPARE(int(colorSchemeOf(palette)), scheme);
  }

  void windowFollowsThePlatformSwitchingLightAndDark() {
    QVERIFY(makeWindow()->create(AppWindow::kMainTitle, AppWindow::kMainOrigin, AppWindow::kMainSize));
    // Holds only when the test starts under a light platform palette, the one init saved.
    QCOMPARE(m_window->frameScheme(), ColorScheme::Light);

    QApplication::setPalette(paletteOf(QColor(0x30, 0x30, 0x30), QColor(0xEE, 0xEE, 0xEE)));
    QTRY_COMPARE(m_window->frameScheme(), ColorScheme::Dark);
    // Compared without waiting: once the scheme has changed, the window's own palette must have
    // changed with it.
    QCOMPARE(m_window->palette().color(QPalette::Window), frameColor(ColorScheme::Dark));

    QApplication::setPalette(m_lightPalette);
    QTRY_COMPARE(m_window->frameScheme(), ColorScheme::Light);
    QCOMPARE(m_window->palette().color(QPalette::Window), frameColor(ColorScheme::Light));
  }

  void closingDestroysTheWindowAndEndsTheProgram_data() {
    QTest::addColumn<bool>("quitWhenDestroyed");
    QTest::addColumn<int>("quits");
    // The window destroys itself on closing in both rows; only the first may also call quit, so
    // the expected counts are 1 and 0.
    QTest::newRow("main window") << true << 1;
    QTest::newRow("before it runs") << false << 0;
  }
  void closingDestroysTheWindowAndEndsTheProgram() {
    QFETCH(bool, quitWhenDestroyed);
    QFETCH(int, quits);
    QVERIFY(makeWindow()->create(AppWindow::kMainTitle, AppWindow::kMainOrigin, AppWindow::kMainSize));
    m_window->setQuitWhenDestroyed(quitWhenDestroyed);
    QTRY_VERIFY(m_window->isVisible());
    m_window->close();
    // The pointer turns null by itself when the window is destroyed, which shows that closing
    // deletes it and does not merely hide it.
    QTRY_VERIFY(m_window.isNull());
    QCOMPARE(m_quits, quits);
  }

 private:
  // The window's own behaviour, around a plain view in place of the application.
  AppWindow* makeWindow(AppWindow::ViewFactory factory = plainView) {
    AppWindow::Dependencies dependencies;
    dependencies.createView = std::move(factory);
    // Counts instead of quitting, so the test program lives on to check the number.
    dependencies.quit = [this] { ++m_quits; };
    // The window has no parent and the pointer does not own it, so cleanup must delete it; a
    // second call within one test would leave the first window behind.
    m_window = new AppWindow(m_arguments, dependencies);
    return m_window;
  }

  static QWidget* plainView(QWidget* parent, const QStringList&) { return new QWidget(parent); }

  QPointer<AppWindow> m_window;
  QStringList m_arguments;
  QPalette m_lightPalette;
  int m_quits = 0;
};

KIV_TEST_MAIN(AppWindowTest)
#include "app_window_test.moc"
