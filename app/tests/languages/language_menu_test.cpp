/*
 * Drives the language button of the title bar and its menu by mouse, keyboard and direct calls,
 * then checks the tooltips, rows and layout direction that result. init builds a fresh set of
 * services around an empty window, and placeBar adds the bar to it when a test needs one. A choice
 * in the menu goes to the locale controller, and the bar already on screen is expected to change
 * its texts in place. The services hold pointers and references to each other, so they are taken
 * down in the reverse of the order they were built.
 */
#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QVBoxLayout>
#include <QWidgetAction>

#include "kiv/app/core/i18n/locale_binding.h"
#include "kiv/app/core/i18n/locale_controller.h"
#include "kiv/app/core/services/ui_prefs.h"
#include "kiv/app/core/services/window_service.h"
#include "kiv/app/core/theme/theme_controller.h"
#include "kiv/app/core/widgets/frameless_title_bar.h"
#include "kiv/app/core/widgets/language_menu_button.h"
#include "kiv/app/core/widgets/title_bar_drag_area.h"
#include "support/manual_timer.h"
#include "support/test_data_folder.h"
#include "support/test_main.h"

using namespace kiv;

namespace {

// Gathers the language rows in menu order, so a row can be found by its languagePosition. Entries
// that are not widget actions are skipped. A widget action holding something other than a
// LanguageMenuRow would put a null in the list, so the tests rely on the menu having none.
QList<LanguageMenuRow*> menuRows(QMenu& menu) {
  QList<LanguageMenuRow*> rows;
  for (QAction* action : menu.actions()) {
    if (auto* widgetAction = qobject_cast<QWidgetAction*>(action)) {
      rows << qobject_cast<LanguageMenuRow*>(widgetAction->defaultWidget());
    }
  }
  return rows;
}

}  // namespace

class LanguageMenuTest : public QObject {
  Q_OBJECT

 private slots:
  // Qt Test runs this before each test function and each data row, so a language chosen in one
  // test does not carry over to the next.
  void init() {
    m_folder = std::make_unique<TestDataFolder>();
    // The first function gives the file for the stored choice, the second the system's locale. The
    // path is copied into the function, but the folder must still exist whenever a choice is
    // written.
    m_locale = std::make_unique<LocaleController>(
        [file = m_folder->dataFile(QStringLiteral("locale_preferences.json"))] {
          return std::optional<QString>(file);
        },
        [] { return QStringLiteral("en_US"); });
    // Makes this controller the one LocaleController::instance() returns, so it has to be in place
    // before widgets are built.
    m_localeScope = std::make_unique<LocaleController::ScopedInstance>(*m_locale);
    m_prefs = std::make_unique<UiPrefs>(UiPrefs::defaultLocator(), std::make_unique<ManualTimer>());
    WindowService::Dependencies dependencies;
    // A plain pointer: m_prefs stays the owner and must outlive the service.
    dependencies.prefs = m_prefs.get();
    dependencies.makeTimer = [] { return std::make_unique<ManualTimer>(); };
    m_service = std::make_unique<WindowService>(dependencies);
    m_theme = std::make_unique<ThemeController>(m_themeStore);
    m_themeScope = std::make_unique<ThemeController::ScopedInstance>(*m_theme);
    m_window = std::make_unique<QWidget>();
  }
  // The reverse of init. The window goes first because its title bar holds the service's pointer,
  // and each scope ends before the controller it refers to. m_themeStore is a plain member and is
  // not renewed between tests.
  void cleanup() {
    m_window.reset();
    m_themeScope.reset();
    m_theme.reset();
    m_service.reset();
    m_prefs.reset();
    m_localeScope.reset();
    m_locale.reset();
    m_folder.reset();
  }

  void theButtonShowsInWideWindowsOnly_data() {
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("shown");
    // The two rows stand on either side of the limit: the button appears from a width of 600 on.
    QTest::newRow("599") << 599 << false;
    QTest::newRow("600") << 600 << true;
  }
  void theButtonShowsInWideWindowsOnly() {
    QFETCH(int, width);
    QFETCH(bool, shown);
    FramelessTitleBar* bar = placeBar();
    m_window->resize(width, 400);
    // Lets the resize and the layout take effect before visibility is read. placeBar has already
    // shown the window at 900, so the 599 row also proves that the button is hidden again.
    QCoreApplication::processEvents();
    QCOMPARE(bar->findChild<QWidget*>("title_bar_language")->isVisible(), shown);
  }

