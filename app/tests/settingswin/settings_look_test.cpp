/*
 * Checks how the settings window and its controls look and react on screen, mostly by comparing
 * geometry, grabbed pixels or icon cache keys before and after a settings change. Most tests build
 * a SettingsRig, put a SettingsCenterDialog on its settings, find a control by object name and
 * drive it as a user or the controller would. The interface-scale tests use ScaledLookRig, whose
 * red block turns the scale into a pixel count. The switch and the spinner read a clock owned by
 * the test, so their positions are checked as numbers without waiting. Effects that may arrive
 * later through the event loop are polled with the QTRY macros.
 */
#include <QAccessible>
#include <QAccessibleInterface>
#include <QComboBox>
#include <QGraphicsView>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>
#include <QWindow>

#include "kiv/app/core/theme/app_tokens.h"
#include "kiv/app/core/widgets/control_wheel_guard.h"
#include "kiv/app/core/widgets/global_scale_wrapper.h"
#include "kiv/app/core/widgets/modal_barrier.h"
#include "kiv/app/core/widgets/overlay_layer.h"
#include "kiv/app/core/widgets/progress_spinner.h"
#include "kiv/app/core/widgets/toggle_switch.h"
#include "kiv/app/features/settings/settings_center_dialog.h"
#include "kiv/app/features/settings/settings_scale_menu.h"
#include "kiv/app/features/settings/settings_tabs.h"
#include "support/settings_rig.h"
#include "support/test_main.h"
#include "support/test_patience.h"

using namespace kiv;

namespace {

// The window's content shown through the interface-scale wrapper, as the application shows it,
// with a 100 by 20 red block at its top-left corner to measure what is drawn.
struct ScaledLookRig {
  // Holds the settings the wrapper follows, so it has to outlive the wrapper. The destructor body
  // deletes the wrapper before any member is destroyed.
  test::SettingsRig rig;
  GlobalScaleWrapper* wrapper;
  QWidget* content = new QWidget;
  QWidget* block = new QWidget(content);

  ScaledLookRig() {
    // Makes the content the parent of barriers opened from any widget inside it. Without the mark
    // the settings window could land outside the content and would not scale with it.
    markAsOverlayHost(*content);
    block->setGeometry(0, 0, 100, 20);
    // A plain child widget does not paint its palette's Window colour by itself, so without this
    // the block would not be drawn red.
    block->setAutoFillBackground(true);
    QPalette red = block->palette();
    red.setColor(QPalette::Window, Qt::red);
    block->setPalette(red);
    wrapper = new GlobalScaleWrapper(content);
    wrapper->followSettings(rig.settings());
    wrapper->resize(1000, 800);
    wrapper->show();
  }
  // The content was handed to the wrapper and the block is a child of the content, so neither is
  // deleted here.
  ~ScaledLookRig() { delete wrapper; }

  // How many pixels of the block's row are drawn red (dimmed or not) across the whole wrapper.
  int redRunWidth() const {
    // Row 10 crosses the block at the scales measured here: the 20 pixel height becomes 15 at 75 %
    // and 25 at 125 %.
    const QImage image = wrapper->grab().toImage();
    int count = 0;
    for (int x = 0; x < image.width(); ++x) {
      const QColor pixel = image.pixelColor(x, 10);
      // Compares red with the other channels instead of asking for pure red, so a block darkened
      // by the barrier still counts. A half-dimmed (128, 0, 0) passes, while grey and white have
      // equal channels and fail.
      if (pixel.red() > pixel.green() + 60 && pixel.red() > pixel.blue() + 60) ++count;
    }
    return count;
  }
};

// Where a widget inside the scaled content is drawn in the scaling view's viewport, once the page
// holding it has scrolled it into view.
QPoint viewportPointOf(const GlobalScaleWrapper& wrapper, QWidget& widget) {
  // Walks up through all the ancestors, so nested scroll areas each scroll, the innermost first.
  // This must happen before the position is mapped, because scrolling moves the widget.
  for (QWidget* up = widget.parentWidget(); up; up = up->parentWidget()) {
    if (auto* page = qobject_cast<QScrollArea*>(up)) page->ensureWidgetVisible(&widget);
  }
  // The content's own coordinates are used as scene coordinates, which relies on the content lying
  // at the scene's origin. The widget must be a descendant of the wrapper's child for mapTo to
  // work.
  const QPointF inContent = widget.mapTo(wrapper.child(), QPointF(widget.rect().center()));
  return wrapper.scalingView()->mapFromScene(inContent);
}

// The scale read back from the settings file as the next start would find it.
double storedUiScale(test::SettingsRig& rig) {
  // Saving may still be under way when a setter returns, so the rig settles first; loading earlier
  // could read the previous scale.
  rig.settle();
  return rig.files.loadPreferences().uiScale;
}

// A switch on a clock the test moves by hand.
struct SteppedSwitch {
  QDateTime now = QDateTime::fromMSecsSinceEpoch(1'000'000);
  // The clock captures this, so the struct must stay where it was built. The time is declared
  // first so that it is already set if the switch reads the clock while being constructed.
  ToggleSwitch toggle{nullptr, [this] { return now; }};
  // Only moves the time. The switch computes its knob position from the clock when asked, so no
  // event loop has to run between a step and a check.
  void step(int ms) { now = now.addMSecs(ms); }
};

}  // namespace

