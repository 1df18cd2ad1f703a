/*
 * Tests the update check from the version comparison up to the message in the window. One group of
 * tests uses fakeDependencies, where fetch counts the request and returns m_answer; another
 * fetches over HTTPS from a local server that localServer() starts on first use. In both cases the
 * service reads a hand-set clock and notes a check in m_prefs, so a test runs check(), waits for
 * the result and then looks at the kind, the request count or the stored time. Services live
 * inside single tests, because init and cleanup replace the prefs they point to.
 */
#include <QFuture>
#include <QFutureWatcher>
#include <QTest>
#include <atomic>

#include "kiv/app/core/services/ui_prefs.h"
#include "kiv/app/features/updates/update_prompt.h"
#include "kiv/app/features/updates/update_service.h"
#include "support/manual_clock.h"
#include "support/manual_timer.h"
#include "support/test_data_folder.h"
#include "support/test_main.h"
#include "test_support/local_https_server.h"

using namespace kiv;
using Kind = UpdateCheckResult::Kind;

namespace {

// The paths of the version-file server.
std::vector<test::HttpsRoute> versionFileRoutes() {
  // Holds a version that would count as newer, so a client that waited out the 30 seconds would
  // end as newer and not as failed.
  test::HttpsRoute silent{"/silent", 200, R"({"version":"9.9.9"})"};
  silent.delay_seconds = 30;
  // /broken carries a valid, newer version, so nothing but its status can make it fail. The byte
  // FF in /not-utf8 occurs nowhere in valid UTF-8.
  return {
      {"/newer", 200, R"({"version":"1.4.0","notes":"faster"})"},
      {"/same", 200, R"({"version":"1.3.0"})"},
      {"/older", 200, R"({"version":"1.2.99"})"},
      {"/not-json", 200, "version 2"},
      {"/array", 200, R"(["1.4.0"])"},
      {"/number", 200, R"({"version":2})"},
      {"/not-utf8", 200, "{\"version\":\"2.0\xff\"}"},
      {"/broken", 500, R"({"version":"2.0.0"})"},
      silent,
  };
}

UpdateCheckResult awaitResult(QFuture<UpdateCheckResult> future) {
  QFutureWatcher<UpdateCheckResult> watcher;
  QEventLoop loop;
  QObject::connect(&watcher, &QFutureWatcher<UpdateCheckResult>::finished, &loop, &QEventLoop::quit);
  watcher.setFuture(future);
  // A finished future needs no loop. One that ends right after this check still wakes the loop,
  // since the watcher reports through the event queue of this thread, which runs in exec().
  if (!future.isFinished()) loop.exec();
  return future.result();
}

// Gives failed comparisons a readable text and lets the data tables name the expected kind. There
// is no default case, so a compiler can warn about an enumerator without a name.
QString kindName(Kind kind) {
  switch (kind) {
    case Kind::newer: return QStringLiteral("newer");
    case Kind::upToDate: return QStringLiteral("upToDate");
    case Kind::skipped: return QStringLiteral("skipped");
    case Kind::failed: return QStringLiteral("failed");
    case Kind::noAddress: return QStringLiteral("noAddress");
  }
  return {};
}

}  // namespace

class UpdateServiceTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    m_folder = std::make_unique<TestDataFolder>();
    m_prefs = std::make_unique<UiPrefs>(UiPrefs::defaultLocator(), std::make_unique<ManualTimer>());
    // m_clock is not set back here, so a test can rely only on the time that passes within it.
    m_requests = 0;
    m_answer = HttpsAnswer{200, R"({"version":"1.4.0"})", {}};
  }
  void cleanup() {
    m_prefs.reset();
    m_folder.reset();
  }

  void comparesVersionsWithOurs_data() {
    QTest::addColumn<QString>("version");
    QTest::addColumn<bool>("newer");
    QTest::newRow("1.3.1") << "1.3.1" << true;
    QTest::newRow("1.4") << "1.4" << true;
    QTest::newRow("2.0.0+7") << "2.0.0+7" << true;
    QTest::newRow("spaces") << " 1.3.2 " << true;
    // Parts compare as numbers: 10 is above 3, though as text "10" sorts before "3".
    QTest::newRow("1.10.0") << "1.10.0" << true;
    QTest::newRow("1.3.0") << "1.3.0" << false;
    QTest::newRow("1.3") << "1.3" << false;
    QTest::newRow("1.3.0.9") << "1.3.0.9" << false;
    QTest::newRow("1.2.99") << "1.2.99" << false;
    QTest::newRow("1.3.0-beta") << "1.3.0-beta" << false;
    QTest::newRow("1.3.0+9") << "1.3.0+9" << false;
    // Not read as 2.0.0: with the v in front the text is no version, and that gives false.
    QTest::newRow("leading v") << "v2.0.0" << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("0.9") << "0.9" << false;
  }
  void comparesVersionsWithOurs() {
    QFETCH(QString, version);
    QFETCH(bool, newer);
    QCOMPARE(UpdateService::isNewer(version), newer);
  }

  void automaticChecksRunOnceADay() {
    UpdateService service(fakeDependencies());
    QCOMPARE(kindName(awaitResult(service.check(false)).kind), QStringLiteral("newer"));
    QCOMPARE(m_requests.load(), 1);
    QCOMPARE(m_prefs->lastUpdateCheck(), m_clock.now());

    m_clock.advanceSeconds(23 * 3600);
    QCOMPARE(kindName(awaitResult(service.check(false)).kind), QStringLiteral("skipped"));
    QCOMPARE(m_requests.load(), 1);

    // A manual check asks all the same and starts the day again.
    const UpdateCheckResult manual = awaitResult(service.check(true));
    QCOMPARE(kindName(manual.kind), QStringLiteral("newer"));
    QCOMPARE(manual.version, QStringLiteral("1.4.0"));
    QCOMPARE(m_requests.load(), 2);
    // 25 hours after the first check but 2 after the manual one. Skipping shows that the day runs
    // from the manual check.
    m_clock.advanceSeconds(2 * 3600);
    QCOMPARE(kindName(awaitResult(service.check(false)).kind), QStringLiteral("skipped"));
    QCOMPARE(m_requests.load(), 2);
    // Now exactly 24 hours after the manual check, and that is enough for the next.
    m_clock.advanceSeconds(22 * 3600);
    awaitResult(service.check(false));
    QCOMPARE(m_requests.load(), 3);
  }

  void automaticChecksCanBeSwitchedOff() {
    m_prefs->setCheckForUpdates(false);
    UpdateService service(fakeDependencies());
    QCOMPARE(kindName(awaitResult(service.check(false)).kind), QStringLiteral("skipped"));
    QCOMPARE(m_requests.load(), 0);
    QCOMPARE(kindName(awaitResult(service.check(true)).kind), QStringLiteral("newer"));
    QCOMPARE(m_requests.load(), 1);
  }

  void aFailedDownloadIsNotTheDaysCheck() {
    m_answer = HttpsAnswer{404, "missing", {}};
    UpdateService service(fakeDependencies());
    QCOMPARE(kindName(awaitResult(service.check(false)).kind), QStringLiteral("failed"));
    QVERIFY(!m_prefs->lastUpdateCheck());
    // No status at all stands for a request that got no answer. The existing service sees the
    // change because fetch reads m_answer at each call.
    m_answer = HttpsAnswer{std::nullopt, {}, QStringLiteral("no route")};
    QCOMPARE(kindName(awaitResult(service.check(false)).kind), QStringLiteral("failed"));
    QVERIFY(!m_prefs->lastUpdateCheck());
    QCOMPARE(m_requests.load(), 2);
    // A download that arrives counts even when its content is of no use.
    m_answer = HttpsAnswer{200, "not json", {}};
    QCOMPARE(kindName(awaitResult(service.check(false)).kind), QStringLiteral("failed"));
    QCOMPARE(m_prefs->lastUpdateCheck(), m_clock.now());
    QCOMPARE(kindName(awaitResult(service.check(false)).kind), QStringLiteral("skipped"));
    QCOMPARE(m_requests.load(), 3);
  }

  void aBuildWithoutAnAddressDoesNotCheck() {
    UpdateService::Dependencies dependencies = fakeDependencies();
    dependencies.address.clear();
    UpdateService service(dependencies);
    // Without an address the automatic check stays quiet, while the manual one says why nothing
    // happened.
    QCOMPARE(kindName(awaitResult(service.check(false)).kind), QStringLiteral("skipped"));
    QCOMPARE(kindName(awaitResult(service.check(true)).kind), QStringLiteral("noAddress"));
    QCOMPARE(m_requests.load(), 0);
  }

  void checksAgainstALocalServer_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("counted");
    QTest::newRow("newer") << "/newer"
                           << "newer" << true;
    QTest::newRow("same") << "/same"
                          << "upToDate" << true;
    QTest::newRow("older") << "/older"
                           << "upToDate" << true;
    QTest::newRow("not JSON") << "/not-json"
                              << "failed" << true;
    QTest::newRow("array") << "/array"
                           << "failed" << true;
    QTest::newRow("version not a text") << "/number"
                                        << "failed" << true;
    QTest::newRow("not UTF-8") << "/not-utf8"
                               << "failed" << true;
    // An error status leaves no check time, unlike the rows above, whose answers arrived with
    // status 200.
    QTest::newRow("status 500") << "/broken"
                                << "failed" << false;
    QTest::newRow("status 404") << "/nowhere"
                                << "failed" << false;
  }
  void checksAgainstALocalServer() {
    QFETCH(QString, path);
    QFETCH(QString, kind);
    QFETCH(bool, counted);
    test::HttpsTestServer& server = localServer();
    if (!server.running()) QSKIP("no local HTTPS server (python3 with ssl and openssl needed)");
    UpdateService service(realDependencies(server, path));
    const UpdateCheckResult result = awaitResult(service.check(true));
    QCOMPARE(kindName(result.kind), kind);
    if (kind == QLatin1String("newer")) QCOMPARE(result.version, QStringLiteral("1.4.0"));
    QCOMPARE(m_prefs->lastUpdateCheck().has_value(), counted);
  }

  void untrustedOrSilentServersFail() {
    test::HttpsTestServer& server = localServer();
    if (!server.running()) QSKIP("no local HTTPS server (python3 with ssl and openssl needed)");
    UpdateService::Dependencies untrusted = realDependencies(server, QStringLiteral("/newer"));
    // The same path gives newer in the table above; the certificate to trust is the one thing
    // changed. It does not vouch for the server's own, so the connection has to fail.
    untrusted.fetch = [ca = QString::fromStdString(server.other_certificate())](const QString& address) {
      HttpsLimits limits;
      limits.ca_file = ca.toStdString();
      return httpsGet(address, limits);
    };
    // The temporary service lives to the end of the whole expression, and awaitResult returns
    // before that.
    QCOMPARE(kindName(awaitResult(UpdateService(untrusted).check(true)).kind), QStringLiteral("failed"));

    UpdateService::Dependencies silent = realDependencies(server, QStringLiteral("/silent"));
    silent.fetch = [ca = QString::fromStdString(server.certificate())](const QString& address) {
      HttpsLimits limits;
      limits.ca_file = ca.toStdString();
      limits.total_timeout = std::chrono::milliseconds(400);
      return httpsGet(address, limits);
    };
    QElapsedTimer timer;
    timer.start();
    QCOMPARE(kindName(awaitResult(UpdateService(silent).check(true)).kind), QStringLiteral("failed"));
    // Loose enough for a slow machine, yet well under the 30 seconds of the route: the 400 ms
    // limit must have ended the wait.
    QVERIFY(timer.elapsed() < 10000);
    QVERIFY(!m_prefs->lastUpdateCheck());
  }

  void theWindowSaysWhatCameOfACheck_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("manual");
    QTest::addColumn<QString>("message");
    QTest::newRow("newer, automatic") << int(Kind::newer) << false << "Kiv 1.4.0 is available";
    QTest::newRow("newer, manual") << int(Kind::newer) << true << "Kiv 1.4.0 is available";
    QTest::newRow("current, automatic") << int(Kind::upToDate) << false << "";
    QTest::newRow("current, manual") << int(Kind::upToDate) << true << "Kiv 1.3.0 is up to date";
    QTest::newRow("failed, automatic") << int(Kind::failed) << false << "";
    QTest::newRow("failed, manual") << int(Kind::failed) << true << "Could not check for updates";
    QTest::newRow("no address, manual") << int(Kind::noAddress) << true << "This build has no update address";
    QTest::newRow("skipped") << int(Kind::skipped) << false << "";
  }
  void theWindowSaysWhatCameOfACheck() {
    QFETCH(int, kind);
    QFETCH(bool, manual);
    QFETCH(QString, message);
    // 1.4.0 is passed for each kind, so the up-to-date text with 1.3.0 has to take our own version
    // and not this one.
    const UpdateCheckResult result{static_cast<Kind>(kind), QStringLiteral("1.4.0")};
    QCOMPARE(UpdatePrompt::messageFor(result, manual).value_or(QString()), message);
  }

  void theWindowChecksAWhileAfterStart() {
    UpdateService service(fakeDependencies());
    QWidget host;
    auto* timer = new ManualTimer();
    UpdatePrompt::Dependencies dependencies;
    // The prompt gets a plain pointer; service is declared first and so outlives it.
    dependencies.service = &service;
    dependencies.downloadAddress = QStringLiteral("https://example.invalid/download");
    dependencies.openUrl = [](const QString&) { return true; };
    // Hands over ownership of the timer made above, so it may be called once only. The raw pointer
    // stays usable while its new owner lives.
    dependencies.makeTimer = [timer] { return std::unique_ptr<SingleShotTimer>(timer); };
    UpdatePrompt prompt(host, dependencies);
    prompt.scheduleAutomaticCheck();
    // The first check is due 15 seconds after scheduling: 14 must bring no request, one more
    // brings it.
    timer->advance(std::chrono::seconds(14));
    QCOMPARE(m_requests.load(), 0);
    timer->advance(std::chrono::seconds(1));
    QTRY_COMPARE(m_requests.load(), 1);
    QTRY_VERIFY(m_prefs->lastUpdateCheck().has_value());
  }

 private:
  // The service built from this points at m_prefs and, through fetch, at the test object, so it
  // must be gone before cleanup.
  UpdateService::Dependencies fakeDependencies() {
    UpdateService::Dependencies dependencies;
    dependencies.address = QStringLiteral("https://updates.invalid/version.json");
    dependencies.prefs = m_prefs.get();
    dependencies.clock = m_clock.clock();
    dependencies.fetch = [this](const QString&) {
      ++m_requests;
      return m_answer;
    };
    return dependencies;
  }

  UpdateService::Dependencies realDependencies(const test::HttpsTestServer& server, const QString& path) {
    UpdateService::Dependencies dependencies;
    dependencies.address = QString::fromStdString(server.address(path.toStdString()));
    dependencies.prefs = m_prefs.get();
    dependencies.clock = m_clock.clock();
    dependencies.fetch = [ca = QString::fromStdString(server.certificate())](const QString& address) {
      HttpsLimits limits;
      limits.ca_file = ca.toStdString();
      return httpsGet(address, limits);
    };
    return dependencies;
  }

  // Started by the first test that needs it and shared by the rest of this class's tests.
  test::HttpsTestServer& localServer() {
    // Neither init nor cleanup touches m_server. If the server could not start, the object stays
    // and later callers skip through running().
    if (!m_server) m_server = std::make_unique<test::HttpsTestServer>(versionFileRoutes());
    return *m_server;
  }

  std::unique_ptr<TestDataFolder> m_folder;
  std::unique_ptr<UiPrefs> m_prefs;
  std::unique_ptr<test::HttpsTestServer> m_server;
  ManualClock m_clock;
  // Atomic, so fetch may count from another thread. m_answer has no such guard, which is why tests
  // change it before a check or after awaitResult has returned.
  std::atomic<int> m_requests = 0;
  HttpsAnswer m_answer;
};

KIV_TEST_MAIN(UpdateServiceTest)
#include "update_service_test.moc"
