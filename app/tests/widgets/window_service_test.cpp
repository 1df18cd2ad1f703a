/*
 * Runs a window service against injected test doubles and checks how it opens addresses, writes
 * HTML pages, restores bounds, stays on top and delays a close. Before each test, init builds a
 * fresh service from a preferences object, a manual close timer, a temporary root and an opener
 * that only records addresses. The tests then read those records, the window's state or the files
 * on disk. The close delay passes only when a test advances the timer by hand. The last test
 * covers copying to the clipboard, which does not go through the service.
 */
#include <QClipboard>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "kiv/app/core/services/clipboard_service.h"
#include "kiv/app/core/services/ui_prefs.h"
#include "kiv/app/core/services/window_service.h"
#include "kiv/app/core/theme/theme_controller.h"
#include "kiv/app/core/widgets/app_toast.h"
#include "support/manual_timer.h"
#include "support/test_data_folder.h"
#include "support/test_main.h"

using namespace kiv;
using namespace std::chrono_literals;

class WindowServiceTest : public QObject {
  Q_OBJECT

 private slots:
  // Qt Test calls this before each test function and each data row, so m_opened counts only what
  // the current row opened. The data folder comes first because the preferences file ends up in
  // it; the closing test reads ui_prefs.json back from there.
  void init() {
    m_folder = std::make_unique<TestDataFolder>();
    m_prefs = std::make_unique<UiPrefs>(UiPrefs::defaultLocator(), std::make_unique<ManualTimer>());
    m_opened.clear();
    WindowService::Dependencies dependencies;
    dependencies.prefs = m_prefs.get();
    // Returns true as a successful launch would, so a false result from the service comes from its
    // own checks.
    dependencies.openUrl = [this](const QUrl& url) {
      m_opened << url;
      return true;
    };
    // The service gets ownership of the timer; the raw pointer kept here lets a test advance it.
    dependencies.makeTimer = [this] {
      auto timer = std::make_unique<ManualTimer>();
      m_closeTimer = timer.get();
      return timer;
    };
    dependencies.tempRoot = m_temp.path();
    m_service = std::make_unique<WindowService>(dependencies);
  }
  // The service holds a raw pointer to the preferences, so it has to go before them.
  void cleanup() {
    m_service.reset();
    m_prefs.reset();
    m_folder.reset();
  }

  // The second column is both the expected return value and whether the opener may be reached. The
  // query row carries & and |, which a command shell would treat as its own.
  void opensOnlyWebAddressesAndPagesItWrote_data() {
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("opened");
    QTest::newRow("https") << "https://example.org/docs" << true;
    QTest::newRow("http") << "http://example.org" << true;
    QTest::newRow("query with &") << "https://example.org/q?a=1&b=2|3" << true;
    QTest::newRow("shell command") << "calc.exe" << false;
    QTest::newRow("javascript") << "javascript:alert(1)" << false;
    QTest::newRow("ftp") << "ftp://example.org/file" << false;
    QTest::newRow("mailto") << "mailto:someone@example.org" << false;
    QTest::newRow("file not ours") << "file:///etc/passwd" << false;
    QTest::newRow("empty") << "" << false;
  }
  void opensOnlyWebAddressesAndPagesItWrote() {
    QFETCH(QString, address);
    QFETCH(bool, opened);
    QCOMPARE(m_service->openUrl(address), opened);
    // A refused address must not get as far as the opener, so the count is checked as well as the
    // result.
    QCOMPARE(m_opened.size(), opened ? 1 : 0);
    if (opened)
      QCOMPARE(m_opened.first().toString(QUrl::FullyEncoded), QUrl(address).toString(QUrl::FullyEncoded));
  }

  // Writes two pages under the same title; they must land in different folders, or the second
  // would replace the first.
  void writesEachPageToAFolderOfItsOwn() {
    QVERIFY(m_service->openHtmlInBrowser("<p>é</p>", "plot: y = sin(x) [1]"));
    QVERIFY(m_service->openHtmlInBrowser("<p>2</p>", "plot: y = sin(x) [1]"));
    QCOMPARE(m_opened.size(), 2);
    const QString first = m_opened[0].toLocalFile();
    const QString second = m_opened[1].toLocalFile();
    // In this title each character other than a letter or digit becomes one underscore, and runs
    // are not shortened: ": " gives two and " = " gives three.
    QCOMPARE(QFileInfo(first).fileName(), QString("plot__y___sin_x___1_.html"));
    QVERIFY(QFileInfo(first).dir().dirName().startsWith("kiv_plot_"));
    QVERIFY(QFileInfo(first).dir() != QFileInfo(second).dir());
    QCOMPARE(QString::fromUtf8(readBytes(first)), QString("<p>é</p>"));
    // A file it wrote may be opened again; the same name elsewhere may not.
    QVERIFY(m_service->openUrl(QUrl::fromLocalFile(first).toString()));
    // This path lies directly in the service's own temporary root, so being under that root is not
    // enough to be opened.
    QVERIFY(!m_service->openUrl(QUrl::fromLocalFile(m_temp.filePath("plot.html")).toString()));
  }

