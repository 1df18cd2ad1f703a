/*
 * Builds the settings window and keeps it in step with the theme, the language and the active tab.
 * The constructor creates the widgets mostly without text, and refresh then fills in texts,
 * colours, selection and the visible page, so every later change only has to run refresh again.
 * The tab bar has a second path: refreshTabButtons measures the labels against the window's width,
 * and arrangeTabRows regroups the buttons when the row sizes change, on refresh and on each
 * resize. Keyboard handling is an event filter on the application that acts only on buttons inside
 * this dialog. A tab is known everywhere by its index, so labels, icons, buttons and stack pages
 * must keep one order.
 */
#include "kiv/app/features/settings/settings_center_dialog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "kiv/app/core/i18n/locale_controller.h"
#include "kiv/app/core/services/clipboard_service.h"
#include "kiv/app/core/settings/settings_controller.h"
#include "kiv/app/core/theme/app_tokens.h"
#include "kiv/app/core/theme/css_color.h"
#include "kiv/app/core/theme/theme_controller.h"
#include "kiv/app/core/theme/ui_fonts.h"
#include "kiv/app/core/widgets/app_toast.h"
#include "kiv/app/core/widgets/flow_layout.h"
#include "kiv/app/core/widgets/kit_icons.h"
#include "kiv/app/core/widgets/kit_text.h"
#include "kiv/app/core/widgets/line_icons.h"
#include "kiv/app/core/widgets/text_button.h"
#include "kiv/app/core/widgets/text_label.h"
#include "kiv/app/features/settings/settings_style.h"
#include "kiv/app/features/settings/settings_tabs.h"
#include "kiv/app/features/settings/settings_translations.h"

