#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QFuture>
#include <QTest>

#include "kiv/app/core/settings/settings_controller.h"
#include "support/built_engine.h"
#include "support/settings_rig.h"
#include "support/test_main.h"
#include "support/test_patience.h"

using namespace kiv;

namespace {

// A port of this machine that takes connections (the system completes them) and never answers.
class SilentPort {
 public:
  SilentPort() {
    m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (m_fd < 0 || ::bind(m_fd, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        ::listen(m_fd, 16) != 0 || ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&address), &length) != 0)
      return;
    m_port = ntohs(address.sin_port);
  }
  ~SilentPort() {
    if (m_fd >= 0) ::close(m_fd);
  }
  int port() const { return m_port; }

 private:
  int m_fd = -1;
  int m_port = 0;
};

}  // namespace

// A manual rate refresh against the engine library built in this tree, whose rate service is a
// local port that takes the connection and never answers.
class RateRefreshRealEngineTest : public QObject {
  Q_OBJECT

  SilentPort m_silent;

 private slots:
  void initTestCase() {
    QVERIFY(m_silent.port() > 0);
    qputenv("KIV_RATES_ADDRESS",
            QStringLiteral("https://127.0.0.1:%1/usd.json").arg(m_silent.port()).toUtf8());
    QVERIFY(test::startBuiltEngine());
  }

  // The window never waits on the network: the engine answers the refresh at once, while its fetch
  // still waits for the silent server, and the status it then reports is the one the fetch has not
  // changed.
  void aRefreshOfASilentServerNeverHoldsTheWindow() {
    test::SettingsRig rig;
    SettingsController controller(rig.files, rig.theme, SettingsEngine::library());
    QFuture<bool> refreshed = controller.forceRefreshFxRates();
    QVERIFY(controller.isRefreshingFx());
    QTRY_VERIFY_WITH_TIMEOUT(refreshed.isFinished(), kiv::test::patienceMs());
    QVERIFY(refreshed.result());
    QTRY_VERIFY(!controller.isRefreshingFx());
    const QString message = controller.fxStatusMessage().value_or(QString());
    QVERIFY2(
        message.startsWith(QStringLiteral("Rates updated: ")) && !message.contains(QStringLiteral("Live")),
        qPrintable(message));
  }
};

KIV_TEST_MAIN(RateRefreshRealEngineTest)
#include "rate_refresh_real_engine_test.moc"