  // Uses a root of its own, because m_temp is shared by the tests and folders left there by others
  // would change the removal counts.
  void exportFoldersArePrivateAndOldOnesAreRemoved() {
    QTemporaryDir temp;
    WindowService::Dependencies dependencies;
    dependencies.openUrl = [this](const QUrl& url) {
      m_opened << url;
      return true;
    };
    dependencies.tempRoot = temp.path();
    WindowService service(dependencies);
    QVERIFY(service.openHtmlInBrowser("<p>1</p>", "page"));
    const QFileInfo page(m_opened.first().toLocalFile());
    const QFile::Permissions folder = QFileInfo(page.absolutePath()).permissions();
    QVERIFY(folder.testFlag(QFileDevice::ExeOwner));
    QVERIFY(!folder.testFlag(QFileDevice::ReadGroup) && !folder.testFlag(QFileDevice::ReadOther));
    QVERIFY(!folder.testFlag(QFileDevice::ExeGroup) && !folder.testFlag(QFileDevice::ExeOther));

    // Ages the folders by passing a later "now" instead of changing file times. The expected 2 is
    // the folder of the page written above plus kiv_plot_old.
    QDir root(temp.path());
    QVERIFY(root.mkdir("kiv_plot_old"));
    QVERIFY(root.mkdir("unrelated"));
    // Seen from two days later, both kiv_plot_ folders are stale; the other folder stays.
    QCOMPARE(WindowService::removeStaleExportFoldersIn(temp.path(), QDateTime::currentDateTime().addDays(2)),
             2);
    QVERIFY(!root.exists("kiv_plot_old"));
    // QFileInfo caches what it has read; existence is first asked for here, after the removal, so
    // the answer is current.
    QVERIFY(!page.exists());
    QVERIFY(root.exists("unrelated"));
    // A folder from today stays.
    QVERIFY(root.mkdir("kiv_plot_new"));
    QCOMPARE(WindowService::removeStaleExportFoldersIn(temp.path(), QDateTime::currentDateTime()), 0);
    QVERIFY(root.exists("kiv_plot_new"));
  }

  void aPageFolderThatCannotBeMadeFailsCleanly() {
    // A folder root that cannot take new folders fails cleanly.
    WindowService::Dependencies dependencies;
    dependencies.openUrl = [this](const QUrl& url) {
      m_opened << url;
      return true;
    };
    // The parent folder "missing" is not created, so no page folder can be made below it. The call
    // must return false and leave the opener untouched.
    dependencies.tempRoot = m_temp.filePath("missing/deeper");
    WindowService service(dependencies);
    QVERIFY(!service.openHtmlInBrowser("<p>1</p>", "page"));
    QVERIFY(m_opened.isEmpty());
  }

  // The first two points show the limits: x is held between -100 and 8000, y between 0 and 6000.
  // So (-500, -50) becomes (-100, 0), while (40, 60) lies inside and is unchanged.
  void keepsASavedPositionReachable() {
    QCOMPARE(WindowService::clampedPosition(QPointF(-500, -50)), QPoint(-100, 0));
    QCOMPARE(WindowService::clampedPosition(QPointF(9000, 7000)), QPoint(8000, 6000));
    QCOMPARE(WindowService::clampedPosition(QPointF(40, 60)), QPoint(40, 60));
  }

  void aFirstStartGetsTheDefaultSize() {
    QWidget window;
    m_service->initialize(window);
    QVERIFY(m_service->isInitialized());
    QCOMPARE(window.size(), WindowService::kDefaultSize);
    QCOMPARE(window.minimumSize(), WindowService::kMinimumSize);
    QVERIFY(window.windowFlags().testFlag(Qt::FramelessWindowHint));
  }

