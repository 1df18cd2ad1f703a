#pragma once

#include <QPalette>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>

#include "kiv/app/core/theme/toolkit_theme.h"

namespace kiv {

class ThemeController;

// The one place where the look reaches Qt: the palette of a widget tree and of its tooltips.
QPalette paletteFor(const ToolkitTheme& theme);
void applyToolkitTheme(QWidget& root, const ToolkitTheme& theme);

// The background a window of its own paints: the editor's primary one, or the secondary one of
// menus, toasts and dialogs.
enum class WindowSurface { primary, secondary };

// The toolkit palette with the window background on that surface.
QPalette windowPaletteFor(const ToolkitTheme& theme, const AppThemeData& data, WindowSurface surface);

// Keeps a window of its own (a dialog, a menu) in the controller's look. Such windows do not take
// their parent's palette, so without this they show the toolkit's default colours. `restyle` runs
// after every change, for the parts of the window that set their own colours.
class WindowThemeBinding : public QObject {
  Q_OBJECT

 public:
  WindowThemeBinding(QWidget& window, ThemeController& controller, WindowSurface surface,
                     std::function<void()> restyle = {});

 private:
  void apply();

  QPointer<QWidget> m_window;
  ThemeController& m_controller;
  WindowSurface m_surface;
  std::function<void()> m_restyle;
};

// Binds a window to ThemeController::instance(); the binding lives as long as the window.
WindowThemeBinding* bindWindowTheme(QWidget& window, WindowSurface surface = WindowSurface::secondary,
                                    std::function<void()> restyle = {});

// Keeps a window tree in the controller's look: applies it now and after every change.
class ThemeBinding : public QObject {
  Q_OBJECT

 public:
  ThemeBinding(QWidget& root, ThemeController& controller);

 private:
  void apply();

  QPointer<QWidget> m_root;
  ThemeController& m_controller;
};

}  // namespace kiv