namespace kiv {
namespace {

// Keys for settingsText, looked up by tab index. The order must match settingsTabIcon, the pages
// added to the stack, kAboutTab and the literal 5 in resetActiveTab.
const char* const kSettingsTabLabels[] = {"Calculation",   "Formatting", "Currency & FX", "Appearance",
                                          "Editor & Keys", "Language",   "About"};

// The default case serves the last tab, index 6; a tab inserted before it needs a case of its own
// here.
QIcon settingsTabIcon(int index) {
  switch (index) {
    case 0: return calculatorIcon();
    case 1: return numberedListIcon();
    case 2: return currencyExchangeIcon();
    case 3: return paletteIcon();
    case 4: return keyboardIcon();
    case 5: return globeIcon();
    default: return infoIcon();
  }
}

// These sizes serve both the layout and the arithmetic of refreshTabButtons. The bar margin and
// the gap are set on the layouts and counted again when the room for the tabs is worked out, so
// they must stay shared constants.
constexpr int kSettingsTabIcon = 15;
constexpr int kSettingsTabIconGap = 6;
constexpr int kSettingsTabPadding = 6;
constexpr int kSettingsTabBarMargin = 6;
constexpr int kSettingsTabGap = 2;
// A tab's frame beside its label: the padding, the border (the focus ring takes its width from the
// padding), the gap the style keeps after an icon even when it is hidden, and a pixel of slack.
constexpr int kSettingsTabFrame = 2 * kSettingsTabPadding + 2 * 1 + 4 + 1;

// The buttons of the same group as button (its parent's buttons that take the keyboard focus), in
// reading order.
QList<QAbstractButton*> focusGroupOf(QAbstractButton* button) {
  // Empty for a button without a parent; eventFilter treats a group of fewer than two as nothing
  // to move through.
  QList<QAbstractButton*> group;
  if (!button->parentWidget()) return group;
  for (QAbstractButton* sibling :
       button->parentWidget()->findChildren<QAbstractButton*>(Qt::FindDirectChildrenOnly)) {
    // Hidden, disabled and click-only buttons are left out, so the arrow keys cannot land on one.
    // The given button can be missing from its own group for the same reason.
    if (sibling->isVisible() && sibling->isEnabled() && (sibling->focusPolicy() & Qt::TabFocus))
      group << sibling;
  }
  // Children are found in the order they were added to the parent, which need not match the
  // screen. Positions are mapped to the window and compared by top edge first, then by left edge.
  std::stable_sort(group.begin(), group.end(), [](QAbstractButton* a, QAbstractButton* b) {
    const QPoint pa = a->mapTo(a->window(), QPoint(0, 0));
    const QPoint pb = b->mapTo(b->window(), QPoint(0, 0));
    return pa.y() != pb.y() ? pa.y() < pb.y() : pa.x() < pb.x();
  });
  return group;
}

QFrame* settingsDivider(QWidget* parent) {
  auto* line = new QFrame(parent);
  line->setFixedHeight(1);
  line->setStyleSheet(QStringLiteral("background: %1;").arg(cssColor(AppTokens::current().hairlineBorder())));
  return line;
}

}  // namespace

// The label is translated at each call, so a change of language needs no stored text to be
// updated, only another refresh.
QString SettingsCenterDialog::tabLabel(int index) {
  if (index < 0 || index >= kTabCount) return {};
  return settingsText(kSettingsTabLabels[index]);
}

// An initial tab out of range is clamped, so 9 opens tab 6, while setActiveTab ignores such an
// index. The widget pointers have no default values, so refresh may run only once all of them are
// set.
SettingsCenterDialog::SettingsCenterDialog(SettingsController& controller, int initialTab, QWidget* parent)
    : DialogSurface(parent), m_controller(controller), m_active(std::clamp(initialTab, 0, kTabCount - 1)) {
  setObjectName(QStringLiteral("settings_center"));
  auto* column = new QVBoxLayout(this);
  // This one-pixel margin on each side is the 2 that refreshTabButtons takes off the dialog's
  // width.
  column->setContentsMargins(1, 1, 1, 1);
  column->setSpacing(0);

  auto* header = new QWidget(this);
  auto* headerRow = new QHBoxLayout(header);
  headerRow->setContentsMargins(16, 12, 12, 12);
  auto* tune = m_tune = new QLabel(header);
  tune->setPixmap(tintedPixmap(tuneIcon(), 16, AppTokens::current().syntaxResult(), devicePixelRatioF()));
  tune->setProperty("kind", QStringLiteral("badge"));
  tune->setContentsMargins(6, 6, 6, 6);
  headerRow->addWidget(tune);
  headerRow->addSpacing(8);
  auto* titles = new QVBoxLayout();
  titles->setSpacing(0);
  m_title = ellipsisTextLabel({}, TextRole::primary, {.size = 15, .weight = 600}, header);
  m_title->setObjectName(QStringLiteral("settings_title"));
  m_subtitle = ellipsisTextLabel({}, TextRole::muted, {.size = 11}, header);
  m_subtitle->setObjectName(QStringLiteral("settings_subtitle"));
  titles->addWidget(m_title);
  titles->addWidget(m_subtitle);
  headerRow->addLayout(titles, 1);
  QPushButton* close = pushTextButton(
      {}, ButtonRole::text, {.icon = closeIcon(), .objectName = QStringLiteral("settings_close")}, header);
  close->setMinimumSize(28, 28);
  connect(close, &QPushButton::clicked, this, &SettingsCenterDialog::closeRequested);
  headerRow->addWidget(close);
  column->addWidget(header);
  column->addWidget(settingsDivider(this));

  auto* bar = new QWidget(this);
  bar->setObjectName(QStringLiteral("settings_tab_bar"));
  bar->setAttribute(Qt::WA_StyledBackground);
  m_tabBarRows = new QVBoxLayout(bar);
  m_tabBarRows->setContentsMargins(kSettingsTabBarMargin, kSettingsTabBarMargin, kSettingsTabBarMargin,
                                   kSettingsTabBarMargin);
  m_tabBarRows->setSpacing(kSettingsTabGap);
  for (int i = 0; i < kTabCount; ++i) {
    QPushButton* button = settingsChip({}, QStringLiteral("settings_tab_%1").arg(i), bar);
    button->setProperty("kind", QStringLiteral("tab"));
    button->setMinimumWidth(24);
    button->setIconSize(QSize(kSettingsTabIcon, kSettingsTabIcon));
    button->setFont(interfaceFont(11.5));
    // Ignored makes the layout disregard the width the label asks for, so a tab's width comes from
    // the stretch factors set in refreshTabButtons and long labels do not widen the dialog. Only
    // the minimum of 24 pixels still holds.
    button->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    connect(button, &QPushButton::clicked, this, [this, i] { setActiveTab(i); });
    m_tabButtons.push_back(button);
  }
  // The braces make a list with the single entry 7, one row of seven tabs. It gives the buttons a
  // layout before refresh works out the real rows.
  arrangeTabRows({kTabCount});
  column->addWidget(bar);
  column->addWidget(settingsDivider(this));

  // The order of these calls fixes each page's index, which must equal its tab's. The stack
  // becomes the parent of the pages and so owns them.
  m_stack = new QStackedWidget(this);
  m_stack->addWidget(new SettingsTabCalculation(controller));
  m_stack->addWidget(new SettingsTabFormatting(controller));
  m_stack->addWidget(new SettingsTabCurrency(controller));
  m_stack->addWidget(new SettingsTabAppearance(controller));
  m_stack->addWidget(new SettingsTabEditor(controller));
  m_stack->addWidget(new SettingsTabLanguage());
  m_stack->addWidget(new SettingsTabAbout());
  column->addWidget(m_stack, 1);
  column->addWidget(settingsDivider(this));

  auto* footer = new QWidget(this);
  footer->setObjectName(QStringLiteral("settings_footer"));
  auto* footerRow = new QHBoxLayout(footer);
  footerRow->setContentsMargins(12, 8, 12, 8);
  // The three actions wrap to a second line when the window is too narrow for one.
  auto* actions = new QWidget(footer);
  actions->setObjectName(QStringLiteral("settings_footer_actions"));
  // The height of this widget depends on its width, because the buttons may wrap. Expanding, with
  // the stretch of 1 below, gives it all the footer's room beside the Done button.
  QSizePolicy actionsPolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  actionsPolicy.setHeightForWidth(true);
  actions->setSizePolicy(actionsPolicy);
  auto* flow = new FlowLayout(actions, 4, 2);
  m_reset = pushTextButton(
      {}, ButtonRole::text,
      {.icon = resetIcon(), .objectName = QStringLiteral("settings_reset"), .muted = true}, actions);
  connect(m_reset, &QPushButton::clicked, this, &SettingsCenterDialog::resetActiveTab);
  m_export = pushTextButton({}, ButtonRole::text,
                            {.icon = uploadIcon(), .objectName = QStringLiteral("settings_export")}, actions);
  connect(m_export, &QPushButton::clicked, this, &SettingsCenterDialog::exportConfig);
  m_import =
      pushTextButton({}, ButtonRole::text,
                     {.icon = downloadIcon(), .objectName = QStringLiteral("settings_import")}, actions);
  connect(m_import, &QPushButton::clicked, this, &SettingsCenterDialog::importConfig);
  for (QPushButton* action : {m_reset, m_export, m_import}) {
    action->setIconSize(QSize(14, 14));
    action->setFont(interfaceFont(12));  // 11.5 px, the nearest whole pixel above
    flow->addWidget(action);
  }
  footerRow->addWidget(actions, 1);
  m_done = pushTextButton({}, ButtonRole::primary, {.objectName = QStringLiteral("settings_done")}, footer);
  m_done->setFont(interfaceFont(13, 600));  // 12.5 px
  connect(m_done, &QPushButton::clicked, this, &SettingsCenterDialog::closeRequested);
  // Aligned to the bottom, the button stays level with the last line of actions when they wrap.
  footerRow->addWidget(m_done, 0, Qt::AlignBottom);
  column->addWidget(footer);

  // Both signals lead to the full refresh, so the dialog follows changes made elsewhere as well as
  // those made by its own controls.
  connect(&controller, &SettingsController::changed, this, &SettingsCenterDialog::refresh);
  connect(&LocaleController::instance(), &LocaleController::changed, this, &SettingsCenterDialog::refresh);
  refresh();
  // The arrow keys move between the tabs and between the options of a group; Enter presses a button.
  qApp->installEventFilter(this);
}

// Being installed on the application, this sees the events of every widget, so the cheap type
// check comes first and also makes the cast to QKeyEvent valid. Returning true consumes the key;
// whatever is not handled here goes to the base class or on to the button.
bool SettingsCenterDialog::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress) return DialogSurface::eventFilter(watched, event);
  auto* button = qobject_cast<QAbstractButton*>(watched);
  const auto* key = static_cast<QKeyEvent*>(event);
  // The keypad modifier is let through because the arrows and Enter of the number pad carry it.
  // With Shift, Ctrl, Alt or Meta held, the key is not handled here. Buttons of other windows fail
  // isAncestorOf.
  if (!button || !isAncestorOf(button) || (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
    return DialogSurface::eventFilter(watched, event);
  // Enter presses the focused button, as a click does (Space already does).
  if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && qobject_cast<QPushButton*>(button)) {
    // The click may run a handler that closes the dialog, so no member should be used after it.
    button->click();
    return true;
  }
  const bool rightToLeft = layoutDirection() == Qt::RightToLeft;
  int step = 0;
  switch (key->key()) {
    case Qt::Key_Left: step = rightToLeft ? 1 : -1; break;
    case Qt::Key_Right: step = rightToLeft ? -1 : 1; break;
    case Qt::Key_Up: step = -1; break;
    case Qt::Key_Down: step = 1; break;
    default: return DialogSurface::eventFilter(watched, event);
  }
  const auto tab = std::find(m_tabButtons.begin(), m_tabButtons.end(), button);
  if (tab != m_tabButtons.end()) {
    // Across the tab names, as a tab bar does: left and right, round the ends, showing each tab.
    if (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down) return false;
    // Adding kTabCount keeps the remainder from going negative: Left on tab 0 gives (0 - 1 + 7) %
    // 7 = 6, and Right on tab 6 gives (6 + 1 + 7) % 7 = 0. In a right-to-left layout the row is
    // mirrored, so there Left steps to the next index.
    const int index = (static_cast<int>(tab - m_tabButtons.begin()) + step + kTabCount) % kTabCount;
    setActiveTab(index);
    m_tabButtons[static_cast<std::size_t>(index)]->setFocus(Qt::TabFocusReason);
    return true;
  }
  const QList<QAbstractButton*> group = focusGroupOf(button);
  const qsizetype at = group.indexOf(button);
  // A lone button, or one that is not in its group because it takes no Tab focus, keeps the
  // ordinary handling of the key.
  if (group.size() < 2 || at < 0) return DialogSurface::eventFilter(watched, event);
  // Only the focus moves; the option is not pressed, unlike a tab, which is shown at once. It
  // wraps too: from the last of three, (2 + 1 + 3) % 3 = 0.
  group.at((at + step + group.size()) % group.size())->setFocus(Qt::TabFocusReason);
  return true;
}

