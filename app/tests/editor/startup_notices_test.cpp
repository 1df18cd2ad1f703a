#include <QAbstractButton>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "kiv/app/app/editor_screen.h"
#include "kiv/app/core/document/scratchpad_storage.h"
#include "kiv/app/core/services/app_paths.h"
#include "kiv/app/core/services/data_file_notices.h"
#include "kiv/app/core/widgets/app_button.h"
#include "kiv/app/core/widgets/toast_queue.h"
#include "kiv/app/features/editor/views/notice_banner.h"
#include "kiv/app/features/help/onboarding.h"
#include "support/scripted_editor.h"
#include "support/test_main.h"

using namespace kiv;

namespace {

QList<ToastWidget*> shownToasts(QWidget& screen) {
  QList<ToastWidget*> shown;
  for (ToastWidget* toast : screen.window()->findChildren<ToastWidget*>())
    if (toast->isVisible() && !toast->isDismissed()) shown << toast;
  return shown;
}

}  // namespace

// Several data files found damaged at start: every notice can be read, none lies over another, and
// the one that leads back to the user's sheets stays until it is used or dismissed.
class StartupNoticesTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    m_editor = std::make_unique<ScriptedEditor>();
    m_editor->screen->resize(1000, 600);
    DataFileNotices::take();
  }
  void cleanup() { m_editor.reset(); }

  void startupNoticesNeverCoverEachOther() {
    // A damaged workspace without a backup: its copy is kept and offered.
    const std::optional<QString> file = AppPaths::dataFile(QStringLiteral("scratchpads.json"));
    QVERIFY(file);
    writeBytes(*file, R"({"version": 1, "pages": [{"id": "a", "title": "Budget", "content": "rent = 1200")");
    ScratchpadStorage::instance().preload();
    QVERIFY(ScratchpadStorage::instance().setAsideCopy());
    DataFileNotices::add(QStringLiteral("Your settings file could not be read. It was moved to x"));
    DataFileNotices::add(QStringLiteral("Your language file could not be read. It was moved to y"));

    EditorScreen& screen = *m_editor->screen;
    screen.show();
    QVERIFY(QTest::qWaitForWindowExposed(&screen));
    NoticeBanner& banner = screen.noticeBanner();
    QTRY_VERIFY(banner.isVisible());
    QVERIFY(banner.text().startsWith(QStringLiteral("Your sheets file was damaged")));
    QVERIFY(banner.actionButton());
    QCOMPARE(banner.actionButton()->options().label, QStringLiteral("Open copy"));

    // One toast at a time, each in turn.
    QStringList seen;
    for (int i = 0; i < 2; ++i) {
      QTRY_COMPARE(shownToasts(screen).size(), 1);
      ToastWidget* toast = shownToasts(screen).first();
      QVERIFY(toast->isError());
      seen << toast->message();
      toast->dismiss();
    }
    QCOMPARE(seen, (QStringList{QStringLiteral("Your settings file could not be read. It was moved to x"),
                                QStringLiteral("Your language file could not be read. It was moved to y")}));
    QTest::qWait(50);
    QVERIFY(shownToasts(screen).isEmpty());

    // The banner outlasts the toasts; its action opens the kept sheets and then it goes.
    QVERIFY(banner.isVisible());
    const qsizetype pages = m_editor->controller().pages().size();
    banner.actionButton()->click();
    QVERIFY(!banner.isVisible());
    QVERIFY(m_editor->controller().pages().size() > pages);
  }

  void theBannerCanBeDismissed() {
    EditorScreen& screen = *m_editor->screen;
    bool opened = false;
    screen.noticeBanner().showNotice(QStringLiteral("kept"), QStringLiteral("Open copy"),
                                     [&opened] { opened = true; });
    screen.show();
    QVERIFY(QTest::qWaitForWindowExposed(&screen));
    QVERIFY(screen.noticeBanner().isVisible());
    screen.noticeBanner().dismissButton()->click();
    QVERIFY(!screen.noticeBanner().isVisible());
    QVERIFY(!opened);
  }

  // A damaged tour marker is told of by a toast while the welcome tour opens: the toast stays
  // readable over the tour, and neither it nor its shadow lies over a button of the tour, as it
  // opens, at every step and when the window changes size.
  void aNoticeOverTheWelcomeTourLeavesItsButtonsFree() {
    const std::optional<QString> marker = AppPaths::dataFile(OnboardingService::markerName());
    QVERIFY(marker);
    writeBytes(*marker, "{");
    EditorScreen& screen = *m_editor->screen;
    screen.showWelcomeTourWhenDue();
    screen.show();
    QVERIFY(QTest::qWaitForWindowExposed(&screen));
    WelcomeTourDialog* tour = nullptr;
    QTRY_VERIFY((tour = screen.findChild<WelcomeTourDialog*>()) != nullptr);
    QTRY_COMPARE(shownToasts(screen).size(), 1);
    QPointer<ToastWidget> toast = shownToasts(screen).first();
    QVERIFY(toast->message().contains(QStringLiteral("welcome tour")));

    const auto buttonsFree = [&](const char* when) {
      QTest::qWait(ToastWidget::kAnimationMs + 50);
      QVERIFY2(toast && toast->isVisible(), when);
      QWidget* host = toast->parentWidget();
      // Over the tour, so that it can be read.
      QVERIFY2(host->children().indexOf(toast) > host->children().indexOf(tour->parentWidget()), when);
      int buttons = 0;
      for (QAbstractButton* button : tour->findChildren<QAbstractButton*>()) {
        if (!button->isVisible()) continue;
        ++buttons;
        const QRect place(button->mapTo(host, QPoint(0, 0)), button->size());
        QVERIFY2(!toast->geometry().intersects(place),
                 qPrintable(QStringLiteral("%1: the notice lies over \"%2\"").arg(when, button->text())));
      }
      QVERIFY2(buttons > 0, when);
    };
    buttonsFree("as the tour opens");
    QCOMPARE(tour->nextButton()->text(), QStringLiteral("Show me"));
    tour->go(1);
    buttonsFree("at the next step");
    screen.resize(800, 560);
    buttonsFree("in a smaller window");
  }

 private:
  std::unique_ptr<ScriptedEditor> m_editor;
};

KIV_TEST_MAIN(StartupNoticesTest)
#include "startup_notices_test.moc"