  void theMenuListsTheTwentyLanguagesAndMarksTheCurrentOne() {
    m_locale->setLanguage(AppLanguage::german).waitForFinished();
    auto* button = placeBar()->findChild<LanguageMenuButton*>("title_bar_language");
    QMenu* menu = button->buildMenu();
    const QList<LanguageMenuRow*> rows = menuRows(*menu);
    QCOMPARE(rows.size(), 20);
    // The check in the loop proves that a marked row is German; the count proves that there is
    // exactly one, neither none nor several.
    int current = 0;
    for (qsizetype i = 0; i < rows.size(); ++i) {
      const LanguageMenuRow* row = rows.at(i);
      QCOMPARE(languagePosition(row->language()), std::size_t(i));
      QCOMPARE(row->height(), LanguageMenuRow::kRowHeight);
      if (row->isCurrent()) {
        ++current;
        QCOMPARE(languageText(row->language()), QStringLiteral("AppLanguage.german"));
      }
      const bool rtl =
          row->language() == AppLanguage::arabic || row->language() == AppLanguage::moroccanDarija;
      QCOMPARE(row->showsRtlTag(), rtl);
    }
    QCOMPARE(current, 1);

    // The picture of it, for a person to look at.
    menu->adjustSize();
    // Written to the working directory under a fixed name, so a later run replaces it. The test
    // fails if it cannot be saved.
    const QString picture = QDir::current().filePath(QStringLiteral("kiv_language_menu.png"));
    QVERIFY(menu->grab().save(picture));
  }

  void choosingALanguageRetranslatesTheBar() {
    FramelessTitleBar* bar = placeBar();
    auto* button = bar->findChild<LanguageMenuButton*>("title_bar_language");
    // The English state first. The same button is read again after the switch, so the bar has to
    // update its widgets and not build new ones.
    QCOMPARE(button->toolTip(), QStringLiteral("Language & Region (English)"));
    QCOMPARE(bar->findChild<QWidget*>("title_bar_maximize")->toolTip(), QStringLiteral("Maximize"));

    QMenu* menu = button->buildMenu();
    LanguageMenuRow* french =
        menuRows(*menu).at(static_cast<qsizetype>(languagePosition(AppLanguage::french)));
    // The menu was built but not opened, so the click goes straight to the row. French is at
    // position 3, after en, ar and ary.
    QTest::mouseClick(french, Qt::LeftButton);
    QVERIFY(m_locale->currentLanguage() == AppLanguage::french);

    QCOMPARE(button->toolTip(), QStringLiteral("Langue et Région (Français)"));
    QCOMPARE(bar->findChild<QWidget*>("title_bar_settings")->toolTip(),
             QStringLiteral("Centre de Paramètres (Ctrl+,)"));
    QCOMPARE(bar->findChild<QWidget*>("title_bar_close")->toolTip(), QStringLiteral("Fermer"));
    QCOMPARE(bar->findChild<QWidget*>("title_bar_maximize")->toolTip(), QStringLiteral("Agrandir"));
    QCOMPARE(bar->findChild<SearchCommandsBox*>()->placeholder(),
             QStringLiteral("Rechercher commandes, exemples, aide…"));
    QStringList entries;
    // An action's text can carry a shortcut after a tab character, so the part before it is the
    // name alone.
    for (QAction* action : bar->buildMoreMenu()->actions()) entries << action->text().section(u'\t', 0, 0);
    QVERIFY2(entries.contains(QStringLiteral("Effacer cette feuille")), qPrintable(entries.join(", ")));

    // The button has one text for each window state, and the second must follow the language too:
    // Agrandir becomes Restaurer.
    m_service->toggleMaximize();
    QCOMPARE(bar->findChild<QWidget*>("title_bar_maximize")->toolTip(), QStringLiteral("Restaurer"));
  }

