/*
 * Puts a real title bar into a window and checks its mouse handling, button colours, menu and the
 * controls it drops when narrow. Before each test, init builds preferences, a window service, a
 * theme and an empty window. Most tests then call placeBar, which adds a bar whose callbacks
 * count, store or do nothing, and hands the window to the service. The tests find controls by
 * object name, send them events, and read the outcome from the window, the service or the
 * fixture's own members.
 */
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include "kiv/app/core/services/ui_prefs.h"
#include "kiv/app/core/services/window_service.h"
#include "kiv/app/core/theme/app_tokens.h"
#include "kiv/app/core/theme/theme_controller.h"
#include "kiv/app/core/widgets/frameless_title_bar.h"
#include "kiv/app/core/widgets/title_bar_buttons.h"
#include "kiv/app/core/widgets/title_bar_drag_area.h"
#include "support/manual_timer.h"
#include "support/test_data_folder.h"
#include "support/test_main.h"

using namespace kiv;

namespace {

// The texts come back in menu order and as the actions hold them, with a tab between the label and
// its shortcut, as in "Clear this sheet\tCtrl+L".
QStringList entryTexts(QMenu& menu) {
  QStringList texts;
  for (QAction* action : menu.actions()) texts << action->text();
  return texts;
}

// Matching on the beginning lets callers leave out the tab and the shortcut. The first match wins,
// and the result is null when no entry matches.
QAction* entry(QMenu& menu, const QString& startingWith) {
  for (QAction* action : menu.actions()) {
    if (action->text().startsWith(startingWith)) return action;
  }
  return nullptr;
}

}  // namespace

class FramelessTitleBarTest : public QObject {
  Q_OBJECT

 private slots:
  // Qt Test runs this before each test function, and before each row of a data-driven one, so
  // neither window state nor counters carry over.
  void init() {
    m_folder = std::make_unique<TestDataFolder>();
    m_prefs = std::make_unique<UiPrefs>(UiPrefs::defaultLocator(), std::make_unique<ManualTimer>());
    WindowService::Dependencies dependencies;
    dependencies.prefs = m_prefs.get();
    // The service gets a factory rather than a timer, and each call hands it a new manual timer.
    dependencies.makeTimer = [] { return std::make_unique<ManualTimer>(); };
    m_service = std::make_unique<WindowService>(dependencies);
    m_theme = std::make_unique<ThemeController>(m_themeStore);
    m_themeScope = std::make_unique<ThemeController::ScopedInstance>(*m_theme);
    m_window = std::make_unique<QWidget>();
    m_searches = 0;
    m_cleared = 0;
    m_abouts = 0;
    m_advanced = false;
  }
  // Takes things down in the reverse order of init. The window goes first and deletes its bar,
  // which was given a raw pointer to the service; the service goes before the preferences it was
  // given in the same way, and the theme scope before its theme.
  void cleanup() {
    m_window.reset();
    m_themeScope.reset();
    m_theme.reset();
    m_service.reset();
    m_prefs.reset();
    m_folder.reset();
  }

  // The two rows sit on either side of the limit: at 599 the button is hidden, at 600 it shows.
  void narrowWindowsLeaveOutTheFunctionStudio_data() {
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("shown");
    QTest::newRow("599") << 599 << false;
    QTest::newRow("600") << 600 << true;
  }
  void narrowWindowsLeaveOutTheFunctionStudio() {
    QFETCH(int, width);
    QFETCH(bool, shown);
    FramelessTitleBar* bar = placeBar();
    m_window->resize(width, 400);
    // The bar gets its new width through the window's layout, so pending events have to run before
    // visibility is read.
    QCoreApplication::processEvents();
    QCOMPARE(bar->findChild<QWidget*>("title_bar_function_studio")->isVisible(), shown);
    // These controls have to stay at both widths. The key doubles as the failure message, so a
    // failure names the control that went missing.
    for (const char* key : {"title_bar_settings", "title_bar_guide", "title_bar_more", "title_bar_minimize",
                            "title_bar_maximize", "title_bar_close"}) {
      QVERIFY2(bar->findChild<QWidget*>(key)->isVisible(), key);
    }
  }

