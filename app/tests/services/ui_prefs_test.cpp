/*
 * Tests the settings store against real files and a hand-driven timer. A test writes the JSON file
 * if it needs one, calls open() to build a fresh store on it, changes values through the setters
 * and then either flushes or advances the timer to see what reaches the disk. open() replaces the
 * store and timer of the call before, so references taken earlier end there. Signals are counted
 * with QSignalSpy, which must be attached before the changes it is to count.
 */
#include <QSignalSpy>
#include <QTest>

#include "kiv/app/core/services/ui_prefs.h"
#include "support/manual_timer.h"
#include "support/test_data_folder.h"
#include "support/test_main.h"

using kiv::UiPrefs;
using namespace std::chrono_literals;

class UiPrefsTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    m_folder = std::make_unique<TestDataFolder>();
    m_file = m_folder->dataFile(QStringLiteral("ui_prefs.json"));
  }
  void cleanup() {
    // The store goes before the folder that holds its file. m_timer points nowhere valid after
    // this until the next open().
    m_prefs.reset();
    m_folder.reset();
  }

  void startsWithDefaultsWithoutAFile() {
    UiPrefs& prefs = open();
    QVERIFY(!prefs.windowBounds());
    QVERIFY(!prefs.windowMaximized());
    QVERIFY(!prefs.alwaysOnTop());
    QVERIFY(!prefs.splitRatio());
    QVERIFY(!prefs.tabStripCollapsed());
    QVERIFY(prefs.showLineNumbers());
    QVERIFY(!prefs.advancedStatusBar());
    QVERIFY(prefs.checkForUpdates());
    QVERIFY(!prefs.lastUpdateCheck());
    QVERIFY(prefs.recentFiles().isEmpty());
  }

  // A file cut short keeps what it held before the cut; one with nothing read whole is as empty.
  void aDamagedFileKeepsWhatCameBeforeTheDamage() {
    // The pair is complete before the cut, so false survives. In the second file the cut falls
    // inside the word, nothing can be kept and the default, true, returns.
    writeBytes(m_file, R"({"showLineNumbers": false,)");
    QVERIFY(!open().showLineNumbers());
    writeBytes(m_file, R"({"showLineNumbers": fal)");
    QVERIFY(open().showLineNumbers());
  }

  void readsValuesOfTheExpectedTypeOnly_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<bool>("showLineNumbers");
    QTest::addColumn<bool>("hasSplitRatio");
    QTest::newRow("typed values") << QByteArray(R"({"showLineNumbers":false,"splitRatio":0.7})") << false
                                  << true;
    QTest::newRow("whole number ratio") << QByteArray(R"({"splitRatio":1})") << true << true;
    QTest::newRow("wrong types give defaults")
        << QByteArray(R"({"showLineNumbers":"no","splitRatio":"0.7"})") << true << false;
  }
  void readsValuesOfTheExpectedTypeOnly() {
    QFETCH(QByteArray, file);
    QFETCH(bool, showLineNumbers);
    QFETCH(bool, hasSplitRatio);
    writeBytes(m_file, file);
    UiPrefs& prefs = open();
    QCOMPARE(prefs.showLineNumbers(), showLineNumbers);
    QCOMPARE(prefs.splitRatio().has_value(), hasSplitRatio);
  }

  void acceptsOnlyUsableWindowBounds_data() {
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<bool>("accepted");
    // The list holds x, y, width and height. The smallest size accepted is 200 by 150, both limits
    // included.
    QTest::newRow("usable") << QByteArray("[10,20,800,600]") << true;
    QTest::newRow("smallest usable") << QByteArray("[0,0,200,150]") << true;
    QTest::newRow("too narrow") << QByteArray("[10,20,150,600]") << false;
    // Just under 150: a check on rounded values would let this through.
    QTest::newRow("too low") << QByteArray("[10,20,800,149.5]") << false;
    QTest::newRow("five numbers") << QByteArray("[10,20,800,600,1]") << false;
    QTest::newRow("a text among four") << QByteArray(R"([10,"20",800,600])") << false;
    QTest::newRow("not a list") << QByteArray("800") << false;
  }
  void acceptsOnlyUsableWindowBounds() {
    QFETCH(QByteArray, stored);
    QFETCH(bool, accepted);
    writeBytes(m_file, R"({"windowBounds":)" + stored + "}");
    QCOMPARE(open().windowBounds().has_value(), accepted);
  }

  void writesCompactJsonInTheOrderKeysWereSet() {
    UiPrefs& prefs = open();
    prefs.setShowLineNumbers(false);
    prefs.setWindowBounds(QRectF(10, 20, 800, 600.5));
    prefs.setSplitRatio(0.6);
    prefs.addRecentFile(QStringLiteral("/docs/a.kiv"));
    prefs.setLastUpdateCheck(QDateTime(QDate(2026, 3, 1), QTime(9, 5, 7, 250)));
    prefs.flush();
    // Keys stand in the order they were set, which a QJsonObject would not keep, since it sorts
    // them. Whole coordinates still carry a fraction, 10.0, and the time has milliseconds and no
    // zone.
    QCOMPARE(readBytes(m_file),
             QByteArray(R"({"showLineNumbers":false,"windowBounds":[10.0,20.0,800.0,600.5],)"
                        R"("splitRatio":0.6,"recentFiles":["/docs/a.kiv"],)"
                        R"("lastUpdateCheck":"2026-03-01T09:05:07.250"})"));
    QVERIFY(!m_timer->isActive());
  }

  void removesAKeySetToNothing() {
    UiPrefs& prefs = open();
    prefs.setSplitRatio(0.5);
    prefs.setSplitRatio(std::nullopt);
    prefs.flush();
    // The key disappears instead of being stored as null, and the empty object is still written.
    QCOMPARE(readBytes(m_file), QByteArray("{}"));
  }

  void readsBackWhatWasWritten() {
    UiPrefs& first = open();
    first.setWindowMaximized(true);
    first.setWindowBounds(QRectF(5, 6, 700, 500));
    first.setLastUpdateCheck(QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5)));
    first.flush();
    // Destroys the store behind first, so the values below can come from the file alone; first
    // must not be used from here on.
    UiPrefs& second = open();
    QVERIFY(second.windowMaximized());
    QCOMPARE(second.windowBounds(), std::optional<QRectF>(QRectF(5, 6, 700, 500)));
    QCOMPARE(second.lastUpdateCheck(),
             std::optional<QDateTime>(QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5))));
  }

  void readsAnUpdateCheckThatIsNoDateAsNothing() {
    writeBytes(m_file, R"({"lastUpdateCheck":"last tuesday"})");
    QVERIFY(!open().lastUpdateCheck());
  }

  void notifiesOnlyForTheSwitchesViewsShow() {
    UiPrefs& prefs = open();
    QSignalSpy changed(&prefs, &UiPrefs::changed);
    prefs.setWindowBounds(QRectF(0, 0, 900, 700));
    prefs.setWindowMaximized(true);
    prefs.setAlwaysOnTop(true);
    prefs.setSplitRatio(0.4);
    prefs.setTabStripCollapsed(true);
    prefs.setLastUpdateCheck(QDateTime::currentDateTime());
    // These six are stored without a signal; the three switches below and the recent file give one
    // each, which makes four.
    QCOMPARE(changed.count(), 0);
    prefs.setShowLineNumbers(false);
    prefs.setAdvancedStatusBar(true);
    prefs.setCheckForUpdates(false);
    prefs.addRecentFile(QStringLiteral("/a.kiv"));
    QCOMPARE(changed.count(), 4);
  }

  void settingTheSameValueNeitherNotifiesNorWrites() {
    writeBytes(m_file, R"({"showLineNumbers":false})");
    UiPrefs& prefs = open();
    QSignalSpy changed(&prefs, &UiPrefs::changed);
    prefs.setShowLineNumbers(false);
    prefs.setSplitRatio(std::nullopt);
    QCOMPARE(changed.count(), 0);
    QVERIFY(!m_timer->isActive());
  }

  void burstsOfChangesLeadToOneWriteAfterTheLast() {
    UiPrefs& prefs = open();
    const double ratios[] = {0.3, 0.4, 0.5, 0.6, 0.7};
    for (double ratio : ratios) {
      // Waits between changes but not before the first, so the last change falls at 4 times 75, or
      // 300 ms.
      if (ratio != ratios[0]) m_timer->advance(75ms);
      prefs.setSplitRatio(ratio);
    }
    // Each change restarts the delay. A deadline fixed by the first change would stand at
    // kSaveDelay, 300 ms earlier.
    QCOMPARE(m_timer->deadline(), 300ms + UiPrefs::kSaveDelay);
    // Time now reaches 699 ms and the next step 700, so the delay is pinned at 400 ms.
    m_timer->advance(399ms);
    QVERIFY(!QFileInfo::exists(m_file));
    m_timer->advance(1ms);
    QCOMPARE(m_timer->firedCount(), 1);
    QCOMPARE(readBytes(m_file), QByteArray(R"({"splitRatio":0.7})"));
  }

  void movesARecentFileToTheFrontIgnoringCase() {
    UiPrefs& prefs = open();
    prefs.addRecentFile(QStringLiteral("/docs/Budget.kiv"));
    prefs.addRecentFile(QStringLiteral("/docs/other.kiv"));
    // Matches the first entry without regard to case; the newest spelling replaces the old one.
    prefs.addRecentFile(QStringLiteral("/DOCS/budget.KIV"));
    QCOMPARE(prefs.recentFiles(), (QStringList{"/DOCS/budget.KIV", "/docs/other.kiv"}));
  }

  void keepsTheTenNewestRecentFiles() {
    UiPrefs& prefs = open();
    for (int i = 1; i <= 11; ++i) prefs.addRecentFile(QStringLiteral("/f%1.kiv").arg(i));
    const QStringList recent = prefs.recentFiles();
    QCOMPARE(recent.size(), 10);
    QCOMPARE(recent.first(), QStringLiteral("/f11.kiv"));
    QCOMPARE(recent.last(), QStringLiteral("/f2.kiv"));
  }

  void removingARecentFileNeedsTheExactPathButStillWrites() {
    UiPrefs& prefs = open();
    prefs.addRecentFile(QStringLiteral("/docs/Budget.kiv"));
    // Saves and stops the timer, so an active timer further down can come only from the removal.
    prefs.flush();
    QSignalSpy changed(&prefs, &UiPrefs::changed);
    // Differs from the entry in one capital. Adding would treat both as the same file, removing
    // does not, and yet signal and save follow.
    prefs.removeRecentFile(QStringLiteral("/docs/budget.kiv"));
    QCOMPARE(prefs.recentFiles(), QStringList{"/docs/Budget.kiv"});
    QCOMPARE(changed.count(), 1);
    QVERIFY(m_timer->isActive());
    prefs.removeRecentFile(QStringLiteral("/docs/Budget.kiv"));
    QVERIFY(prefs.recentFiles().isEmpty());
  }

  void turnsRecentEntriesThatAreNoTextIntoText() {
    writeBytes(m_file, R"({"recentFiles":["/a.kiv",7,true]})");
    QCOMPARE(open().recentFiles(), (QStringList{"/a.kiv", "7", "true"}));
  }

  void keepsValuesWhenTheFileCannotBeWritten() {
    // Built without open(), because the path must be one where Linux allows no file to be made.
    // m_timer is not set here and must not be used in this test.
    m_prefs = std::make_unique<UiPrefs>(
        [] { return std::optional<QString>(QStringLiteral("/proc/kiv/ui_prefs.json")); },
        std::make_unique<ManualTimer>());
    m_prefs->setShowLineNumbers(false);
    m_prefs->flush();
    QVERIFY(!m_prefs->showLineNumbers());
  }

  // A failed write is said (the window shows it) and tried again until it succeeds.
  void aFailedWriteIsKeptAndRetried() {
    UiPrefs& prefs = open();
    QVERIFY(prefs.showLineNumbers());  // read while the file is sound: later only the writes fail
    QDir().mkpath(m_file);             // a folder where the file goes: every write fails
    QSignalSpy told(&prefs, &UiPrefs::writeProblemChanged);
    prefs.setShowLineNumbers(false);
    prefs.flush();
    QVERIFY(prefs.writeProblem());
    // The signal marks a change of state: one when the trouble starts, none for a repeated
    // failure, a second when a write succeeds.
    QCOMPARE(told.count(), 1);
    QVERIFY(m_timer->isActive());
    m_timer->advance(UiPrefs::kRetryDelay);  // still failing: still said, once
    QVERIFY(prefs.writeProblem());
    QCOMPARE(told.count(), 1);
    QVERIFY(QDir(m_file).removeRecursively());
    m_timer->advance(UiPrefs::kRetryDelay);
    QVERIFY(!prefs.writeProblem());
    QCOMPARE(told.count(), 2);
    QVERIFY(readBytes(m_file).contains("\"showLineNumbers\":false"));
  }

 private:
  // A fresh store on the test's file, as at a new start.
  UiPrefs& open() {
    auto timer = std::make_unique<ManualTimer>();
    // Taken before the move, since the store owns the timer afterwards. The pointer stays good
    // until the store is replaced or reset.
    m_timer = timer.get();
    const QString file = m_file;
    m_prefs = std::make_unique<UiPrefs>([file] { return std::optional<QString>(file); }, std::move(timer));
    return *m_prefs;
  }

  std::unique_ptr<TestDataFolder> m_folder;
  std::unique_ptr<UiPrefs> m_prefs;
  ManualTimer* m_timer = nullptr;
  QString m_file;
};

KIV_TEST_GUILESS_MAIN(UiPrefsTest)
#include "ui_prefs_test.moc"
