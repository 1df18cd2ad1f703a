#pragma once

#include <QAbstractButton>
#include <QIcon>
#include <QMargins>
#include <QVariantAnimation>
#include <functional>
#include <optional>

namespace kiv {

class AppTokens;

enum class AppButtonVariant { primary, secondary, ghost, danger, iconOnly };

// "AppButtonVariant." and the variant's name.
QString appButtonVariantText(AppButtonVariant variant);

struct AppButtonColors {
  QColor fill;
  std::optional<QColor> border;
  QColor content;

  bool operator==(const AppButtonColors&) const = default;
};

// Fill, border and content of a variant; a disabled button looks the same in every variant.
AppButtonColors appButtonColors(AppButtonVariant variant, bool enabled, const AppTokens& tokens);

struct AppButtonMetrics {
  int iconSize;
  int gap;
  QMargins padding;
  int radius;
};

AppButtonMetrics appButtonMetrics(bool compact);

// Where a button of the given size draws its icon and its label (each empty when absent): centred
// together, the icon first in the reading order of the direction, so on the right when the window
// reads right to left.
struct AppButtonContent {
  QRect icon;
  QRect label;
};
AppButtonContent appButtonContent(const QSize& button, int iconSize, int gap, int labelWidth,
                                  Qt::LayoutDirection direction);

struct AppButtonOptions {
  QString label;
  QIcon icon;
  std::function<void()> onPressed;  // none: the button is disabled
  AppButtonVariant variant = AppButtonVariant::primary;
  QString tooltip;
  bool compact = false;
};

// The shared button: a rounded box in the variant's colours with an optional icon and label.
class AppButton : public QAbstractButton {
  Q_OBJECT

 public:
  static constexpr int kHoverAnimationMs = 150;

  explicit AppButton(AppButtonOptions options, QWidget* parent = nullptr);

  const AppButtonOptions& options() const { return m_options; }
  void setOnPressed(std::function<void()> onPressed);
  // The colours it paints with now, from the current theme.
  AppButtonColors colors() const;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  void animateHover(double target);

  AppButtonOptions m_options;
  QVariantAnimation m_hover;
  double m_hoverAmount = 0;
};

}  // namespace kiv