  void doubleClickMaximisesAndRestores() {
    FramelessTitleBar* bar = placeBar();
    auto* dragArea = bar->findChild<TitleBarDragArea*>();
    auto* maximize = bar->findChild<QWidget*>("title_bar_maximize");
    QTest::mouseDClick(dragArea, Qt::LeftButton, {}, QPoint(4, 10));
    QVERIFY(m_service->isMaximized());
    // The button keeps its own mark of the state in a property, which has to follow the service in
    // both directions.
    QCOMPARE(maximize->property("showsRestore").toBool(), true);
    QTest::mouseDClick(dragArea, Qt::LeftButton, {}, QPoint(4, 10));
    QVERIFY(!m_service->isMaximized());
    QCOMPARE(maximize->property("showsRestore").toBool(), false);
  }

  void windowButtonsActOnTheWindow() {
    FramelessTitleBar* bar = placeBar();
    QTest::mouseClick(bar->findChild<QWidget*>("title_bar_maximize"), Qt::LeftButton);
    QVERIFY(m_window->isMaximized());
    QTest::mouseClick(bar->findChild<QWidget*>("title_bar_minimize"), Qt::LeftButton);
    QVERIFY(m_window->isMinimized());
    // Leaves the minimized and maximized states, so the close click starts from an ordinary
    // window. Closing comes last because it hides the window.
    m_window->showNormal();
    QTest::mouseClick(bar->findChild<QWidget*>("title_bar_close"), Qt::LeftButton);
    QVERIFY(!m_window->isVisible());
  }

  void draggingTheEmptyPartMovesTheWindow() {
    FramelessTitleBar* bar = placeBar();
    QSignalSpy drags(bar, &FramelessTitleBar::dragStarted);
    auto* dragArea = bar->findChild<TitleBarDragArea*>();
    QTest::mousePress(dragArea, Qt::LeftButton, {}, QPoint(4, 10));
    QTest::mouseMove(dragArea, QPoint(40, 12));
    // The count is read before the release, so the drag has to begin on the move itself, here 36
    // pixels to the right, and only once.
    QCOMPARE(drags.count(), 1);
    QTest::mouseRelease(dragArea, Qt::LeftButton, {}, QPoint(40, 12));
  }

  void searchBoxClickOpensThePaletteWithoutDragging() {
    FramelessTitleBar* bar = placeBar();
    QSignalSpy drags(bar, &FramelessTitleBar::dragStarted);
    auto* search = bar->findChild<QWidget*>("title_bar_search");
    // Nearly the same gesture as on the drag area, 50 pixels with the button down, but begun on
    // the search box. It has to end as one click on the box and start no drag.
    QTest::mousePress(search, Qt::LeftButton, {}, QPoint(10, 10));
    QTest::mouseMove(search, QPoint(60, 12));
    QTest::mouseRelease(search, Qt::LeftButton, {}, QPoint(60, 12));
    QCOMPARE(m_searches, 1);
    QCOMPARE(drags.count(), 0);
    QVERIFY(!m_service->isMaximized());
  }

  void searchBoxKeepsItsWidthLimits() {
    FramelessTitleBar* bar = placeBar();
    auto* search = bar->findChild<QWidget*>("title_bar_search");
    m_window->resize(1400, 400);
    QCoreApplication::processEvents();
    // A wide window must not stretch the box past its maximum.
    QCOMPARE(search->width(), SearchCommandsBox::kMaxWidth);
    QCOMPARE(search->height(), SearchCommandsBox::kBoxHeight);
    m_window->resize(540, 400);
    QCoreApplication::processEvents();
    // At 540 the box has to give up some width without going under its minimum; the exact width is
    // left open.
    QVERIFY(search->width() >= SearchCommandsBox::kMinWidth);
    QVERIFY(search->width() < SearchCommandsBox::kMaxWidth);
  }

