#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QIcon>
#include <functional>
#include <optional>

namespace kiv {

class AppTokens;

// Background (none when transparent) and icon colour of a title-bar button.
struct TitleButtonColors {
  std::optional<QColor> background;
  QColor icon;

  bool operator==(const TitleButtonColors&) const = default;
};

TitleButtonColors headerButtonColors(bool hovered, const AppTokens& tokens,
                                     std::optional<QColor> fixedIcon = {},
                                     std::optional<QColor> fixedBackground = {});
TitleButtonColors windowButtonColors(bool hovered, bool isClose, const AppTokens& tokens);

// The base of the bar's buttons: an icon centred in a box as high as the bar, a tooltip that is
// also the accessible name, the click cursor and a hovered flag that follows the mouse.
class TitleBarButton : public QAbstractButton {
  Q_OBJECT

 public:
  TitleBarButton(QIcon icon, const QString& tooltip, int width, double iconSize, QWidget* parent = nullptr);

  bool isHovered() const { return m_hovered; }
  void setBarIcon(const QIcon& icon);
  virtual TitleButtonColors colors() const = 0;

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  QIcon m_icon;
  int m_width;
  double m_iconSize;
  bool m_hovered = false;
};

// A 34-pixel button of the right-hand row (settings, guide, function studio).
class HeaderIconButton : public TitleBarButton {
  Q_OBJECT

 public:
  static constexpr int kWidth = 34;

  // A fixed icon colour is read from the theme on every paint.
  using ColorSource = std::function<QColor()>;

  HeaderIconButton(QIcon icon, const QString& tooltip, ColorSource fixedIconColor = {},
                   QWidget* parent = nullptr);
  TitleButtonColors colors() const override;

 private:
  ColorSource m_fixedIconColor;
};

// One of the three window buttons; the close button turns red under the mouse.
class WindowControlButton : public TitleBarButton {
  Q_OBJECT

 public:
  static constexpr int kWidth = 44;

  WindowControlButton(QIcon icon, const QString& tooltip, bool isClose, QWidget* parent = nullptr);
  TitleButtonColors colors() const override;

 private:
  bool m_isClose;
};

}  // namespace kiv

namespace kiv {

// The "more" button: three dots, in the accent colour while the window is kept on top.
class MoreMenuButton : public TitleBarButton {
  Q_OBJECT

 public:
  static constexpr int kWidth = 36;

  MoreMenuButton(std::function<bool()> keptOnTop, QWidget* parent = nullptr);
  TitleButtonColors colors() const override;

 private:
  std::function<bool()> m_keptOnTop;
};

}  // namespace kiv