// Null when the index has no page, since the stack returns null for it and the cast passes that
// on.
SettingsTabPage* SettingsCenterDialog::tab(int index) const {
  return qobject_cast<SettingsTabPage*>(m_stack->widget(index));
}

// An index out of range leaves the current tab as it is. The stack, the tab colours and the reset
// button all follow from m_active in refresh, so the member must be set first.
void SettingsCenterDialog::setActiveTab(int index) {
  if (index < 0 || index >= kTabCount) return;
  m_active = index;
  refresh();
}

// Depends only on the current theme, language and m_active, so it can run any number of times and
// in response to any change.
void SettingsCenterDialog::refresh() {
  const AppTokens tokens = AppTokens::current();
  setStyleSheet(settingsStyleSheet(tokens));
  // Icons are painted in the theme's colours: again when those change.
  const QString iconInks = cssColor(tokens.textSecondary()) + cssColor(tokens.textInverse()) +
                           cssColor(tokens.textMuted()) + cssColor(tokens.syntaxResult()) +
                           cssColor(tokens.textPrimary()) + cssColor(tokens.syntaxOperator());
  // The colours joined into one string act as a key: a single comparison tells whether any of them
  // changed, which saves repainting the icons on every settings change.
  const bool inksChanged = iconInks != m_iconInks;
  if (inksChanged) {
    // The key is empty only on the first run, when the constructor has just painted these icons in
    // the current colours.
    if (!m_iconInks.isEmpty()) {
      retintSettingsIcons(*this);
      m_tune->setPixmap(tintedPixmap(tuneIcon(), 16, tokens.syntaxResult(), devicePixelRatioF()));
    }
    m_iconInks = iconInks;
  }
  // Tab icons depend on the active tab as well as the theme. On the first run both conditions
  // hold, which gives the tabs their first icons.
  if (inksChanged || m_tintedActiveTab != m_active) tintTabIcons();
  setLayoutDirection(LocaleController::instance().textDirection());
  m_title->setFullText(settingsText("Full-Control Settings Center"));
  m_subtitle->setFullText(
      settingsText("Customize calculation engine, formatting, themes, network, and editor behaviors"));
  refreshTabButtons();
  m_stack->setCurrentIndex(m_active);
  m_reset->setText(settingsText("Reset Tab Defaults"));
  // The About tab has nothing to reset; resetActiveTab checks for it as well, for calls that do
  // not come from the button.
  m_reset->setEnabled(m_active != kAboutTab);
  m_export->setText(settingsText("Export JSON"));
  m_import->setText(settingsText("Import JSON"));
  m_done->setText(settingsText("Done"));
}

