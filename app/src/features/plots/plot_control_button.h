#pragma once

#include <QAbstractButton>
#include <QBoxLayout>
#include <QColor>
#include <QIcon>
#include <QScrollArea>
#include <functional>
#include <optional>

namespace kiv {

// A segment, chip or icon button of the plot viewer. It carries its identifying key as its object
// name. Selected: a tint at low alpha behind, a tinted border and bold text in the tint; otherwise
// no fill and medium-weight muted text.
class PlotControlButton : public QAbstractButton {
  Q_OBJECT

 public:
  PlotControlButton(const QString& key, const QString& text, const QIcon& icon = {},
                    const QString& tooltip = {}, QWidget* parent = nullptr);

  bool isSelected() const { return m_selected; }
  void setSelected(bool selected, const QColor& tint);
  // A legend chip's dot before the text, and its eye after it.
  void setDot(std::optional<QColor> color);
  void setTrailingIcon(const QIcon& icon);
  void setStruck(bool struck);
  bool isStruck() const { return m_struck; }
  // A fixed square box for an icon-only button.
  void setSquare(int side);
  // The button is at least as wide as this text with a trailing icon, its content centred, so that a
  // text changing within that width does not move the buttons beside it.
  void setReservedText(const QString& text);

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  QFont textFont() const;
  double contentWidth(const QString& text, bool trailing) const;

  bool m_selected = false;
  bool m_hovered = false;
  bool m_struck = false;
  QColor m_tint;
  std::optional<QColor> m_dot;
  QIcon m_trailing;
  int m_square = 0;
  QString m_reserved;
};

// Makes the control buttons of one plot window: each is a child of the window, and a click runs its
// action and then the window's refresh, so that the buttons and the picture show the new state.
class PlotControlButtons {
 public:
  PlotControlButtons(QWidget& window, std::function<void()> refresh)
      : m_window(window), m_refresh(std::move(refresh)) {}

  // Adds the button at the end of layout.
  PlotControlButton* add(QBoxLayout& layout, const QString& key, const QString& text, const QIcon& icon,
                         const QString& tooltip, std::function<void()> action) const;

 private:
  QWidget& m_window;
  std::function<void()> m_refresh;
};

// A strip of control buttons in a frameless scroller of the given name that scrolls it sideways
// when the window is narrower than the strip; as tall as the strip and extraHeight.
QScrollArea* scrollingButtonStrip(QWidget& strip, const QString& name, int extraHeight, QWidget* parent);

}  // namespace kiv
