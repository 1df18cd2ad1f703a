#pragma once

#include <QAbstractButton>
#include <QPointer>
#include <QWidget>

#include "kiv/app/core/i18n/app_language.h"

class QMenu;
class QWidgetAction;

namespace kiv {

class LocaleController;

// One entry of the language menu: the flag, the native name (the current language in the accent
// colour and bold), the code in parentheses, an "RTL" tag for right-to-left languages and a check
// mark on the current language. A click chooses the language.
class LanguageMenuRow : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kRowHeight = 34;

  LanguageMenuRow(AppLanguage language, bool current, QWidget* parent = nullptr);

  AppLanguage language() const { return m_language; }
  bool isCurrent() const { return m_current; }
  bool showsRtlTag() const;
  QSize sizeHint() const override;
  // The row the menu's keys are on (the menu's active entry): filled and ringed in the accent.
  void setActive(bool active);
  bool isActive() const { return m_active; }

 signals:
  void chosen(AppLanguage language);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  AppLanguage m_language;
  bool m_current;
  bool m_hovered = false;
  bool m_active = false;
};

// The title bar's language button: the current language's flag, its code in capitals and a small
// down arrow. It follows the language controller, and a click opens the menu of the twenty
// languages; choosing one (a click, or the arrow keys and Enter) makes it the interface language.
class LanguageMenuButton : public QAbstractButton {
  Q_OBJECT

 public:
  explicit LanguageMenuButton(LocaleController* controller = nullptr, QWidget* parent = nullptr);

  // "Language & Region (Deutsch)" in the current language.
  QString tooltipText() const;
  // The menu as it opens now, built afresh for the current language.
  QMenu* buildMenu();
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  LocaleController& controller() const;
  void languageChanged();
  void showMenu();

  LocaleController* m_controller;
  bool m_hovered = false;
  QPointer<QMenu> m_menu;
};

}  // namespace kiv
