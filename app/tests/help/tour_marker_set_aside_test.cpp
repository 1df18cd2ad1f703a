/*
 * Puts marker files of different content into a test data folder, asks the service whether the
 * tour is due, and then looks at the folder and at the pending notice. Asking is more than a
 * query: shouldShowTour is the call after which an unreadable marker has moved and a notice waits.
 * takePendingNotice hands that notice out and clears it.
 */
#include <sys/stat.h>
#include <QDir>
#include <QTest>

#include "kiv/app/core/services/small_file.h"
#include "kiv/app/features/help/onboarding.h"
#include "support/test_data_folder.h"
#include "support/test_main.h"
#include "test_support/unprivileged.h"

using namespace kiv;

// The welcome tour's marker is a data file like the others: one that cannot be read is moved
// aside, never written over, and the user is told once; one that reads but names no current
// version only makes the tour due.
class TourMarkerSetAsideTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<TestDataFolder> m_data;

  QString markerPath() const { return m_data->dataFile(OnboardingService::markerName()); }
  // Gives bare file names, which have to go through dataFile before they can be read.
  QStringList setAsideCopies() const {
    return QDir(m_data->dataFolder())
        .entryList({OnboardingService::markerName() + QStringLiteral(".unreadable-*")}, QDir::Files);
  }

 private slots:
  void init() {
    m_data = std::make_unique<TestDataFolder>();
    // The tests write the marker straight into the folder, so it has to exist beforehand.
    QDir().mkpath(m_data->dataFolder());
    // The notice is kept by the service and not in the folder, so one left by an earlier test
    // would otherwise show up here.
    OnboardingService::takePendingNotice();
  }
  void cleanup() { m_data.reset(); }

  void markerThatCannotBeReadIsMovedAsideAndToldOnce_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("broken") << QByteArray("{tour");
    QTest::newRow("not an object") << QByteArray("[1]");
    QTest::newRow("not UTF-8") << QByteArray("{\"tourVersion\":\"\xff\"}");
    // The JSON is well formed, and the padding alone is as long as the limit, so size is the only
    // thing that can make this marker unreadable.
    QTest::newRow("too large") << (QByteArray("{\"tourVersion\":1,\"pad\":\"") +
                                   QByteArray(kMaxSmallFileBytes, 'x') + QByteArray("\"}"));
  }
  void markerThatCannotBeReadIsMovedAsideAndToldOnce() {
    QFETCH(QByteArray, content);
    writeBytes(markerPath(), content);
    QVERIFY(OnboardingService::shouldShowTour());
    QVERIFY(!QFile::exists(markerPath()));
    const QStringList copies = setAsideCopies();
    QCOMPARE(copies.size(), 1);
    QCOMPARE(readBytes(m_data->dataFile(copies.first())), content);

    const std::optional<QString> notice = OnboardingService::takePendingNotice();
    QVERIFY(notice.has_value());
    QVERIFY2(notice->contains(copies.first()), qPrintable(*notice));
    QCOMPARE(OnboardingService::takePendingNotice(), std::nullopt);

    // Writes a new marker under the name that is now free. The earlier copy must stay as it is,
    // with no second copy and no new notice.
    OnboardingService::markTourSeen();
    QVERIFY(!OnboardingService::shouldShowTour());
    QCOMPARE(setAsideCopies(), copies);
    QCOMPARE(OnboardingService::takePendingNotice(), std::nullopt);
  }

  void markerThatReadsStaysInPlace_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("due");
    QTest::newRow("current") << QByteArray(R"({"tourVersion":1,"seenAt":"x"})") << false;
    // 1.0 has the value 1 and counts as current, while the text "1" below is not a number and
    // leaves the tour due.
    QTest::newRow("whole number as a fraction") << QByteArray(R"({"tourVersion":1.0})") << false;
    QTest::newRow("older") << QByteArray(R"({"tourVersion":0})") << true;
    QTest::newRow("version as text") << QByteArray(R"({"tourVersion":"1"})") << true;
    QTest::newRow("no version") << QByteArray(R"({})") << true;
  }
  void markerThatReadsStaysInPlace() {
    QFETCH(QByteArray, content);
    QFETCH(bool, due);
    writeBytes(markerPath(), content);
    QCOMPARE(OnboardingService::shouldShowTour(), due);
    QCOMPARE(readBytes(markerPath()), content);
    QVERIFY(setAsideCopies().isEmpty());
    QCOMPARE(OnboardingService::takePendingNotice(), std::nullopt);
  }

  // A data folder that cannot be opened hides the marker along with the sheets: no first start.
  void aDataFolderThatCannotBeOpenedShowsNoTour() {
    writeBytes(markerPath(), R"({"tourVersion": 1})");
    const QString folder = m_data->dataFolder();
    // Root is not held back by folder permissions, so the check has to run without privileges. It
    // reports by text, where an empty string means success.
    const std::string failed = test::run_unprivileged({QFile::encodeName(m_data->root()).toStdString()}, [&] {
      ::chmod(QFile::encodeName(folder).constData(), 0);
      // The answer is kept in a variable so that the folder's permissions are restored before the
      // function returns; otherwise the folder would stay closed to the cleanup.
      const bool due = OnboardingService::shouldShowTour();
      ::chmod(QFile::encodeName(folder).constData(), 0700);
      return due ? std::string("the tour is due, as on a first start") : std::string();
    });
    QCOMPARE(QString::fromStdString(failed), QString());
  }
};

KIV_TEST_GUILESS_MAIN(TourMarkerSetAsideTest)
#include "tour_marker_set_aside_test.moc"
