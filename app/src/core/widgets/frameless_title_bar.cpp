/*
 * Builds and runs a window's own title bar: a drag area with a search box, optional header
 * buttons, a menu of further actions and the three window buttons. Clicks go either to the
 * WindowService or to the callbacks in the options, and a missing callback leaves out its button
 * or menu entry. State flows back through signals: the service reports maximizing and pinning, and
 * the locale controller a new language. The buttons have to exist before these signals are
 * connected, as the slots use them.
 */
#include "kiv/app/core/widgets/frameless_title_bar.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QPainter>

#include "kiv/app/core/i18n/app_translations.h"
#include "kiv/app/core/i18n/locale_controller.h"
#include "kiv/app/core/services/window_service.h"
#include "kiv/app/core/theme/app_tokens.h"
#include "kiv/app/core/theme/theme_applier.h"
#include "kiv/app/core/widgets/kit_icons.h"
#include "kiv/app/core/widgets/kit_text.h"
#include "kiv/app/core/widgets/language_menu_button.h"
#include "kiv/app/core/widgets/line_icons.h"
#include "kiv/app/core/widgets/title_bar_buttons.h"
#include "kiv/app/core/widgets/title_bar_drag_area.h"

namespace kiv {
namespace {

constexpr int kMenuIconSize = 16;

// A check mark takes the place of the entry's own icon while its option is on, so the actions need
// not be checkable.
QIcon menuIcon(const QIcon& icon, bool checked, const AppTokens& tokens) {
  return checked ? QIcon(tintedPixmap(checkIcon(), kMenuIconSize, tokens.syntaxResult()))
                 : QIcon(tintedPixmap(icon, kMenuIconSize, tokens.textSecondary()));
}

// The shortcut after a tab is shown in the menu's shortcut column without becoming a shortcut.
QString entryText(const char* english, const char* shortcut = nullptr) {
  QString text = translatedKitText(english);
  if (shortcut) text += u'\t' + QLatin1String(shortcut);
  return text;
}

}  // namespace

FramelessTitleBar::FramelessTitleBar(TitleBarOptions options, WindowService* windows, QWidget* parent)
    : QWidget(parent),
      m_options(std::move(options)),
      m_windows(windows ? *windows : WindowService::instance()) {
  setFixedHeight(kBarHeight);
  setAttribute(Qt::WA_StyledBackground, false);
  buildButtons();
  connect(&m_windows, &WindowService::maximizedChanged, this, &FramelessTitleBar::updateMaximizeIcon);
  connect(&m_windows, &WindowService::alwaysOnTopChanged, m_more, qOverload<>(&QWidget::update));
  connect(&LocaleController::instance(), &LocaleController::changed, this, &FramelessTitleBar::retranslate);
}

void FramelessTitleBar::buildButtons() {
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 1);  // the bottom hairline stays visible
  row->setSpacing(0);

  m_dragArea = new TitleBarDragArea(m_options.title, this);
  // The only stretching item: it takes all the free width and pushes the buttons to the trailing
  // end.
  row->addWidget(m_dragArea, 1);
  connect(m_dragArea, &TitleBarDragArea::dragRequested, this, [this] {
    m_windows.startDragging();
    emit dragStarted();
  });
  connect(m_dragArea, &TitleBarDragArea::doubleClicked, this, [this] { m_windows.toggleMaximize(); });
  connect(m_dragArea->searchBox(), &QAbstractButton::clicked, this, [this] {
    // Tested at the click, because calling an empty std::function throws.
    if (m_options.onSearch) m_options.onSearch();
  });

