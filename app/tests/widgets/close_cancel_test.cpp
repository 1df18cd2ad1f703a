#include <QTest>

#include "kiv/app/core/services/ui_prefs.h"
#include "kiv/app/core/services/window_service.h"
#include "support/manual_timer.h"
#include "support/test_data_folder.h"
#include "support/test_main.h"

using namespace kiv;
using namespace std::chrono_literals;

// A before-close handler may keep the window open (the user still has to decide about unsaved
// edits); the next close asks the handler again.
class CloseCancelTest : public QObject {
  Q_OBJECT

 private slots:
  void aCancelledCloseKeepsTheWindowAndAsksAgain() {
    TestDataFolder folder;
    UiPrefs prefs(UiPrefs::defaultLocator(), std::make_unique<ManualTimer>());
    ManualTimer* closeTimer = nullptr;
    WindowService::Dependencies dependencies;
    dependencies.prefs = &prefs;
    dependencies.makeTimer = [&closeTimer] {
      auto timer = std::make_unique<ManualTimer>();
      closeTimer = timer.get();
      return timer;
    };
    WindowService service(dependencies);
    QWidget window;
    window.show();
    service.initialize(window);
    int asked = 0;
    bool decided = false;
    service.setBeforeCloseHandler([&](std::function<void()> done) {
      ++asked;
      if (decided) return done();
      service.cancelClose();
    });

    service.close();
    QCoreApplication::processEvents();
    QCOMPARE(asked, 1);
    QVERIFY(window.isVisible());
    // The wait for a hanging handler no longer runs: the window stays however long it takes.
    closeTimer->advance(WindowService::kCloseWait);
    QCoreApplication::processEvents();
    QVERIFY(window.isVisible());

    decided = true;
    service.close();
    QCoreApplication::processEvents();
    QCOMPARE(asked, 2);
    QVERIFY(!window.isVisible());
  }
};

KIV_TEST_MAIN(CloseCancelTest)
#include "close_cancel_test.moc"
