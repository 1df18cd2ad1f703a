#pragma once

#include <QFrame>
#include <QIcon>
#include <QPointer>
#include <QVariantAnimation>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include "kiv/app/core/services/single_shot_timer.h"

class QGraphicsOpacityEffect;

namespace kiv {

struct ToastOptions {
  QString actionLabel;  // empty: "Undo"
  std::optional<std::chrono::milliseconds> duration;
  QIcon icon;  // null: a check in a circle
  bool isError = false;
  std::function<void()> onAction;
  // The timer that ends the toast; tests pass one they drive by hand.
  std::function<std::unique_ptr<SingleShotTimer>()> makeTimer = makeQtSingleShotTimer;
};

class ToastWidget;

// The shared transient message, shown at the bottom right of the window over everything else.
class AppToast {
 public:
  AppToast() = delete;

  static constexpr std::chrono::milliseconds kDefaultDuration{2000};
  // A toast with an action stays at least this long, so there is time to press it.
  static constexpr std::chrono::milliseconds kMinimumActionDuration{5000};
  static constexpr int kEdgeMargin = 32;

  // Shows the message on the window of context; nothing (and no toast) without one.
  static QPointer<ToastWidget> show(QWidget* context, const QString& message, ToastOptions options = {});

  static std::chrono::milliseconds effectiveDuration(std::optional<std::chrono::milliseconds> requested,
                                                     bool hasAction);
  // Where a toast of this size sits in a window of that size, before its slide offset.
  static QRect placement(const QSize& host, const QSize& toast);
};

// One shown toast. It fades and slides in, stays for its duration, fades and slides out and
// removes itself; pressing its action removes it at once. Toasts shown on one window while others
// still show stack upwards from the corner, the newest lowest, so none covers another; when one goes
// those above it move down.
class ToastWidget : public QFrame {
  Q_OBJECT

 public:
  static constexpr int kAnimationMs = 200;
  static constexpr double kSlideFraction = 0.4;
  static constexpr int kStackGap = 12;  // between the boxes of stacked toasts
  // The most toasts one window stacks; the stack also stays within the lower half of the window,
  // clear of its title bar. The oldest give way to the newest.
  static constexpr int kMaxStacked = 4;

  ToastWidget(const QString& message, ToastOptions options, std::chrono::milliseconds duration);

  std::chrono::milliseconds duration() const { return m_duration; }
  QString message() const { return m_message; }
  QString actionText() const;
  bool isError() const { return m_options.isError; }
  bool isDismissed() const { return m_dismissed; }
  // Removes the toast; later calls do nothing.
  void dismiss();
  void pressAction();
  void relayout();
  // The toast's box (without the room around it for its shadow), in its window's coordinates.
  QRect box() const;
  // Places every toast shown on that window again, as one comes or goes.
  static void relayoutAllOn(QWidget* host);
  // Removes the oldest toasts of that window beyond the stack's bounds.
  static void trimStackOn(QWidget* host);

 signals:
  void dismissed();

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void buildContent();
  void startExit();
  void setProgress(double progress);

  QString m_message;
  ToastOptions m_options;
  std::chrono::milliseconds m_duration;
  std::unique_ptr<SingleShotTimer> m_timer;
  QVariantAnimation m_animation;
  QGraphicsOpacityEffect* m_opacity = nullptr;
  double m_progress = 0;
  bool m_dismissed = false;
  quint64 m_order;  // later toasts have higher numbers
};

}  // namespace kiv
