#include "kiv/app/core/theme/popup_style.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QMenu>
#include <QPointer>

#include "kiv/app/core/theme/app_tokens.h"
#include "kiv/app/core/theme/css_color.h"
#include "kiv/app/core/theme/scroll_bar_style.h"
#include "kiv/app/core/theme/theme_applier.h"
#include "kiv/app/core/theme/theme_controller.h"

namespace kiv {
namespace {

// The toolkit's tooltip window: one label, made anew or reused for each tooltip.
bool isTooltipWindow(const QObject* object) {
  return object->isWidgetType() && object->inherits("QTipLabel");
}

// Gives each tooltip window the current tooltip look as the toolkit makes it ready, before its
// size is measured, so that the size counts the look's border and padding. Over a widget under a
// style sheet the toolkit gives the window an empty sheet of its own each time it places it, so
// that the sheets around that widget reach it: the look takes that sheet's place at once, and the
// sheets around still reach it.
class TooltipLook final : public QObject {
 public:
  explicit TooltipLook(QObject* parent) : QObject(parent) {}

  void setStyleSheet(const QString& sheet) {
    m_sheet = sheet;
    for (QWidget* window : QApplication::topLevelWidgets()) {
      if (isTooltipWindow(window) && window->styleSheet() != m_sheet) {
        window->setStyleSheet(m_sheet);
        window->adjustSize();
      }
    }
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    const QEvent::Type type = event->type();
    if ((type == QEvent::Polish || type == QEvent::StyleChange) && isTooltipWindow(watched)) {
      auto* window = static_cast<QWidget*>(watched);
      if (window->styleSheet() != m_sheet) window->setStyleSheet(m_sheet);
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  QString m_sheet;
};

}  // namespace

QString popupMenuStyleSheet(const AppTokens& tokens) {
  return QStringLiteral(
             "QMenu { background: %1; color: %2; border: 1px solid %3; padding: 4px 0px; }"
             "QMenu::item { background: transparent; color: %2; padding: 8px 16px 8px 12px; }"
             "QMenu::item:selected { background: %4; }"
             "QMenu::item:disabled { color: %5; }"
             "QMenu::separator { height: 1px; background: %3; margin: 4px 0px; }")
             .arg(cssColor(tokens.bgSecondary()), cssColor(tokens.textPrimary()),
                  cssColor(tokens.hairlineBorder()), cssColor(tokens.surfaceHover()),
                  cssColor(tokens.textMuted())) +
         thinScrollBarStyleSheet(tokens);
}

QString popupListStyleSheet(const AppTokens& tokens) {
  return QStringLiteral(
             "QAbstractItemView { background: %1; color: %2; border: none; outline: 0;"
             " selection-background-color: %3; selection-color: %2; }"
             "QAbstractItemView::item { background: transparent; color: %2; min-height: 26px;"
             " padding: 0px 8px; }"
             "QAbstractItemView::item:selected, QAbstractItemView::item:hover { background: %3; }"
             "QAbstractItemView::item:disabled { color: %4; }")
             .arg(cssColor(tokens.bgSecondary()), cssColor(tokens.textPrimary()),
                  cssColor(tokens.surfaceHover()), cssColor(tokens.textMuted())) +
         thinScrollBarStyleSheet(tokens);
}

QString tooltipStyleSheet(const ToolkitTheme& theme) {
  return QStringLiteral(
             "QToolTip { background-color: %1; color: %2; border: 1px solid %3; border-radius: 6px;"
             " padding: 1px 4px; }")
      .arg(cssColor(theme.tooltipBackground), cssColor(theme.tooltipText.color),
           cssColor(theme.tooltipBorder));
}

void themeTooltips(const ToolkitTheme& theme) {
  QCoreApplication* application = QCoreApplication::instance();
  if (!application) return;
  static QPointer<TooltipLook> look;
  if (!look) {
    look = new TooltipLook(application);
    application->installEventFilter(look);
  }
  look->setStyleSheet(tooltipStyleSheet(theme));
}

void themePopupMenu(QMenu& menu, QString extraRules) {
  // The binding gives the menu the secondary surface's palette and font; the sheet draws the rows.
  bindWindowTheme(menu, WindowSurface::secondary,
                  [menu = QPointer<QMenu>(&menu), extraRules = std::move(extraRules)] {
                    if (menu) menu->setStyleSheet(popupMenuStyleSheet(AppTokens::current()) + extraRules);
                  });
}

void themeDropDownList(QComboBox& box) {
  QAbstractItemView* view = box.view();
  // The frame the list opens in: a window of its own, made with the list. The box hands it its own
  // palette whenever that changes, so the look comes from style sheets alone.
  QWidget* frame = view->parentWidget();
  auto restyle = [view = QPointer<QAbstractItemView>(view), frame = QPointer<QWidget>(frame)] {
    const AppTokens tokens = AppTokens::current();
    if (view) view->setStyleSheet(popupListStyleSheet(tokens));
    if (frame && frame != view) {
      frame->setStyleSheet(
          QStringLiteral("QComboBoxPrivateContainer { background: %1; border: 1px solid %2; }")
              .arg(cssColor(tokens.bgSecondary()), cssColor(tokens.hairlineBorder())));
    }
  };
  restyle();
  QObject::connect(&ThemeController::instance(), &ThemeController::changed, view, restyle);
}

}  // namespace kiv