  void hoverColours() {
    const AppTokens tokens(*m_theme);
    // The first argument stands for hovering and the second for the close button, which is the one
    // that turns red.
    const TitleButtonColors closeHovered = windowButtonColors(true, true, tokens);
    // The top byte of rgba() is the alpha, so this also checks that the colour is opaque.
    QCOMPARE(closeHovered.background->rgba(), 0xFFE81123u);
    QCOMPARE(closeHovered.icon, QColor(Qt::white));
    const TitleButtonColors minimizeHovered = windowButtonColors(true, false, tokens);
    QCOMPARE(*minimizeHovered.background, tokens.surfaceHover());
    QCOMPARE(minimizeHovered.icon, tokens.textPrimary());
    // Without hovering the close button looks like the others: no background and the secondary
    // text colour.
    QCOMPARE(windowButtonColors(false, true, tokens),
             (TitleButtonColors{std::nullopt, tokens.textSecondary()}));
    QCOMPARE(headerButtonColors(true, tokens),
             (TitleButtonColors{tokens.surfaceHover(), tokens.textPrimary()}));
    QCOMPARE(headerButtonColors(false, tokens), (TitleButtonColors{std::nullopt, tokens.textSecondary()}));

    FramelessTitleBar* bar = placeBar();
    auto* close = bar->findChild<WindowControlButton*>("title_bar_close");
    // The event is sent by hand, so the result does not depend on where the real pointer is.
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
    QCoreApplication::sendEvent(close, &enter);
    QCOMPARE(close->colors(), closeHovered);
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(close, &leave);
    QVERIFY(!close->colors().background);
  }

  void keptOnTopColoursTheDotsAndChecksTheEntry() {
    FramelessTitleBar* bar = placeBar();
    auto* more = bar->findChild<TitleBarButton*>("title_bar_more");
    const AppTokens tokens(*m_theme);
    QCOMPARE(more->colors().icon, tokens.textMuted());
    QMenu* menu = bar->buildMoreMenu();
    entry(*menu, "Keep window on top")->trigger();
    QVERIFY(m_service->isAlwaysOnTop());
    QCOMPARE(more->colors().icon, tokens.syntaxResult());
    // The menu is built again after the change, and the icon of its first entry is drawn at 16
    // pixels to look for the check in it.
    const QImage checked = bar->buildMoreMenu()->actions().first()->icon().pixmap(16).toImage();
    bool accentPixel = false;
    for (int x = 0; x < checked.width() && !accentPixel; ++x) {
      for (int y = 0; y < checked.height() && !accentPixel; ++y) {
        const QColor pixel = checked.pixelColor(x, y);
        const QColor accent = tokens.syntaxResult();
        // Smoothed edges blend colours, so a pixel counts when it is fairly opaque and each
        // channel is at most 11 away from the accent. One such pixel is enough.
        accentPixel = pixel.alpha() > 100 && std::abs(pixel.red() - accent.red()) < 12 &&
                      std::abs(pixel.green() - accent.green()) < 12 &&
                      std::abs(pixel.blue() - accent.blue()) < 12;
      }
    }
    QVERIFY(accentPixel);
  }

  void moreMenuEntries() {
    FramelessTitleBar* bar = placeBar();
    QMenu* menu = bar->buildMoreMenu();
    // Comparing whole lists fixes the order of the entries and their shortcuts, not just their
    // presence.
    QCOMPARE(entryTexts(*menu),
             (QStringList{"Keep window on top\tCtrl+Shift+P", "Show engine details in status bar",
                          "Clear this sheet\tCtrl+L", "About Kiv"}));
    entry(*menu, "Clear this sheet")->trigger();
    entry(*menu, "About Kiv")->trigger();
    QCOMPARE(m_cleared, 1);
    QCOMPARE(m_abouts, 1);
  }

