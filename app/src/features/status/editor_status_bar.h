#pragma once

#include <QAbstractButton>
#include <QIcon>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "kiv/app/api/bridge_records.h"
#include "kiv/app/core/services/clock.h"
#include "kiv/app/core/services/single_shot_timer.h"
#include "kiv/app/features/status/telemetry_footer.h"

class QMenu;

namespace kiv {

class DocumentController;
class SettingsController;
class ThemeController;
class UiPrefs;

// What the status bar reads and calls outside the document controller; forApplication() gives the
// process-wide ones.
struct StatusBarServices {
  SettingsController* settings = nullptr;
  ThemeController* theme = nullptr;
  UiPrefs* uiPrefs = nullptr;
  // The engine's exchange-rate status; nothing when it cannot be read.
  std::function<std::optional<FxStatusDto>()> readFxStatus;
  // Starts one fetch of the rates; answers at once.
  std::function<void()> refreshRates;
  Clock clock = systemClock();
  std::function<std::unique_ptr<SingleShotTimer>()> makeTimer = makeQtSingleShotTimer;
  // The windows the bar opens; a control without one is shown disabled.
  std::function<void()> onOpenSettings;
  std::function<void()> onOpenMatrixBuilder;

  static StatusBarServices forApplication();
};

// A small bordered button of the status bar with an icon, a text and an optional drop-down arrow.
class StatusPillButton : public QAbstractButton {
  Q_OBJECT

 public:
  StatusPillButton(const QIcon& icon, const QString& text, bool dropDown, QWidget* parent);
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QIcon m_icon;
  bool m_dropDown;
};

// The bottom row of the editor window: it gathers what the footer shows (the last evaluation's
// counters, sums, the caret line, the tabs, the exchange-rate status, the calculation settings and
// the view preferences), keeps the rate status current, and adds the Samples menu and the Matrix
// button to the footer's controls.
class EditorStatusBar : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kPollIntervalMs = 60000;
  static constexpr std::chrono::milliseconds kRefreshSettleDelay{1200};
  static constexpr int kCompactBelowWidth = 600;

  explicit EditorStatusBar(DocumentController& controller,
                           StatusBarServices services = StatusBarServices::forApplication(),
                           QWidget* parent = nullptr);
  ~EditorStatusBar() override;

  TelemetryFooterBar& footer() const { return *m_footer; }
  // The footer's inputs for the current state, computed afresh.
  TelemetryFooterInputs footerInputs() const;
  const std::optional<FxStatusDto>& fxStatus() const { return m_fxStatus; }
  bool isRefreshingFx() const { return m_refreshes > 0; }
  // The Samples menu, built afresh: one item per sample sheet.
  QMenu* makeSamplesMenu(QWidget* parent);

  void loadFxStatus();
  void refreshFx();
  void rebuild();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  QWidget* buildTrailing(QWidget* parent);
  void watchSources();

  DocumentController& m_controller;
  StatusBarServices m_services;
  TelemetryFooterBar* m_footer = nullptr;
  std::optional<FxStatusDto> m_fxStatus;
  int m_refreshes = 0;
  QTimer m_pollTimer;
  std::vector<std::unique_ptr<SingleShotTimer>> m_refreshTimers;
  bool m_rebuildQueued = false;
  bool m_rebuildAlways = true;  // the next rebuild makes the bar's widgets again whatever it shows
};

}  // namespace kiv
