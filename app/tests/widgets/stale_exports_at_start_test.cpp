/*
 * Makes three folders in a temporary directory of its own, sets two of them back by two days, runs
 * the window service's set-up and looks at which folders are left. The service is pointed at that
 * directory through its dependencies.
 */
#include <sys/time.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "kiv/app/core/services/ui_prefs.h"
#include "kiv/app/core/services/window_service.h"
#include "support/manual_timer.h"
#include "support/test_data_folder.h"
#include "support/test_main.h"

using namespace kiv;

// The window's set-up clears the old plot export folders without holding up the window: the folders
// go on a worker, and the window is set up at once.
class StaleExportsAtStartTest : public QObject {
  Q_OBJECT

 private slots:
  void theSetUpClearsOldExportFoldersOnAWorker() {
    TestDataFolder data;
    UiPrefs prefs(UiPrefs::defaultLocator(), std::make_unique<ManualTimer>());
    QTemporaryDir temp;
    QDir root(temp.path());
    QVERIFY(root.mkdir("kiv_plot_old"));
    QVERIFY(root.mkdir("kiv_plot_today"));
    QVERIFY(root.mkdir("other_old"));
    // With a file inside, the folder cannot go by a plain rmdir.
    QVERIFY(QFile(root.filePath("kiv_plot_old/page.html")).open(QIODevice::WriteOnly));
    // Ageing comes after the file is made, because adding a file renews the folder's modification
    // time.
    ageByTwoDays(root.filePath("kiv_plot_old"));
    ageByTwoDays(root.filePath("other_old"));

    WindowService::Dependencies dependencies;
    dependencies.prefs = &prefs;
    dependencies.openUrl = [](const QUrl&) { return true; };
    dependencies.tempRoot = temp.path();
    WindowService service(dependencies);
    QWidget window;
    service.initialize(window);
    QVERIFY(service.isInitialized());
    QVERIFY(window.isVisible());

    // The worker may still be busy, so this polls until the folder is gone. The checks for the
    // survivors come after it.
    QTRY_VERIFY(!root.exists("kiv_plot_old"));
    QVERIFY(root.exists("kiv_plot_today"));
    QVERIFY(root.exists("other_old"));
  }

 private:
  static void ageByTwoDays(const QString& path) {
    const timeval now = [] {
      timeval t{};
      ::gettimeofday(&t, nullptr);
      return t;
    }();
    // utimes takes the access time first and the modification time second; both are moved.
    timeval times[2] = {now, now};
    times[0].tv_sec -= 2 * 24 * 60 * 60;
    times[1].tv_sec -= 2 * 24 * 60 * 60;
    QCOMPARE(::utimes(QFile::encodeName(path).constData(), times), 0);
  }
};

KIV_TEST_MAIN(StaleExportsAtStartTest)
#include "stale_exports_at_start_test.moc"