  // The menu works from the keyboard: it opens on the current language, the arrow keys move along
  // the rows (the row they are on is ringed in the focus colour) and Enter chooses.
  void theArrowKeysAndEnterChooseALanguage() {
    auto* button = placeBar()->findChild<LanguageMenuButton*>("title_bar_language");
    m_window->activateWindow();
    // Opens the menu the way a person does, so it is found by its object name and not taken from
    // buildMenu.
    button->click();
    auto* menu = button->findChild<QMenu*>("language_menu");
    QVERIFY(menu);
    QTRY_VERIFY(menu->isVisible());
    const QList<LanguageMenuRow*> rows = menuRows(*menu);
    // Returns every active row and not just the first, so comparing with a list of one also proves
    // that the previous row was released.
    const auto activeRows = [&] {
      QList<AppLanguage> active;
      for (const LanguageMenuRow* row : rows) {
        if (row->isActive()) active << row->language();
      }
      return active;
    };
    QCOMPARE(activeRows(), QList<AppLanguage>{AppLanguage::english});
    // Three steps down from English at 0 reach French at 3, and one step up lands on Darija at 2.
    QTest::keyClick(menu, Qt::Key_Down);
    QTest::keyClick(menu, Qt::Key_Down);
    QTest::keyClick(menu, Qt::Key_Down);
    QCOMPARE(activeRows(), QList<AppLanguage>{AppLanguage::french});
    QTest::keyClick(menu, Qt::Key_Up);
    QCOMPARE(activeRows(), QList<AppLanguage>{AppLanguage::moroccanDarija});
    // The active row is drawn otherwise than at rest.
    LanguageMenuRow* darija = rows.at(static_cast<qsizetype>(languagePosition(AppLanguage::moroccanDarija)));
    const QImage active = darija->grab().toImage();
    darija->setActive(false);
    QVERIFY(darija->grab().toImage() != active);
    // Set back as the arrow keys left it, so that Enter acts on an active row.
    darija->setActive(true);
    QTest::keyClick(menu, Qt::Key_Return);
    QVERIFY(m_locale->currentLanguage() == AppLanguage::moroccanDarija);
    // Retried while events run, since the menu need not be gone at the moment the key press
    // returns.
    QTRY_VERIFY(!menu->isVisible());
  }

  void rightToLeftLanguagesTurnTheWholeWindow() {
    placeBar();
    new LocaleBinding(*m_window, *m_locale);
    QCOMPARE(m_window->layoutDirection(), Qt::LeftToRight);
    m_locale->setLanguage(AppLanguage::arabic).waitForFinished();
    QCOMPARE(m_window->layoutDirection(), Qt::RightToLeft);
    // The children follow, and the language button now sits at the bar's left end.
    auto* button = m_window->findChild<QWidget*>("title_bar_language");
    QCOMPARE(button->layoutDirection(), Qt::RightToLeft);
    // Widgets are moved when the layout runs, so positions are read after pending events are
    // handled.
    QCoreApplication::processEvents();
    auto* search = m_window->findChild<QWidget*>("title_bar_search");
    // Both positions are converted to window coordinates, as x() counts from the widget's own
    // parent.
    QVERIFY(button->mapTo(m_window.get(), QPoint()).x() < search->mapTo(m_window.get(), QPoint()).x());
    // The language menu opens in the window's direction.
    QCOMPARE(static_cast<LanguageMenuButton*>(button)->buildMenu()->layoutDirection(), Qt::RightToLeft);
    // Going back shows that the direction is set both ways and not merely switched on once.
    m_locale->setLanguage(AppLanguage::spanish).waitForFinished();
    QCOMPARE(m_window->layoutDirection(), Qt::LeftToRight);
  }

 private:
  // Puts a title bar at the top of the window and shows it. The window becomes the parent of the
  // bar and its layout and deletes them. Call it once per test, since a widget can have one
  // layout. The callbacks do nothing.
  FramelessTitleBar* placeBar() {
    TitleBarOptions options;
    options.onOpenSettings = [] {};
    options.onOpenGuide = [] {};
    options.onOpenFunctionStudio = [] {};
    options.onClearSheet = [] {};
    auto* bar = new FramelessTitleBar(options, m_service.get(), m_window.get());
    auto* column = new QVBoxLayout(m_window.get());
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(bar);
    column->addStretch();
    m_service->initialize(*m_window);
    m_window->resize(900, 500);
    m_window->show();
    QCoreApplication::processEvents();
    return bar;
  }

  std::unique_ptr<TestDataFolder> m_folder;
  std::unique_ptr<LocaleController> m_locale;
  std::unique_ptr<LocaleController::ScopedInstance> m_localeScope;
  std::unique_ptr<UiPrefs> m_prefs;
  std::unique_ptr<WindowService> m_service;
  // Declared before m_theme, which is built on it, so it is destroyed later.
  InMemoryPreferencesStore m_themeStore;
  std::unique_ptr<ThemeController> m_theme;
  std::unique_ptr<ThemeController::ScopedInstance> m_themeScope;
  std::unique_ptr<QWidget> m_window;
};

KIV_TEST_MAIN(LanguageMenuTest)
#include "language_menu_test.moc"
