/*
 * Shows toasts in a real 800 by 600 window and checks their timing, place, look and stacking. The
 * show helper at the end gives each toast a timer that stands still until a test advances it, so a
 * toast's duration passes without waiting. Places in a stack settle through the event loop
 * instead, and those checks poll. Toasts are held in QPointers, because a toast deletes itself
 * once it has gone and the pointer then reads null.
 */
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include "kiv/app/core/theme/app_tokens.h"
#include "kiv/app/core/theme/app_typography.h"
#include "kiv/app/core/theme/theme_controller.h"
#include "kiv/app/core/widgets/app_toast.h"
#include "kiv/app/core/widgets/kit_icons.h"
#include "kiv/app/core/widgets/line_icons.h"
#include "support/manual_timer.h"
#include "support/test_main.h"
#include "support/test_patience.h"

using namespace kiv;
using namespace std::chrono_literals;

class AppToastTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    m_controller = std::make_unique<ThemeController>(m_store);
    m_scope = std::make_unique<ThemeController::ScopedInstance>(*m_controller);
    m_window = std::make_unique<QWidget>();
    m_window->resize(800, 600);
    m_window->show();
    // The last test's timer was handed over to its toast, so a pointer kept from there must not be
    // used again.
    m_timer = nullptr;
  }
  // The window goes first and takes its child toasts with it while the theme they draw with is
  // still current.
  void cleanup() {
    m_window.reset();
    m_scope.reset();
    m_controller.reset();
  }

  // With an action 5000 ms is the least: a request for 3000 is raised to 5000, one for 8000 stays.
  // Without an action a request is taken as it is, and 2000 is the default.
  void durationDependsOnTheAction_data() {
    QTest::addColumn<int>("requestedMs");  // -1: none
    QTest::addColumn<bool>("hasAction");
    QTest::addColumn<int>("expectedMs");
    QTest::newRow("plain message") << -1 << false << 2000;
    QTest::newRow("action, default") << -1 << true << 5000;
    QTest::newRow("action, short") << 3000 << true << 5000;
    QTest::newRow("action, long") << 8000 << true << 8000;
    QTest::newRow("plain, long") << 8000 << false << 8000;
  }
  void durationDependsOnTheAction() {
    QFETCH(int, requestedMs);
    QFETCH(bool, hasAction);
    QFETCH(int, expectedMs);
    std::optional<std::chrono::milliseconds> requested;
    // A row with -1 leaves the optional empty, which asks for the default duration.
    if (requestedMs >= 0) requested = std::chrono::milliseconds(requestedMs);
    QCOMPARE(AppToast::effectiveDuration(requested, hasAction).count(), expectedMs);
  }

  void sitsAtTheBottomRightCorner() {
    // Both margins are 32 px: 800 - 200 - 32 = 568 and 600 - 40 - 32 = 528.
    QCOMPARE(AppToast::placement(QSize(800, 600), QSize(200, 40)), QRect(568, 528, 200, 40));
  }

  void withoutAWindowNothingIsShown() { QVERIFY(AppToast::show(nullptr, "Saved").isNull()); }

  void staysForItsDurationThenSlidesOutAndGoes() {
    auto toast = show("Saved", {});
    QVERIFY(toast);
    QCOMPARE(toast->parentWidget(), m_window.get());
    QSignalSpy dismissed(toast.data(), &ToastWidget::dismissed);
    // One millisecond short of the 2000 a plain message gets, so the next step tests the exact
    // limit.
    m_timer->advance(1999ms);
    QCOMPARE(dismissed.count(), 0);
    m_timer->advance(1ms);  // the exit animation starts
    QCOMPARE(dismissed.count(), 0);
    // The same timer also drives the exit, and dismissed is sent at the end of the slide, not at
    // its start.
    m_timer->advance(ToastWidget::kAnimationMs * 1ms);
    QCOMPARE(dismissed.count(), 1);
    // Qt holds a deferred deletion back until the event loop handles it; no loop runs here, so the
    // test delivers it by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(toast.isNull());
  }

  void anActionRunsThenRemovesTheToastAtOnce() {
    int undone = 0;
    ToastOptions options;
    options.onAction = [&] { ++undone; };
    auto toast = show("Line deleted", std::move(options));
    QCOMPARE(toast->duration(), 5000ms);
    QCOMPARE(toast->actionText(), QString("Undo"));
    auto* action = toast->findChild<QPushButton*>("toastAction");
    QVERIFY(action);
    action->click();
    QCOMPARE(undone, 1);
    // No timer was advanced: an action skips the exit animation. The two calls that follow must do
    // nothing on a toast already dismissed, so the action has still run just once.
    QVERIFY(toast->isDismissed());
    toast->pressAction();
    toast->dismiss();
    QCOMPARE(undone, 1);
  }

  // A click on a toast without an action reaches what lies under it; one with an action keeps its
  // button pressable.
  void onlyAToastWithAnActionTakesClicks() {
    // This attribute also keeps mouse events from a widget's children, so a toast with a button
    // cannot have it set.
    QVERIFY(show("Saved", {})->testAttribute(Qt::WA_TransparentForMouseEvents));
    ToastOptions options;
    options.onAction = [] {};
    QVERIFY(!show("Line deleted", std::move(options))->testAttribute(Qt::WA_TransparentForMouseEvents));
  }

  void anActionLabelReplacesUndo() {
    ToastOptions options;
    options.onAction = [] {};
    options.actionLabel = "Reopen";
    QCOMPARE(show("Tab closed", std::move(options))->actionText(), QString("Reopen"));
  }

  // An error shows the error mark in red; other toasts a check in the theme's colour.
  void anErrorCarriesTheErrorIcon_data() {
    QTest::addColumn<bool>("isError");
    QTest::newRow("an error") << true;
    QTest::newRow("a confirmation") << false;
  }
  void anErrorCarriesTheErrorIcon() {
    QFETCH(bool, isError);
    ToastOptions options;
    options.isError = isError;
    auto toast = show("Saved", std::move(options));
    QLabel* icon = nullptr;
    // The message is a label too; the icon is the one that holds a pixmap.
    for (QLabel* label : toast->findChildren<QLabel*>())
      if (!label->pixmap().isNull()) icon = label;
    QVERIFY(icon);
    const QIcon expected = isError ? errorOutlineIcon() : checkCircleOutlineIcon();
    const QColor colour = isError ? errorRed() : AppTokens::current().syntaxResult();
    // Images are compared pixel by pixel, so the expected one is drawn at the toast's own device
    // pixel ratio.
    QCOMPARE(icon->pixmap().toImage(),
             tintedPixmap(expected, 16, colour, toast->devicePixelRatioF()).toImage());
  }

  void newerToastsStackOnTop() {
    auto first = show("one", {});
    auto second = show("two", {});
    QCOMPARE(first->geometry().right(), second->geometry().right());
    const auto children = m_window->children();
    // Among sibling widgets a later place in the parent's child list means drawn above.
    QVERIFY(children.indexOf(second.data()) > children.indexOf(first.data()));
  }

  // Toasts shown together stack up from the corner, the newest lowest, so none covers another's
  // text or button; when one goes, those above it move down.
  void toastsShownTogetherNeverCoverEachOther() {
    ToastOptions undo;
    undo.onAction = [] {};
    auto cleared = show("Sheet cleared", std::move(undo));
    auto undone = show("Undo", {});
    auto third = show("Saved", {});
    // QRect::bottom() is the last row inside the box, hence the 1: with a margin of 32 in a 600 px
    // window it is 567.
    const int corner = m_window->height() - AppToast::kEdgeMargin - 1;
    QTRY_COMPARE(third->box().bottom(), corner);
    // Checked from the lowest up, as each place is measured from the box below. Subtracting 1
    // leaves exactly the gap free: with a top of 528 and a gap of 8 the bottom is 519, and rows
    // 520 to 527 are empty.
    QTRY_COMPARE(undone->box().bottom(), third->box().top() - ToastWidget::kStackGap - 1);
    QTRY_COMPARE(cleared->box().bottom(), undone->box().top() - ToastWidget::kStackGap - 1);
    // The newer toast lies on top, so its whole widget, not just its box, has to stay off the
    // older one's box.
    for (const auto& [lower, upper] : {std::pair{third, undone}, std::pair{undone, cleared}})
      QVERIFY(!lower->geometry().intersects(upper->box()));
    auto* action = cleared->findChild<QPushButton*>("toastAction");
    // The button's place is mapped to the window, the coordinates box() uses.
    QVERIFY(cleared->box().contains(QRect(action->mapTo(m_window.get(), QPoint()), action->size())));

    // Taking out the middle one first shows the gap closing; then the lowest goes and the last
    // toast drops to the corner.
    undone->dismiss();
    QTRY_COMPARE(cleared->box().bottom(), third->box().top() - ToastWidget::kStackGap - 1);
    third->dismiss();
    QTRY_COMPARE(cleared->box().bottom(), corner);
  }

  // Many toasts at once: the oldest give way, so the stack stays in the lower half of the window,
  // clear of its title bar, and the newest stay.
  void aLongStackKeepsClearOfTheWindowsTop_data() {
    QTest::addColumn<int>("height");
    QTest::newRow("a tall window") << 600;
    QTest::newRow("a short window") << 260;
  }
  void aLongStackKeepsClearOfTheWindowsTop() {
    QFETCH(int, height);
    m_window->resize(800, height);
    QList<QPointer<ToastWidget>> toasts;
    for (int i = 1; i <= 16; ++i) toasts.append(show(QStringLiteral("Closed \"Page / %1\"").arg(i), {}));
    QList<QPointer<ToastWidget>> shown;
    for (const QPointer<ToastWidget>& toast : toasts) {
      // The oldest may already be deleted or on their way out; neither counts as shown.
      if (toast && !toast->isDismissed()) shown.append(toast);
    }
    QVERIFY(!shown.isEmpty() && shown.size() <= ToastWidget::kMaxStacked);
    QCOMPARE(shown.last().data(), toasts.last().data());
    // Half of 600 is 300 and of 260 is 130; no box may end up starting above that. A toast that
    // goes during the wait passes.
    for (const QPointer<ToastWidget>& toast : shown)
      QTRY_VERIFY_WITH_TIMEOUT(!toast || toast->box().top() >= height / 2, kiv::test::patienceMs());
  }

  // A short message takes one line, however many words it has.
  void aShortMessageTakesOneLine_data() {
    QTest::addColumn<QString>("message");
    QTest::newRow("a closed sheet") << QStringLiteral("Closed \"Page / 13\"");
    QTest::newRow("a restored sheet") << QStringLiteral("Restored \"Monthly budget\"");
  }
  void aShortMessageTakesOneLine() {
    QFETCH(QString, message);
    ToastOptions reopen;
    reopen.onAction = [] {};
    reopen.actionLabel = QStringLiteral("Reopen");
    auto toast = show(message, std::move(reopen));
    auto* label = toast->findChild<QLabel*>(QStringLiteral("toastMessage"));
    QVERIFY(label);
    // Under two line heights means the text did not wrap, and leaves room for some spacing around
    // a single line.
    const int line = QFontMetrics(label->font()).lineSpacing();
    QVERIFY2(label->height() < 2 * line, qPrintable(QStringLiteral("%1 px high").arg(label->height())));
  }

  void followsTheWindowWhenItResizes() {
    auto toast = show("Saved", {});
    const QPoint before = toast->geometry().bottomRight();
    m_window->resize(1000, 700);
    // Read without waiting: the toast has to move during the resize itself, by the same 200 and
    // 100 px.
    QCOMPARE(toast->geometry().bottomRight(), before + QPoint(200, 100));
  }

 private:
  // Replaces whatever makeTimer the options had. The toast owns the timer; m_timer only points at
  // the one made last, so with several toasts the earlier timers are out of reach.
  QPointer<ToastWidget> show(const QString& message, ToastOptions options) {
    options.makeTimer = [this] {
      auto timer = std::make_unique<ManualTimer>();
      m_timer = timer.get();
      return timer;
    };
    return AppToast::show(m_window.get(), message, std::move(options));
  }

  InMemoryPreferencesStore m_store;
  std::unique_ptr<ThemeController> m_controller;
  std::unique_ptr<ThemeController::ScopedInstance> m_scope;
  std::unique_ptr<QWidget> m_window;
  ManualTimer* m_timer = nullptr;
};

KIV_TEST_MAIN(AppToastTest)
#include "app_toast_test.moc"