  // The editor screen stores the preference and rebuilds the bar with it.
  void engineDetailsEntryFlipsThePreferenceEachTime() {
    FramelessTitleBar* bar = placeBar();
    entry(*bar->buildMoreMenu(), "Show engine details")->trigger();
    QCOMPARE(m_advanced, true);
    // The callback has only changed m_advanced. The bar learns the new value here, and the next
    // trigger then has to report false.
    bar->setAdvancedStatusBar(m_advanced);
    entry(*bar->buildMoreMenu(), "Show engine details")->trigger();
    QCOMPARE(m_advanced, false);
  }

  void actionsNotGivenLeaveTheirControlsOut() {
    // With no callbacks given, the one entry left is the one that works through the service alone.
    FramelessTitleBar bar(TitleBarOptions{}, m_service.get());
    QVERIFY(!bar.findChild<QWidget*>("title_bar_settings"));
    QVERIFY(!bar.findChild<QWidget*>("title_bar_function_studio"));
    QCOMPARE(entryTexts(*bar.buildMoreMenu()), QStringList{"Keep window on top\tCtrl+Shift+P"});
  }

  void tooltipsAreAccessibleNames() {
    FramelessTitleBar* bar = placeBar();
    auto* settings = bar->findChild<QWidget*>("title_bar_settings");
    QCOMPARE(settings->toolTip(), QStringLiteral("Settings Center (Ctrl+,)"));
    // Screen readers read the accessible name, so a button showing only an icon is announced with
    // the same words as its tooltip.
    QCOMPARE(settings->accessibleName(), settings->toolTip());
    QCOMPARE(bar->findChild<QWidget*>("title_bar_guide")->toolTip(), QStringLiteral("Guide & help (F1)"));
    QCOMPARE(bar->findChild<QWidget*>("title_bar_maximize")->toolTip(), QStringLiteral("Maximize"));
    QCOMPARE(bar->height(), FramelessTitleBar::kBarHeight);
  }

 private:
  // Call this once per test, since a widget can hold only one layout. The window owns the bar that
  // is returned. The starting state of the engine details entry is m_advanced as it stands at the
  // call.
  FramelessTitleBar* placeBar() {
    TitleBarOptions options;
    options.onSearch = [this] { ++m_searches; };
    options.onOpenSettings = [] {};
    options.onOpenGuide = [] {};
    options.onOpenFunctionStudio = [] {};
    options.onClearSheet = [this] { ++m_cleared; };
    options.onAbout = [this] { ++m_abouts; };
    options.advancedStatusBar = m_advanced;
    options.onAdvancedStatusBarChanged = [this](bool shown) { m_advanced = shown; };
    auto* bar = new FramelessTitleBar(options, m_service.get(), m_window.get());
    auto* column = new QVBoxLayout(m_window.get());
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(bar);
    // The stretch takes up the spare height and keeps the bar at the top.
    column->addStretch();
    // This also shows the window, without which isVisible would be false for every control. The
    // size is set afterwards, so that the tests start from 900 by 500 whatever the service did to
    // the window.
    m_service->initialize(*m_window);
    m_window->resize(900, 500);
    QCoreApplication::processEvents();
    return bar;
  }

  std::unique_ptr<TestDataFolder> m_folder;
  std::unique_ptr<UiPrefs> m_prefs;
  std::unique_ptr<WindowService> m_service;
  // A plain member, so it outlives each controller that init builds on it.
  InMemoryPreferencesStore m_themeStore;
  std::unique_ptr<ThemeController> m_theme;
  std::unique_ptr<ThemeController::ScopedInstance> m_themeScope;
  std::unique_ptr<QWidget> m_window;
  int m_searches = 0;
  int m_cleared = 0;
  int m_abouts = 0;
  bool m_advanced = false;
};

KIV_TEST_MAIN(FramelessTitleBarTest)
#include "frameless_title_bar_test.moc"