// QTest runs each private slot as a test of its own. The class has no fields, so tests pass
// nothing to each other through it; the theme read from AppTokens::current() is shared by the
// whole process.
class SettingsLookTest : public QObject {
  Q_OBJECT

 private slots:
  // Takes the scale from 100 % to 125 %, 75 % and back with the settings window open throughout.
  // The red run should follow as 100, 125, 75 and 100 pixels.
  void theInterfaceScaleScalesTheWholeContentLiveSettingsWindowIncluded() {
    ScaledLookRig s;
    QVERIFY(QTest::qWaitForWindowExposed(s.wrapper));
    QCOMPARE(s.redRunWidth(), 100);

    auto* dialog = new SettingsCenterDialog(s.rig.settings(), 3);
    ModalBarrierOptions options;
    options.panelSize = QSize(820, 720);
    // QPointer turns null when its object is deleted, so the later checks of the barrier prove
    // that the open window survived each move of the content.
    QPointer<ModalBarrier> barrier = ModalBarrier::show(s.block, dialog, options);
    QCOMPARE(barrier->parentWidget(), s.content);
    const int logicalPanelWidth = dialog->width();

    auto* menu = s.content->findChild<QComboBox*>(QStringLiteral("scale_list"));
    // Raises the signal a user's choice in the list raises. Changing the current index from code
    // would not emit activated.
    emit menu->activated(4);  // "125% — Large"
    QCOMPARE(s.rig.prefs().uiScale, 1.25);
    QTRY_VERIFY(s.wrapper->isScaled());
    // The wrapper keeps its 1000 by 800 pixels and the content is laid out in what is left after
    // scaling: 1000 / 1.25 = 800 and 800 / 1.25 = 640.
    QCOMPARE(s.content->size(), QSize(800, 640));
    QCOMPARE(s.redRunWidth(), 125);
    // The open settings window moved into the scaled content with everything else.
    QVERIFY(barrier);
    QCOMPARE(barrier->parentWidget(), s.content);
    const QRect panelOnScreen =
        s.wrapper->scalingView()
            ->mapFromScene(QRectF(dialog->mapTo(s.content, QPoint(0, 0)), dialog->size()))
            .boundingRect();
    // Two pixels of slack cover the rounding when scene coordinates become whole viewport pixels.
    QVERIFY(qAbs(panelOnScreen.width() - dialog->width() * 1.25) <= 2);
    // The content shrank from 1000 to 800 logical pixels, so the panel may have become narrower
    // but must not have grown.
    QVERIFY(dialog->width() <= logicalPanelWidth);

    s.content->findChild<QSlider*>(QStringLiteral("scale_slider"))->setValue(0);  // 75 %
    QCOMPARE(s.rig.prefs().uiScale, 0.75);
    QTRY_COMPARE(s.redRunWidth(), 75);

    s.content->findChild<QPushButton*>(QStringLiteral("scale_reset"))->click();
    QCOMPARE(s.rig.prefs().uiScale, 1.0);
    QTRY_VERIFY(!s.wrapper->isScaled());
    // At 100 % the content is a direct child of the wrapper again, with no scene in between.
    QCOMPARE(s.content->parentWidget(), s.wrapper);
    QCOMPARE(s.redRunWidth(), 100);
    QVERIFY(barrier);
  }