  // The bounds must be stored before initialize reads them. The size 700 by 500 is kept, while the
  // position (-500, -50) is clamped to (-100, 0).
  void aLaterStartRestoresTheSavedBounds() {
    m_prefs->setWindowBounds(QRectF(-500, -50, 700, 500));
    QWidget window;
    m_service->initialize(window);
    QCOMPARE(window.size(), QSize(700, 500));
    QCOMPARE(window.pos(), QPoint(-100, 0));
  }

  void keepOnTopIsStoredAndAnnounced() {
    QWidget window;
    m_service->initialize(window);
    // The spy is attached after initialize, so the count of one belongs to the toggle alone.
    QSignalSpy onTop(m_service.get(), &WindowService::alwaysOnTopChanged);
    m_service->toggleAlwaysOnTop();
    QVERIFY(m_service->isAlwaysOnTop());
    QVERIFY(m_prefs->alwaysOnTop());
    QVERIFY(window.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QCOMPARE(onTop.count(), 1);
  }

  // The handler ignores the function it is given, so only the timer can end the wait. The first
  // close is refused, and the bounds are already on disk while the window is still open.
  void closingWaitsForTheHandlerAtMostThreeSeconds() {
    QWidget window;
    m_service->initialize(window);
    bool handlerRan = false;
    m_service->setBeforeCloseHandler([&](std::function<void()>) { handlerRan = true; });  // never finishes
    QVERIFY(!window.close());
    QVERIFY(handlerRan);
    QVERIFY(window.isVisible());
    QVERIFY(readBytes(m_folder->dataFile("ui_prefs.json")).contains("windowBounds"));
    // Checks both sides of the limit: still open at 2999 ms, closed once 1 ms more makes 3000.
    // Events are processed afterwards so that a close queued on the event loop can run.
    m_closeTimer->advance(2999ms);
    QVERIFY(window.isVisible());
    m_closeTimer->advance(1ms);
    QCoreApplication::processEvents();
    QVERIFY(!window.isVisible());
  }

  // The handler calls done before it returns, and the timer is not advanced, so the window must
  // close without the wait.
  void aHandlerThatFinishesLetsTheWindowCloseAtOnce() {
    QWidget window;
    m_service->initialize(window);
    m_service->setBeforeCloseHandler([](std::function<void()> done) { done(); });
    m_service->close();
    QCoreApplication::processEvents();
    QVERIFY(!window.isVisible());
  }

  // The service has a handler but was not given this window through initialize, so the close goes
  // through at once and the handler stays unused.
  void withoutAWindowNoCloseIsIntercepted() {
    bool handlerRan = false;
    m_service->setBeforeCloseHandler([&](std::function<void()> done) {
      handlerRan = true;
      done();
    });
    QWidget window;
    window.show();
    QVERIFY(window.close());
    QVERIFY(!handlerRan);
  }

  void copyingConfirmsWithAToast() {
    InMemoryPreferencesStore store;
    ThemeController controller(store);
    ThemeController::ScopedInstance scope(controller);
    QWidget window;
    window.resize(600, 400);
    QGuiApplication::clipboard()->setText("before");
    // Empty text copies nothing: the result is null, the clipboard keeps "before" and no toast
    // appears.
    QVERIFY(ClipboardService::copy(&window, "").isNull());
    QCOMPARE(QGuiApplication::clipboard()->text(), QString("before"));
    QVERIFY(window.findChildren<ToastWidget*>().isEmpty());

    auto plain = ClipboardService::copy(&window, "42 km");
    QCOMPARE(QGuiApplication::clipboard()->text(), QString("42 km"));
    QCOMPARE(plain->message(), QString("Copied to clipboard"));
    // A label is added to the message after a colon; the copied text itself is not part of it.
    auto labelled = ClipboardService::copy(&window, "1.5", "Result");
    QCOMPARE(labelled->message(), QString("Copied to clipboard: Result"));
    QCOMPARE(labelled->duration(), AppToast::kDefaultDuration);
  }

 private:
  // Members are destroyed in reverse order, so the service goes before the preferences and those
  // before the folder, as in cleanup.
  std::unique_ptr<TestDataFolder> m_folder;
  std::unique_ptr<UiPrefs> m_prefs;
  std::unique_ptr<WindowService> m_service;
  QTemporaryDir m_temp;
  QList<QUrl> m_opened;
  // Not owned: it points at the timer last handed to a service and is valid only while that timer
  // lives.
  ManualTimer* m_closeTimer = nullptr;
};

KIV_TEST_MAIN(WindowServiceTest)
#include "window_service_test.moc"