  m_language = new LanguageMenuButton(nullptr, this);
  row->addWidget(m_language);
  // Null when the option has no callback, and the same holds for m_settings; later code has to
  // test these pointers before using them.
  m_functionStudio = addHeaderButton(functionsIcon(), translatedKitText("Function Studio (Ctrl+F)"),
                                     "title_bar_function_studio", m_options.onOpenFunctionStudio);
  m_settings = addHeaderButton(settingsIcon(), translatedKitText("Settings Center (Ctrl+,)"),
                               "title_bar_settings", m_options.onOpenSettings);
  addHeaderButton(helpIcon(), QStringLiteral("Guide & help (F1)"), "title_bar_guide", m_options.onOpenGuide);

  // Takes a function instead of a value, so the button can ask for the current state whenever it
  // needs it. The constructor has it repainted when that state changes.
  m_more = new MoreMenuButton([this] { return m_windows.isAlwaysOnTop(); }, this);
  connect(m_more, &QAbstractButton::clicked, this, &FramelessTitleBar::showMoreMenu);
  row->addWidget(m_more);

  auto* minimize = new WindowControlButton(minimizeIcon(), translatedKitText("Minimize"), false, this);
  minimize->setObjectName(QStringLiteral("title_bar_minimize"));
  m_minimize = minimize;
  connect(minimize, &QAbstractButton::clicked, this, [this] { m_windows.minimize(); });
  m_maximize =
      new WindowControlButton(maximizeIcon(), AppTranslations::of().maximizeWindowLabel(), false, this);
  m_maximize->setObjectName(QStringLiteral("title_bar_maximize"));
  connect(m_maximize, &QAbstractButton::clicked, this, [this] { m_windows.toggleMaximize(); });
  auto* close = new WindowControlButton(closeIcon(), translatedKitText("Close"), true, this);
  close->setObjectName(QStringLiteral("title_bar_close"));
  m_close = close;
  connect(close, &QAbstractButton::clicked, this, [this] { m_windows.close(); });
  for (QWidget* button :
       {static_cast<QWidget*>(minimize), static_cast<QWidget*>(m_maximize), static_cast<QWidget*>(close)}) {
    row->addWidget(button);
  }
  // maximizedChanged reports later changes only, so a window that is already maximized needs this
  // first call.
  updateMaximizeIcon(m_windows.isMaximized());
}

HeaderIconButton* FramelessTitleBar::addHeaderButton(const QIcon& icon, const QString& tooltip,
                                                     const char* key, const std::function<void()>& action) {
  // Nothing is added to the row, so a missing action leaves no gap.
  if (!action) return nullptr;
  HeaderIconButton::ColorSource fixedColor;
  // Only this button gets a colour source of its own; for the others the function stays empty. It
  // reads the tokens when called, so it follows a change of theme.
  if (qstrcmp(key, "title_bar_function_studio") == 0)
    fixedColor = [] { return AppTokens::current().syntaxFunction(); };
  auto* button = new HeaderIconButton(icon, tooltip, std::move(fixedColor), this);
  button->setObjectName(QLatin1String(key));
  connect(button, &QAbstractButton::clicked, this, [action] { action(); });
  // Valid only after buildButtons has set the row layout. Buttons stand in the order of the calls.
  static_cast<QHBoxLayout*>(layout())->addWidget(button);
  return button;
}

void FramelessTitleBar::setAdvancedStatusBar(bool shown) {
  // Only stored: the value shows the next time the menu is built.
  m_options.advancedStatusBar = shown;
}