  // A control inside the scaled content that brings the scale back to 100 % takes the scene it is
  // drawn in away; the window lives on, shows the content unscaled and keeps the new scale.
  void returningTo100PercentFromInsideTheScaledContentKeepsTheWindowAndIsSaved() {
    enum class Way { ResetButton, ResetTabDefaults, WheelStep };
    // Each way gets a fresh rig, since the first return to 100 % already removes the scene under
    // test.
    for (const Way way : {Way::ResetButton, Way::ResetTabDefaults, Way::WheelStep}) {
      ScaledLookRig s;
      // Leaves room for the 760 by 600 panel at both scales: at 150 % the content still has about
      // 1066 by 866 logical pixels.
      s.wrapper->resize(1600, 1300);
      // A wheel step moves the slider three places: from 150 % to 100 %.
      s.rig.settings().setUiScale(way == Way::WheelStep ? 1.5 : 1.25);
      QTRY_VERIFY(s.wrapper->isScaled());
      QVERIFY(QTest::qWaitForWindowExposed(s.wrapper));
      auto* dialog = new SettingsCenterDialog(s.rig.settings(), 3);
      ModalBarrierOptions options;
      options.panelSize = QSize(760, 600);
      ModalBarrier::show(s.block, dialog, options);
      // Lets pending show and layout events run, so that the positions computed next are the final
      // ones.
      QApplication::processEvents();
      // Input goes to the viewport and reaches the control through the scene, as real input does.
      // Clicking the button directly would not have the scene busy delivering an event while the
      // scale changes.
      QWidget* viewport = s.wrapper->scalingView()->viewport();
      if (way == Way::WheelStep) {
        // As in the application, the wheel moves only the slider the user has focused.
        guardControlWheel();
        auto* slider = dialog->findChild<QSlider*>(QStringLiteral("scale_slider"));
        slider->setFocus(Qt::TabFocusReason);
        const QPoint at = viewportPointOf(*s.wrapper, *slider);
        // An angle delta of -120 is one notch down. With Qt's default of three lines per notch the
        // slider moves from place 5 (150 %) to place 2 (100 %).
        QWheelEvent down(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                         Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(viewport, &down);
      } else {
        const QString name =
            way == Way::ResetButton ? QStringLiteral("scale_reset") : QStringLiteral("settings_reset");
        auto* button = dialog->findChild<QPushButton*>(name);
        QVERIFY(button);
        QTest::mouseClick(viewport, Qt::LeftButton, {}, viewportPointOf(*s.wrapper, *button));
      }
      // The preference changes during the event itself, while the wrapper may drop its scene
      // later, which is why the next check polls.
      QCOMPARE(s.rig.prefs().uiScale, 1.0);
      QTRY_VERIFY(!s.wrapper->isScaled());
      // Runs what is still queued after the scene has gone, so a late event that touches it would
      // show up inside this test.
      QApplication::processEvents();
      QCOMPARE(s.content->parentWidget(), s.wrapper);
      QCOMPARE(s.redRunWidth(), 100);
      QCOMPARE(storedUiScale(s.rig), 1.0);
    }
  }

  void aStoredScaleAppliesFromTheStart() {
    test::SettingsRig rig;
    rig.settings().setUiScale(1.5);
    auto* content = new QWidget;
    GlobalScaleWrapper wrapper(content);
    wrapper.resize(600, 300);
    // Called while the wrapper is hidden, so the stored 150 % is known but not yet applied.
    wrapper.followSettings(rig.settings());
    // The content moves under the scale once the window shows.
    QCOMPARE(content->size(), QSize(600, 300));
    wrapper.show();
    // Checked straight after show() without polling: the first display must already be scaled,
    // giving 600 / 1.5 = 400 by 300 / 1.5 = 200.
    QVERIFY(wrapper.isScaled());
    QCOMPARE(content->size(), QSize(400, 200));
  }

  void windowOpacityReachesTheWindow() {
    test::SettingsRig rig;
    SettingsEngine engine;
    // Stands in for the engine and accepts every configuration, so the controller can work without
    // a real one.
    engine.updateConfig = [](const std::string&) { return true; };
    // A controller that applies the opacity to the real windows, as the application's does.
    SettingsController controller(rig.files, rig.theme, engine);
    QWidget window;
    window.resize(300, 200);
    window.show();
    // The native window handle read below exists only once the window has been shown.
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    controller.setWindowOpacity(0.8);
    QVERIFY(qAbs(window.windowHandle()->opacity() - 0.8) < 1e-6);
    controller.setWindowOpacity(0.2);
    // A request of 0.2 ends at 0.7, the lowest opacity the controller lets through, so the window
    // cannot fade out of sight.
    QVERIFY(qAbs(window.windowHandle()->opacity() - 0.7) < 1e-6);
    controller.resetTabDefaults(3);
    QVERIFY(qAbs(window.windowHandle()->opacity() - 1.0) < 1e-6);
    // The write must end before the rig and its files are destroyed at the end of the test.
    controller.lastWrite().waitForFinished();
  }

  void theSwitchSlidesItsKnobOnTheClockAndKeepsACheckBoxsKeysAndName() {
    test::SettingsRig rig;
    SteppedSwitch s;
    s.toggle.setAccessibleName(QStringLiteral("Exact Mathematics Mode"));
    s.toggle.show();
    QVERIFY(QTest::qWaitForWindowExposed(&s.toggle));
    QCOMPARE(s.toggle.size(), ToggleSwitch::kTrackSize + QSize(4, 4));
    const double offLeft = s.toggle.knobRect().left();
    QCOMPARE(s.toggle.knobPosition(), 0.0);

    QTest::mouseClick(&s.toggle, Qt::LeftButton);
    QVERIFY(s.toggle.isChecked());
    QVERIFY(s.toggle.isSliding());
    // The state flips at the click, but the clock has not moved, so the knob is still at the off
    // end.
    QCOMPARE(s.toggle.knobPosition(), 0.0);
    s.step(ToggleSwitch::kSlideMs / 2);
    const double halfway = s.toggle.knobPosition();
    // Half the time covers more than half the way: the slide starts fast and slows towards its
    // end.
    QVERIFY(halfway > 0.5 && halfway < 1.0);
    s.step(ToggleSwitch::kSlideMs / 2);
    QCOMPARE(s.toggle.knobPosition(), 1.0);
    QVERIFY(!s.toggle.isSliding());
    // The full travel is the track width less the knob and 4 pixels of inset shared by the two
    // ends.
    QCOMPARE(s.toggle.knobRect().left() - offLeft,
             ToggleSwitch::kTrackSize.width() - 4.0 - ToggleSwitch::kKnobDiameter);
    // On: the knob is painted in the accent.
    const QImage on = s.toggle.grab().toImage();
    const QPoint knob = s.toggle.knobRect().center().toPoint();
    // The knob's centre is in logical pixels and the grabbed image in device pixels, hence the
    // multiplication by the ratio.
    QCOMPARE(on.pixelColor(knob * on.devicePixelRatio()).rgb(), AppTokens::current().syntaxResult().rgb());

    // The space key toggles it like a check box; turning back midway starts where the knob stands.
    QTest::keyClick(&s.toggle, Qt::Key_Space);
    QVERIFY(!s.toggle.isChecked());
    s.step(ToggleSwitch::kSlideMs / 3);
    const double turning = s.toggle.knobPosition();
    QVERIFY(turning < 1.0 && turning > 0.0);
    QTest::keyClick(&s.toggle, Qt::Key_Space);
    QVERIFY(s.toggle.isChecked());
    // The clock stood still between the two key presses, so any difference here would be a visible
    // jump of the knob.
    QVERIFY(qAbs(s.toggle.knobPosition() - turning) < 1e-9);
    s.step(ToggleSwitch::kSlideMs);
    QCOMPARE(s.toggle.knobPosition(), 1.0);
    // A state set from code (a reset, an import) slides from where the knob stands too.
    s.toggle.setChecked(false);
    QVERIFY(s.toggle.isSliding());
    QCOMPARE(s.toggle.knobPosition(), 1.0);
    s.step(ToggleSwitch::kSlideMs / 2);
    QVERIFY(s.toggle.knobPosition() > 0.0 && s.toggle.knobPosition() < 0.5);
    // Runs well past the end of the slide, so the knob is at rest at the off end before the switch
    // is turned on again.
    s.step(ToggleSwitch::kSlideMs);
    s.toggle.setChecked(true);
    s.step(ToggleSwitch::kSlideMs);
    QCOMPARE(s.toggle.knobPosition(), 1.0);

    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&s.toggle);
    QVERIFY(accessible);
    QCOMPARE(accessible->role(), QAccessible::CheckBox);
    QCOMPARE(accessible->text(QAccessible::Name), QString("Exact Mathematics Mode"));
    QVERIFY(accessible->state().checked);

    // A value set while nobody sees the switch stands at its end at once.
    ToggleSwitch hidden(nullptr, [&s] { return s.now; });
    hidden.setChecked(true);
    QCOMPARE(hidden.knobPosition(), 1.0);
  }