// Of all that refresh sets, only the tab bar is worked out from the width, so a resize does no
// more than this.
void SettingsCenterDialog::resizeEvent(QResizeEvent* event) {
  DialogSurface::resizeEvent(event);
  refreshTabButtons();
}

void SettingsCenterDialog::tintTabIcons() {
  const AppTokens tokens = AppTokens::current();
  for (int i = 0; i < kTabCount; ++i) {
    m_tabButtons[static_cast<std::size_t>(i)]->setIcon(tintedIcon(
        settingsTabIcon(i), kSettingsTabIcon, i == m_active ? tokens.syntaxResult() : tokens.textMuted()));
  }
  m_tintedActiveTab = m_active;
}

// Measures the tabs, has settingsTabRows choose rows and icons, then applies texts and widths. A
// dialog 820 wide leaves 820 - 2 - 12 = 806 pixels for a row; the lower bound of 0 covers a window
// narrower than its margins.
void SettingsCenterDialog::refreshTabButtons() {
  // The bar spans the dialog: its room is known here even before the buttons have been laid out.
  const int room = std::max(0, width() - 2 - 2 * kSettingsTabBarMargin);
  // Each label measured in the weight it is drawn in: the active tab's is bolder.
  std::vector<int> naturals;
  for (int i = 0; i < kTabCount; ++i) {
    QFont font = m_tabButtons[static_cast<std::size_t>(i)]->font();
    font.setWeight(i == m_active ? QFont::DemiBold : QFont::Medium);
    // The width a tab needs without its icon: a label of 60 pixels gives 60 + 19 = 79, and the
    // icon with its gap adds 21 to make 100.
    naturals.push_back(QFontMetrics(font).horizontalAdvance(tabLabel(i)) + kSettingsTabFrame);
  }
  const int iconPart = kSettingsTabIcon + kSettingsTabIconGap;
  const SettingsTabRows rows = settingsTabRows(naturals, iconPart, kSettingsTabGap, room);
  // The flag starts out true to match the icon size set in the constructor. Hiding the icons
  // shrinks them to zero size and leaves them on the buttons, so they return without being painted
  // again.
  if (rows.icons != m_tabIconsShown) {
    m_tabIconsShown = rows.icons;
    const QSize iconSize = rows.icons ? QSize(kSettingsTabIcon, kSettingsTabIcon) : QSize(0, 0);
    for (QPushButton* button : m_tabButtons) button->setIconSize(iconSize);
  }
  arrangeTabRows(rows.rowSizes);
  const int shownIcon = rows.icons ? iconPart : 0;
  for (int i = 0; i < kTabCount; ++i) {
    const std::size_t at = static_cast<std::size_t>(i);
    const QString label = tabLabel(i);
    QPushButton* button = m_tabButtons[at];
    setSettingsSelected(button, i == m_active);
    // Each tab's share of its row follows what its label needs, so that a row the labels fit gives
    // each its whole label: only a label wider than a whole row is cut, with the whole name as the
    // tooltip.
    QFont font = button->font();
    font.setWeight(i == m_active ? QFont::DemiBold : QFont::Medium);
    // With 90 pixels of room and icons shown, a tab needing 79 + 21 = 100 does not fit, and its
    // label is cut to 90 - 19 - 21 = 50 pixels. The lower bound keeps that width from going
    // negative.
    const QString text = naturals[at] + shownIcon <= room
                             ? label
                             : QFontMetrics(font).elidedText(
                                   label, Qt::ElideRight, std::max(0, room - kSettingsTabFrame - shownIcon));
    // A push button reads an ampersand in its text as a shortcut marker, which matters for
    // "Currency & FX". Measuring and cutting therefore use the plain label, and so does the
    // tooltip.
    button->setText(literalLabel(text));
    button->setToolTip(label);
  }
  int first = 0;
  for (std::size_t row = 0; row < m_tabRowLayouts.size(); ++row) {
    // Stretch positions count within a row, while i runs over all tabs, hence i - first. Tabs
    // needing 100 and 120 pixels in a row with 440 to share get about 200 and 240. The row sizes
    // must not add up to more than the number of tabs.
    for (int i = first; i < first + m_tabRowSizes[row]; ++i)
      m_tabRowLayouts[row]->setStretch(i - first, naturals[static_cast<std::size_t>(i)] + shownIcon);
    first += m_tabRowSizes[row];
  }
}

