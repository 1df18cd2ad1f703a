/*
 * Carries the theme into Qt palettes, fonts and tooltips. Two bindings do the work: ThemeBinding
 * covers a whole widget tree with the toolkit palette, and WindowThemeBinding covers a separate
 * window with a palette adjusted to its surface. Each applies the look once when made and again on
 * every changed() signal, reading the controller afresh. Both are children of the widget they
 * serve, so they go when it goes.
 */
#include "kiv/app/core/theme/theme_applier.h"

#include <QMenu>
#include <QToolTip>

#include "kiv/app/core/theme/app_tokens.h"
#include "kiv/app/core/theme/popup_style.h"
#include "kiv/app/core/theme/theme_controller.h"

namespace kiv {
namespace {

// QPalette::All writes the active, inactive and disabled groups together, so a colour meant for
// one group must be set after this call.
void setAllGroups(QPalette& palette, QPalette::ColorRole role, const QColor& color) {
  palette.setColor(QPalette::All, role, color);
}

}  // namespace

QPalette paletteFor(const ToolkitTheme& theme) {
  const ToolkitColorScheme& colors = theme.colors;
  QPalette palette;
  setAllGroups(palette, QPalette::Window, theme.windowBackground);
  setAllGroups(palette, QPalette::WindowText, colors.onSurface);
  setAllGroups(palette, QPalette::Base, theme.windowBackground);
  setAllGroups(palette, QPalette::AlternateBase, colors.surface);
  setAllGroups(palette, QPalette::Text, colors.onSurface);
  setAllGroups(palette, QPalette::Button, colors.surface);
  setAllGroups(palette, QPalette::ButtonText, colors.onSurface);
  setAllGroups(palette, QPalette::BrightText, colors.error);
  setAllGroups(palette, QPalette::Highlight, theme.primaryColor);
  setAllGroups(palette, QPalette::HighlightedText, colors.onPrimary);
  setAllGroups(palette, QPalette::Link, theme.primaryColor);
  setAllGroups(palette, QPalette::ToolTipBase, theme.tooltipBackground);
  setAllGroups(palette, QPalette::ToolTipText, theme.tooltipText.color);
  setAllGroups(palette, QPalette::PlaceholderText, theme.placeholderText);
  setAllGroups(palette, QPalette::Mid, theme.dividerColor);
  setAllGroups(palette, QPalette::Dark, theme.dividerColor);
  setAllGroups(palette, QPalette::Light, colors.surface);
  // These come after the calls above because those also filled the disabled group; set earlier,
  // the placeholder colour would be overwritten with the normal text colour.
  palette.setColor(QPalette::Disabled, QPalette::Text, theme.placeholderText);
  palette.setColor(QPalette::Disabled, QPalette::WindowText, theme.placeholderText);
  palette.setColor(QPalette::Disabled, QPalette::ButtonText, theme.placeholderText);
  return palette;
}

void applyToolkitTheme(QWidget& root, const ToolkitTheme& theme) {
  const QPalette palette = paletteFor(theme);
  // A palette only, no style sheet: widgets polished under a sheet stop following their
  // parent's palette, and the next theme would not reach them.
  root.setPalette(palette);
  // A child widget does not paint its palette's window colour unless this is on.
  root.setAutoFillBackground(true);
  // Starts from the widget's own font and swaps the family only, so its size and weight stay as
  // they were.
  QFont font = root.font();
  font.setFamilies({theme.fontFamily});
  root.setFont(font);
  // Tooltip palette and font belong to the whole application, so the root themed last decides
  // them.
  QToolTip::setPalette(palette);
  QToolTip::setFont(theme.tooltipText.font());
  themeTooltips(theme);
  // Widgets that paint themselves read the tokens when they paint; ask them to paint again.
  root.update();
  // The search is recursive, so grandchildren are repainted too.
  for (QWidget* child : root.findChildren<QWidget*>()) child->update();
}

// Starts from the toolkit palette and replaces the background and text roles; roles not named
// here, such as Highlight and Link, keep their values from paletteFor.
QPalette windowPaletteFor(const ToolkitTheme& theme, const AppThemeData& data, WindowSurface surface) {
  QPalette palette = paletteFor(theme);
  const QColor background = surface == WindowSurface::primary ? data.bgPrimary : data.bgSecondary;
  setAllGroups(palette, QPalette::Window, background);
  setAllGroups(palette, QPalette::WindowText, data.textPrimary);
  setAllGroups(palette, QPalette::Text, data.textPrimary);
  setAllGroups(palette, QPalette::ButtonText, data.textPrimary);
  setAllGroups(palette, QPalette::Button, data.surfaceHover);
  // Base takes the primary background on either surface, so entry fields and lists in a secondary
  // window differ from the window around them whenever the two backgrounds do.
  setAllGroups(palette, QPalette::Base, data.bgPrimary);
  setAllGroups(palette, QPalette::AlternateBase, data.surfaceHover);
  // Must follow the setAllGroups calls, which have just put the primary text colour into the
  // disabled group.
  palette.setColor(QPalette::Disabled, QPalette::Text, data.textMuted);
  palette.setColor(QPalette::Disabled, QPalette::WindowText, data.textMuted);
  palette.setColor(QPalette::Disabled, QPalette::ButtonText, data.textMuted);
  return palette;
}

WindowThemeBinding::WindowThemeBinding(QWidget& window, ThemeController& controller, WindowSurface surface,
                                       std::function<void()> restyle)
    : QObject(&window),
      m_window(&window),
      m_controller(controller),
      m_surface(surface),
      m_restyle(std::move(restyle)) {
  // The binding is the receiver, so Qt drops the connection when the window deletes it.
  connect(&controller, &ThemeController::changed, this, &WindowThemeBinding::apply);
  apply();
}

void WindowThemeBinding::apply() {
  if (!m_window) return;
  const ToolkitTheme theme = m_controller.toolkitTheme();
  m_window->setPalette(windowPaletteFor(theme, m_controller.currentTheme(), m_surface));
  m_window->setAutoFillBackground(true);
  QFont font = m_window->font();
  font.setFamilies({theme.fontFamily});
  m_window->setFont(font);
  // A menu gets its sheet from this binding's own controller, which may differ from
  // ThemeController::instance().
  if (auto* menu = qobject_cast<QMenu*>(m_window.data()))
    menu->setStyleSheet(popupMenuStyleSheet(AppTokens(m_controller)));
  // Runs after palette, font and menu sheet are in place, so what it sets wins. For a menu, a
  // sheet set here replaces the one just given, and must therefore contain the shared rules as
  // well.
  if (m_restyle) m_restyle();
  m_window->update();
  for (QWidget* child : m_window->findChildren<QWidget*>()) child->update();
}

// The window owns the returned object, so a caller may ignore the pointer.
WindowThemeBinding* bindWindowTheme(QWidget& window, WindowSurface surface, std::function<void()> restyle) {
  return new WindowThemeBinding(window, ThemeController::instance(), surface, std::move(restyle));
}

ThemeBinding::ThemeBinding(QWidget& root, ThemeController& controller)
    : QObject(&root), m_root(&root), m_controller(controller) {
  connect(&controller, &ThemeController::changed, this, &ThemeBinding::apply);
  apply();
}

// Does nothing once the root is gone; otherwise the toolkit theme is rebuilt from the controller's
// present state.
void ThemeBinding::apply() {
  if (m_root) applyToolkitTheme(*m_root, m_controller.toolkitTheme());
}

}  // namespace kiv

#include "moc_theme_applier.cpp"