  void theSettingsWindowsSwitchesAreNamedToggleSwitches() {
    test::SettingsRig rig;
    SettingsCenterDialog dialog(rig.settings());
    // Pairs each switch's object name with the name assistive technology reads out. The dialog is
    // not shown and no tab is opened, so all five must exist once its constructor returns.
    const std::pair<const char*, const char*> switches[] = {
        {"exact_switch", "Exact Mathematics Mode"},
        {"orbit_switch", "Auto-Orbit in Side Panel"},
        {"sync_switch", "Automatic exchange rate synchronization"},
        {"pair_switch", "Auto-pair brackets and quotes"},
        {"evaluate_switch", "Evaluate on Type"},
    };
    for (const auto& [name, accessibleName] : switches) {
      auto* toggle = dialog.findChild<ToggleSwitch*>(QString::fromLatin1(name));
      QVERIFY2(toggle, name);
      QCOMPARE(toggle->accessibleName(), QString::fromUtf8(accessibleName));
    }
  }

  void theSpinnerTurnsOnItsClock() {
    QDateTime now = QDateTime::fromMSecsSinceEpoch(5'000);
    ProgressSpinner spinner(14, 2, nullptr, [&now] { return now; });
    QSignalSpy frames(&spinner, &ProgressSpinner::frameChanged);
    QCOMPARE(spinner.angle(), 0.0);
    spinner.start();
    // Starting announces the first frame at once, without waiting for a timer.
    QCOMPARE(frames.count(), 1);
    now = now.addMSecs(ProgressSpinner::kTurnMs / 4);
    QCOMPARE(spinner.angle(), 90.0);
    const QImage quarter = spinner.frame(Qt::white).pixmap(14, 14).toImage();
    now = now.addMSecs(ProgressSpinner::kTurnMs / 2);
    // The two steps add up: a quarter turn plus a half turn is 270 degrees.
    QCOMPARE(spinner.angle(), 270.0);
    const QImage threeQuarters = spinner.frame(Qt::white).pixmap(14, 14).toImage();
    QCOMPARE(quarter.size(), QSize(14, 14));
    QVERIFY(quarter != threeQuarters);
    // A disabled button shows the same frame.
    QCOMPARE(spinner.frame(Qt::white).pixmap(14, 14, QIcon::Disabled).toImage(), threeQuarters);
    spinner.stop();
    QVERIFY(!spinner.isRunning());
    // Stopping returns the angle to 0, so the next run does not begin from an old position.
    QCOMPARE(spinner.angle(), 0.0);
  }

  void theRefreshButtonSpinsWhileRatesRefresh() {
    test::SettingsRig rig;
    QWidget host;
    host.resize(1000, 800);
    auto* dialog = new SettingsCenterDialog(rig.settings(), 2);
    ModalBarrier::show(&host, dialog, {});
    auto* spinner = dialog->findChild<ProgressSpinner*>();
    QVERIFY(spinner);
    QVERIFY(!spinner->isRunning());
    // Chooses a failing outcome before the click, which shows that the spinner stops after an
    // unsuccessful refresh too.
    rig.refresh = {RateRefreshOutcome::State::Failed, QStringLiteral("offline")};
    auto* refresh = dialog->findChild<QPushButton*>(QStringLiteral("force_refresh"));
    // Taken before the click, because the spinner's frames replace the icon while it runs.
    const QImage inked = refresh->icon().pixmap(QSize(14, 14)).toImage();
    refresh->click();
    QVERIFY(spinner->isRunning());
    QCOMPARE(refresh->iconSize(), QSize(14, 14));
    QTRY_VERIFY_WITH_TIMEOUT(!rig.settings().isRefreshingFx(), kiv::test::patienceMs());
    // Not polled: the spinner must already have stopped when the controller reports that the
    // refresh is over.
    QVERIFY(!spinner->isRunning());
    // The icon comes back in the button's ink.
    QCOMPARE(refresh->icon().pixmap(QSize(14, 14)).toImage(), inked);
  }

  void theScaleMenuMarksTheDefaultEntryAndTheCurrentOne() {
    test::SettingsRig rig;
    SettingsCenterDialog dialog(rig.settings(), 3);
    auto* menu = dialog.findChild<QComboBox*>(QStringLiteral("scale_list"));
    auto* delegate = dynamic_cast<ScaleMenuDelegate*>(menu->itemDelegate());
    QVERIFY(delegate);
    const AppTokens tokens = AppTokens::current();
    for (int row = 0; row < menu->count(); ++row) {
      const ScaleMenuEntryLook look = delegate->look(menu->model()->index(row, 0));
      // Row 2 is 100 %, which is both the default and the current scale here, so it alone has the
      // badge, the accent colour and the heavier weight.
      QCOMPARE(look.badge, row == 2 ? QString("Default") : QString());
      QCOMPARE(look.text, row == 2 ? tokens.syntaxResult() : tokens.textPrimary());
      QCOMPARE(look.weight, row == 2 ? 600 : 400);
    }
    rig.settings().setUiScale(1.5);
    // At 150 % the two marks separate: the weight moves to row 5, the current entry, while the
    // badge stays on row 2, the default.
    QCOMPARE(delegate->look(menu->model()->index(5, 0)).weight, 600);
    QCOMPARE(delegate->look(menu->model()->index(2, 0)).weight, 400);
    QCOMPARE(delegate->look(menu->model()->index(2, 0)).badge, QString("Default"));
    QCOMPARE(delegate->sizeHint({}, menu->model()->index(2, 0)).height(), ScaleMenuDelegate::kRowHeight);
  }

  void theFooterActionsWrapWhenTheWindowIsNarrow() {
    test::SettingsRig rig;
    QWidget host;
    host.resize(1000, 800);
    host.show();
    auto* dialog = new SettingsCenterDialog(rig.settings());
    ModalBarrierOptions options;
    options.panelSize = QSize(820, 720);
    options.insets = QMargins(32, 24, 32, 24);
    ModalBarrier::show(&host, dialog, options);
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    auto* reset = dialog->findChild<QPushButton*>(QStringLiteral("settings_reset"));
    auto* import = dialog->findChild<QPushButton*>(QStringLiteral("settings_import"));
    auto* done = dialog->findChild<QPushButton*>(QStringLiteral("settings_done"));
    // Equal y positions mean that both buttons share a row; a larger y further down means that the
    // import button has wrapped.
    QTRY_COMPARE(import->y(), reset->y());
    // With 32 pixels of inset on each side this leaves the panel at most 440 - 64 = 376 pixels.
    host.resize(440, 800);
    QTRY_VERIFY(import->y() > reset->y());
    // Every action stays whole and inside the window, the "Done" button too.
    for (QPushButton* button : {reset, import, done}) {
      const QRect inDialog(button->mapTo(dialog, QPoint(0, 0)), button->size());
      QVERIFY(dialog->rect().contains(inDialog));
      // The reset button is the one allowed to be narrower than its size hint; the others must
      // keep room for their whole text.
      QVERIFY(button->width() >= button->sizeHint().width() || button == reset);
    }
  }

  void iconsFollowTheTheme() {
    test::SettingsRig rig;
    SettingsCenterDialog dialog(rig.settings());
    // The colour of the first opaque pixel of each card icon.
    auto cardIconInks = [&dialog] {
      QSet<QRgb> inks;
      for (QLabel* label : dialog.findChildren<QLabel*>()) {
        // Only labels carrying this property are card icons; other labels may have no pixmap at
        // all.
        if (!label->property("settingsCardIcon").isValid()) continue;
        const QImage image = label->pixmap().toImage();
        for (int i = 0; i < image.width() * image.height(); ++i) {
          const QColor pixel = image.pixelColor(i % image.width(), i / image.width());
          // Antialiased edges are partly transparent and may not hold the exact ink, so only a
          // fully opaque pixel counts. The break ends the pixel loop alone, giving one ink per
          // icon.
          if (pixel.alpha() == 255) {
            inks.insert(pixel.rgb());
            break;
          }
        }
      }
      return inks;
    };
    const QRgb darkInk = AppTokens::current().syntaxOperator().rgb();
    // A set with a single entry means that every sampled icon has the same ink. It also fails when
    // no icon was found.
    QCOMPARE(cardIconInks(), QSet<QRgb>{darkInk});
    rig.settings().setThemePreset(QStringLiteral("clean_daylight"));
    // Makes sure the two themes differ in this colour; otherwise the next check would pass with
    // icons that were never redrawn.
    QVERIFY(AppTokens::current().syntaxOperator().rgb() != darkInk);
    QCOMPARE(cardIconInks(), QSet<QRgb>{AppTokens::current().syntaxOperator().rgb()});
  }

  void tabIconsAreTintedOnlyWhenTheThemeOrTheActiveTabChanges() {
    test::SettingsRig rig;
    SettingsCenterDialog dialog(rig.settings());
    dialog.resize(820, 600);
    dialog.QWidget::show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto tab = [&dialog](int index) {
      return dialog.findChild<QPushButton*>(QStringLiteral("settings_tab_%1").arg(index));
    };
    // An icon's cache key changes when the icon is replaced, so equal keys mean that no tab icon
    // was tinted again.
    auto iconKeys = [&tab] {
      QList<qint64> keys;
      for (int i = 0; i < SettingsCenterDialog::kTabCount; ++i) keys << tab(i)->icon().cacheKey();
      return keys;
    };
    const QList<qint64> tinted = iconKeys();
    dialog.resize(420, 600);
    QTRY_VERIFY(tab(6)->y() > tab(0)->y());  // the tabs went onto more rows
    QCOMPARE(iconKeys(), tinted);
    // A preference that has nothing to do with the icons must not cause a new tint either.
    rig.settings().setDecimalPrecision(6);
    QCOMPARE(iconKeys(), tinted);

    // The tab that was active and the one that is now take the other colour.
    dialog.setActiveTab(3);
    const QList<qint64> moved = iconKeys();
    // Tab 0 is the one active at the start, so opening tab 3 changes exactly these two roles.
    QVERIFY(moved[0] != tinted[0]);
    QVERIFY(moved[3] != tinted[3]);
    rig.settings().setThemePreset(QStringLiteral("clean_daylight"));
    const QList<qint64> daylight = iconKeys();
    for (int i = 0; i < SettingsCenterDialog::kTabCount; ++i) QVERIFY(daylight[i] != moved[i]);
  }

  void settingsPagesScrollWithTheThinThemedBar() {
    test::SettingsRig rig;
    SettingsCenterDialog dialog(rig.settings());
    // The low height makes the page longer than its viewport, so the scroll bar is needed.
    dialog.resize(820, 400);
    dialog.QWidget::show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QScrollBar* bar = dialog.tab(0)->verticalScrollBar();
    QCOMPARE(bar->sizeHint().width(), 10);
    QVERIFY(bar->isVisible());
    // The groove is not painted: the pixel beside the thumb shows the page behind it.
    const QImage image = bar->grab().toImage();
    // Sampled two pixels above the bottom. The page is at its top, so the thumb is at the other
    // end and does not cover this point.
    const QColor groove = image.pixelColor(image.width() / 2, image.height() - 2);
    // The page behind is dark in the starting theme, so a light groove painted over it would
    // exceed this limit.
    QVERIFY(groove.lightness() < 200);
  }
};

KIV_TEST_MAIN(SettingsLookTest)
#include "settings_look_test.moc"
