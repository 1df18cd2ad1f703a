#pragma once

#include <QColor>
#include <QIcon>
#include <QToolButton>

#include "kiv/app/core/theme/app_tokens.h"
#include "kiv/app/core/theme/css_color.h"
#include "kiv/app/core/widgets/kit_icons.h"
#include "kiv/app/features/editor/tabs/tab_strip.h"

// The look shared by the tab strip and its tabs.
namespace kiv::tab_style {

inline QColor accent() {
  return AppTokens::current().syntaxResult();
}

// A flat button of the strip: hover and pressed surfaces, the click cursor.
inline QToolButton* stripButton(QWidget* parent, const QString& name, const QString& tooltip, int width) {
  auto* button = new QToolButton(parent);
  button->setObjectName(name);
  button->setToolTip(tooltip);
  button->setAutoRaise(true);
  button->setFocusPolicy(Qt::NoFocus);
  button->setFixedSize(width, ScratchpadTabStrip::kExpandedHeight);
  button->setCursor(Qt::PointingHandCursor);
  button->setStyleSheet(
      QStringLiteral("QToolButton { border: none; background: transparent; } "
                     "QToolButton:hover { background: %1; } QToolButton:pressed { background: %2; }")
          .arg(cssColor(AppTokens::current().surfaceHover()),
               cssColor(AppTokens::current().surfaceActive())));
  return button;
}

inline QIcon tinted(const QIcon& icon, const QColor& color, int size = 16) {
  return QIcon(tintedPixmap(icon, size, color));
}

}  // namespace kiv::tab_style