// Only the row layouts are rebuilt; the buttons stay the same objects, so their focus, connections
// and icons survive. The early return keeps a resize from rebuilding rows that have not changed.
void SettingsCenterDialog::arrangeTabRows(const std::vector<int>& rowSizes) {
  if (rowSizes == m_tabRowSizes) return;
  for (QHBoxLayout* row : m_tabRowLayouts) {
    // Every button is offered to every row, as removing one that a layout does not hold does
    // nothing. Removing the row from the bar does not free it, so it is deleted here; the buttons
    // belong to the bar widget and live on.
    for (QPushButton* button : m_tabButtons) row->removeWidget(button);
    m_tabBarRows->removeItem(row);
    delete row;
  }
  m_tabRowLayouts.clear();
  std::size_t next = 0;
  for (const int size : rowSizes) {
    auto* row = new QHBoxLayout();
    row->setSpacing(kSettingsTabGap);
    // The counter runs on across rows: sizes 4 and 3 put tabs 0 to 3 in the first and 4 to 6 in
    // the second. The equal stretch of 1 holds only until refreshTabButtons sets the real shares.
    for (int i = 0; i < size && next < m_tabButtons.size(); ++i) row->addWidget(m_tabButtons[next++], 1);
    m_tabBarRows->addLayout(row);
    m_tabRowLayouts.push_back(row);
  }
  m_tabRowSizes = rowSizes;
}

