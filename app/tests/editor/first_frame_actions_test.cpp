#include <QPointer>
#include <QTest>

#include "kiv/app/app/editor_screen.h"
#include "kiv/app/features/help/onboarding.h"
#include "support/scripted_editor.h"
#include "support/test_main.h"

using namespace kiv;

// What the editor screen keeps for after its first frame (the welcome tour, the workspace's notice)
// waits until the screen has been painted, then runs once; asked for later, it still runs.
class FirstFrameActionsTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    m_editor = std::make_unique<ScriptedEditor>();
    m_editor->screen->resize(1000, 600);
  }
  void cleanup() { m_editor.reset(); }

  void actionsWaitForTheFirstPaintAndRunOnceInOrder() {
    EditorScreen& screen = *m_editor->screen;
    QStringList ran;
    screen.afterFirstFrame([&ran] { ran << QStringLiteral("first"); });
    screen.afterFirstFrame([&ran] { ran << QStringLiteral("second"); });
    QTest::qWait(50);
    QVERIFY(ran.isEmpty());  // never painted yet
    screen.show();
    QVERIFY(QTest::qWaitForWindowExposed(&screen));
    QTRY_COMPARE(ran, (QStringList{QStringLiteral("first"), QStringLiteral("second")}));
    // Later paints run nothing again; an action asked for now runs on a later turn.
    screen.repaint();
    screen.afterFirstFrame([&ran] { ran << QStringLiteral("late"); });
    QCOMPARE(ran.size(), 2);
    QTRY_COMPARE(ran.size(), 3);
    QCOMPARE(ran.last(), QStringLiteral("late"));
    QTest::qWait(50);
    QCOMPARE(ran.size(), 3);
  }

  void aScreenGoneBeforeItsFirstFrameRunsNothing() {
    bool ran = false;
    m_editor->screen->afterFirstFrame([&ran] { ran = true; });
    m_editor->screen->show();
    m_editor.reset();
    QTest::qWait(100);
    QVERIFY(!ran);
  }

  // A first run (no tour marker) shows the tour after the screen's first frame, not while the
  // window is being built.
  void theWelcomeTourOpensAfterTheFirstFrame() {
    QVERIFY(OnboardingService::shouldShowTour());
    EditorScreen& screen = *m_editor->screen;
    screen.showWelcomeTourWhenDue();
    QTest::qWait(50);
    QVERIFY(screen.findChildren<WelcomeTourDialog*>().isEmpty());
    screen.show();
    QVERIFY(QTest::qWaitForWindowExposed(&screen));
    QTRY_VERIFY(tour() != nullptr);
  }

 private:
  static WelcomeTourDialog* tour() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      if (auto* dialog = qobject_cast<WelcomeTourDialog*>(widget)) return dialog;
      if (auto* dialog = widget->findChild<WelcomeTourDialog*>()) return dialog;
    }
    return nullptr;
  }

  std::unique_ptr<ScriptedEditor> m_editor;
};

KIV_TEST_MAIN(FirstFrameActionsTest)
#include "first_frame_actions_test.moc"