QMenu* FramelessTitleBar::buildMoreMenu() {
  // Built anew at each opening, so texts, colours and check marks are current without any
  // updating. Deleting the former menu first keeps them from piling up as children of the bar.
  delete m_menu;
  m_menu = new QMenu(this);
  m_menu->setLayoutDirection(layoutDirection());       // a menu is a window of its own
  bindWindowTheme(*m_menu, WindowSurface::secondary);  // nor does it take the bar's palette
  const AppTokens tokens = AppTokens::current();
  const bool onTop = m_windows.isAlwaysOnTop();
  m_menu->addAction(menuIcon(pinIcon(), onTop, tokens), entryText("Keep window on top", "Ctrl+Shift+P"), this,
                    [this] { m_windows.toggleAlwaysOnTop(); });
  if (m_options.onAdvancedStatusBarChanged) {
    // Hands the opposite of the current value to the callback but does not change the option
    // itself. The check mark changes only once setAdvancedStatusBar has been called.
    m_menu->addAction(menuIcon(insightsIcon(), m_options.advancedStatusBar, tokens),
                      entryText("Show engine details in status bar"), this,
                      [this] { m_options.onAdvancedStatusBarChanged(!m_options.advancedStatusBar); });
  }
  if (m_options.onClearSheet) {
    m_menu->addAction(menuIcon(sweepIcon(), false, tokens), entryText("Clear this sheet", "Ctrl+L"), this,
                      [this] { m_options.onClearSheet(); });
  }
  if (m_options.onAbout) {
    m_menu->addAction(menuIcon(infoIcon(), false, tokens), entryText("About Kiv"), this,
                      [this] { m_options.onAbout(); });
  }
  return m_menu;
}

void FramelessTitleBar::showMoreMenu() {
  QMenu* menu = buildMoreMenu();
  // popup returns at once, so the menu has to live on after this method; m_menu holds it until the
  // next build. It opens with its corner at the lower left of the button.
  menu->popup(m_more->mapToGlobal(QPoint(0, m_more->height())));
}

void FramelessTitleBar::paintEvent(QPaintEvent*) {
  const AppTokens tokens = AppTokens::current();
  QPainter painter(this);
  painter.fillRect(rect(), tokens.bgSecondary());
  // Fills the one row that the layout's bottom margin keeps free of buttons.
  painter.fillRect(QRect(0, height() - 1, width(), 1), tokens.hairlineBorder());
}

void FramelessTitleBar::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  updateForWindowWidth();
}

void FramelessTitleBar::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // The first showing needs its own check, since the bar may have got its size before it was in
  // its final window.
  updateForWindowWidth();
}

void FramelessTitleBar::updateForWindowWidth() {
  // The width of the whole window decides, not that of the bar. In a narrow window the language
  // and function buttons give up their room to the drag area.
  const bool wide = window()->width() >= kWideWindowWidth;
  m_language->setVisible(wide);
  if (m_functionStudio) m_functionStudio->setVisible(wide);
}

void FramelessTitleBar::updateMaximizeIcon(bool maximized) {
  m_maximize->setBarIcon(maximized ? restoreIcon() : maximizeIcon());
  // Lets other code read from the button which of the two icons it shows.
  m_maximize->setProperty("showsRestore", maximized);
  const AppTranslations texts = AppTranslations::of();
  const QString tooltip = maximized ? texts.restoreWindowLabel() : texts.maximizeWindowLabel();
  m_maximize->setToolTip(tooltip);
  m_maximize->setAccessibleName(tooltip);
}

void FramelessTitleBar::retranslate() {
  const auto setTip = [](QWidget* button, const QString& tooltip) {
    // Skips the buttons that were never made because their callback was missing.
    if (!button) return;
    button->setToolTip(tooltip);
    button->setAccessibleName(tooltip);
  };
  setTip(m_functionStudio, translatedKitText("Function Studio (Ctrl+F)"));
  setTip(m_settings, translatedKitText("Settings Center (Ctrl+,)"));
  setTip(m_minimize, translatedKitText("Minimize"));
  setTip(m_close, translatedKitText("Close"));
  // This button's text depends on the window's state as well as the language, so it goes through
  // the method that knows both.
  updateMaximizeIcon(m_windows.isMaximized());
  m_dragArea->searchBox()->setAccessibleName(m_dragArea->searchBox()->placeholder());
  // Repainted explicitly, since a new language alone does not make a widget draw itself again.
  m_dragArea->update();
  m_dragArea->searchBox()->update();
}

}  // namespace kiv

#include "moc_frameless_title_bar.cpp"
