#pragma once

#include <QPointer>
#include <functional>
#include <vector>

#include "kiv/app/core/widgets/ellipsis_label.h"
#include "kiv/app/core/widgets/modal_barrier.h"
#include "kiv/app/features/settings/settings_tab_rows.h"

class QHBoxLayout;
class QLabel;
class QVBoxLayout;
class QPushButton;
class QStackedWidget;

namespace kiv {

class SettingsController;
class SettingsTabPage;

// The settings window: a header, seven tabs over one stack, and a footer that resets the visible
// tab, exports the settings to the clipboard, imports them from it and closes. It keeps no settings
// of its own: every control calls a setter of the settings controller.
class SettingsCenterDialog : public DialogSurface {
  Q_OBJECT

 public:
  static constexpr int kTabCount = 7;
  static constexpr int kAboutTab = 6;

  // Opens the window over the window of context, on the Calculation tab; closed runs when it closes.
  static QPointer<SettingsCenterDialog> show(QWidget* context, std::function<void()> closed = {});
  // How the window opens over the editor window: its size and margins, and the focus ring that shows
  // where the keyboard is.
  static ModalBarrierOptions windowOptions();

  explicit SettingsCenterDialog(SettingsController& controller, int initialTab = 0,
                                QWidget* parent = nullptr);

  int activeTab() const { return m_active; }
  void setActiveTab(int index);
  SettingsTabPage* tab(int index) const;
  // The tab label of an index in the current language; empty outside 0..6.
  static QString tabLabel(int index);

  void resetActiveTab();
  void exportConfig();
  void importConfig();

 signals:
  void closeRequested();

 protected:
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void refresh();
  // The tabs' rows and each tab's share of its row, with its whole label (without the icons, or on
  // more rows, when only that leaves room); again on every resize.
  void refreshTabButtons();
  // Puts the tab buttons into rows of these sizes, when they are not there already.
  void arrangeTabRows(const std::vector<int>& rowSizes);
  // Each tab's icon in the active or the muted colour; only when the theme or the active tab changes.
  void tintTabIcons();

  SettingsController& m_controller;
  int m_active = 0;
  QLabel* m_tune;
  EllipsisLabel* m_title;
  EllipsisLabel* m_subtitle;
  std::vector<QPushButton*> m_tabButtons;
  QVBoxLayout* m_tabBarRows;
  std::vector<QHBoxLayout*> m_tabRowLayouts;
  std::vector<int> m_tabRowSizes;
  bool m_tabIconsShown = true;
  QStackedWidget* m_stack;
  QPushButton* m_reset;
  QPushButton* m_export;
  QPushButton* m_import;
  QPushButton* m_done;
  QString m_iconInks;          // the theme colours the icons were last painted in
  int m_tintedActiveTab = -1;  // the tab whose icon was last painted in the active colour
};

}  // namespace kiv