void SettingsCenterDialog::resetActiveTab() {
  if (m_active == kAboutTab) return;
  // Index 5 is the Language tab. The language belongs to the locale controller rather than the
  // settings controller, so its reset sets English there, and resetTabDefaults is reached only
  // with 0 to 4.
  if (m_active == 5) {
    LocaleController::instance().setLanguage(AppLanguage::english);
    return;
  }
  m_controller.resetTabDefaults(m_active);
}

void SettingsCenterDialog::exportConfig() {
  // The export takes the whole preferences, whichever tab is showing.
  ClipboardService::copy(this, SettingsService::exportJson(m_controller.preferences()),
                         QStringLiteral("Settings JSON"));
}

void SettingsCenterDialog::importConfig() {
  // Trimming lets text copied with blank lines around it pass the check for the opening brace.
  // That check only turns away what is plainly something else, such as a list starting with a
  // bracket; the controller decides whether the rest can be read.
  const QString text = QGuiApplication::clipboard()->text().trimmed();
  if (text.isEmpty() || !text.startsWith(u'{')) {
    AppToast::show(this, QStringLiteral("No valid JSON found in clipboard"), settingsErrorToast());
    return;
  }
  // An import can set off handlers that close this dialog while the call is still running. The
  // guarded pointer turns null then, and no toast is shown on a destroyed widget.
  QPointer<SettingsCenterDialog> self(this);
  const bool imported = m_controller.importPreferencesFromJson(text);
  if (!self) return;
  if (imported) {
    AppToast::show(this, QStringLiteral("Settings successfully imported!"));
  } else {
    AppToast::show(this, QStringLiteral("Import failed: Malformed JSON"), settingsErrorToast());
  }
}

ModalBarrierOptions SettingsCenterDialog::windowOptions() {
  ModalBarrierOptions options;
  options.maxPanelSize = QSize(820, 720);
  options.insets = QMargins(32, 24, 32, 24);
  options.panelSize = QSize(820, 720);
  // Every control shows the keyboard focus the same way, also those drawn in colours of their own
  // such as the theme tiles.
  options.focusRing = true;
  return options;
}

QPointer<SettingsCenterDialog> SettingsCenterDialog::show(QWidget* context, std::function<void()> closed) {
  auto* dialog = new SettingsCenterDialog(SettingsController::instance(), 0);
  QPointer<SettingsCenterDialog> handle(dialog);
  QPointer<ModalBarrier> barrier = ModalBarrier::show(context, dialog, windowOptions());
  // Without a window to open in, the callback runs before this returns and the handle is empty, so
  // a caller must be ready for closed to run during the call.
  if (!barrier) {
    if (closed) closed();
    return {};
  }
  // The close and Done buttons both arrive here. The barrier is the receiver of the connection,
  // which therefore ends with it.
  connect(dialog, &SettingsCenterDialog::closeRequested, barrier, [barrier] {
    if (barrier) barrier->close();
  });
  // The callback waits for the barrier to report that it has closed, not for the dialog's request
  // to close.
  connect(barrier, &ModalBarrier::closed, barrier, [closed] {
    if (closed) closed();
  });
  return handle;
}

}  // namespace kiv

#include "moc_settings_center_dialog.cpp"
