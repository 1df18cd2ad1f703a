#pragma once

#include <QPalette>
#include <QPointer>
#include <QString>
#include <QWidget>

#include "kiv/app/core/theme/toolkit_theme.h"

namespace kiv {

class ThemeController;

// The one place where the look reaches Qt: the palette of a widget tree and of its tooltips.
QPalette paletteFor(const ToolkitTheme& theme);
void applyToolkitTheme(QWidget& root, const ToolkitTheme& theme);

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
