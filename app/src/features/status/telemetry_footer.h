#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QIcon>
#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <optional>

#include "kiv/app/core/util/rational_ball.h"

class QHBoxLayout;
class QScrollArea;

namespace kiv {

// Everything the footer shows and every action it offers; the status bar fills it.
struct TelemetryFooterInputs {
  int totalLines = 0;
  int calculatedLines = 0;
  int errorLines = 0;
  uint64_t evalMicros = 0;
  uint64_t memoryBytes = 0;
  std::optional<RationalBall> sum;
  std::optional<RationalBall> avg;
  int numericCount = 0;
  int activeLine = 1;  // 1-based
  double fontSize = 14.5;
  std::function<void()> onZoomIn;
  std::function<void()> onZoomOut;
  std::function<void()> onResetZoom;
  // Builds the status bar's own controls into the given parent.
  std::function<QWidget*(QWidget* parent)> trailing;
  QString fxLabel;
  QString fxTooltip;
  bool isFxFresh = false;
  bool isRefreshingFx = false;
  std::function<void()> onRefreshFx;
  QString themeName;
  QString themeKeys;  // the shortcut that cycles the theme, empty when none is bound
  std::function<void()> onCycleTheme;
  std::function<void()> onOpenSettings;
  QString tabLabel;
  int activeFunctionsCount = 0;
  std::function<void()> onToggleTabStrip;
  bool exactMode = false;
  std::function<void(bool)> onSetExactMode;
  QString factorDomain = QStringLiteral("rational");
  bool advanced = false;
  std::function<void()> onJumpToFirstError;
  bool compact = false;
  std::optional<QString> engineError;
  std::function<void(const QString&)> onFactorDomainChanged;
};

// The two inputs make the same bar: every figure and text it shows is the same (the engine figures,
// the sum and average, the tab and the function count count only in the advanced bar). The
// callbacks are not compared.
bool showsTheSame(const TelemetryFooterInputs& a, const TelemetryFooterInputs& b);

// One read-out of the footer: an optional icon, a label followed by ": " and a value.
class TelemetryChip : public QWidget {
  Q_OBJECT

 public:
  struct Content {
    QIcon icon;
    QString label;
    QString value;
    std::optional<QColor> color;
    QString tooltip;
    std::function<void()> onClick;
  };
  TelemetryChip(Content content, QWidget* parent);
  // Shows new content in place, resizing the chip to fit it.
  void setContent(Content content);

  const QString& label() const { return m_content.label; }
  const QString& value() const { return m_content.value; }
  // The label (with its ": ") and the value as drawn: in a right-to-left window their Latin words
  // and numbers keep their own order ("1 error", "16 FX").
  QString shownLabel() const;
  QString shownValue() const;
  std::optional<QColor> color() const { return m_content.color; }
  // The colour the value is painted in: the content's colour where it reads on the bar, in a light
  // theme taken towards the theme's text until it has kLeastInkContrast against the bar.
  QColor inkColor() const;
  static constexpr double kLeastInkContrast = 4.5;
  void click();
  // The chip's whole width; the chip may be given less (setWidthCap), down to widthAtLeast().
  QSize sizeHint() const override;
  // Caps the chip's width: a value that does not fit is cut with "…" (the label stays whole).
  void setWidthCap(std::optional<int> cap);
  int widthAtLeast() const;
  // The value as painted in the chip's width: whole, or cut with "…".
  QString paintedValue() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  int valueLeft() const;
  void fitSize();

  Content m_content;
  std::optional<int> m_widthCap;
};

// The footer's small icon button, announced as a button labelled with its tooltip.
class FooterIconButton : public QAbstractButton {
  Q_OBJECT

 public:
  FooterIconButton(const QIcon& icon, const QString& tooltip, std::function<void()> onClick, QWidget* parent);
  bool isHovered() const { return m_hovered; }
  bool isPressedDown() const { return m_pressed; }
  QSize sizeHint() const override { return {25, 23}; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  QIcon m_icon;
  bool m_hovered = false;
  bool m_pressed = false;
};

// One segment of the footer's switches; a click on the active segment does nothing.
class FooterSegment : public QAbstractButton {
  Q_OBJECT

 public:
  FooterSegment(const QString& text, bool active, const QString& tooltip, std::function<void()> onChoose,
                QWidget* parent);
  bool isActive() const { return m_active; }
  // The text as drawn: "0.00 Decimal" keeps its order in a right-to-left window.
  QString shownText() const;
  QSize sizeHint() const override;
  // What the segment's text is drawn on (the switch's pill, washed with indigo when active) and
  // in: the active text keeps at least kLeastSegmentContrast against it in every theme.
  QColor backgroundColor() const;
  QColor inkColor() const;
  static constexpr double kLeastSegmentContrast = 4.5;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  static QColor activeWash();

  bool m_active;
};

// The editor window's bottom bar, 30 high: read-outs at the left that scroll sideways when they
// do not fit, and the calculation, theme, settings and zoom controls at the right. It computes
// nothing but the texts of its inputs. New inputs that keep the same set of controls only change
// the read-outs' texts in place; the bar's widgets are made again when the controls change.
class TelemetryFooterBar : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kBarHeight = 30;

  explicit TelemetryFooterBar(QWidget* parent = nullptr);
  void setInputs(TelemetryFooterInputs inputs);
  // Makes the bar's widgets again whatever changed (the theme or the fonts may have).
  void rebuildWith(TelemetryFooterInputs inputs);
  const TelemetryFooterInputs& inputs() const { return m_inputs; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  // The wheel scrolls the read-outs sideways when they do not fit.
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void rebuild();
  // Sets the read-outs' texts from the inputs; the controls stay as they are.
  void refreshReadouts();
  // Calls one of the inputs' actions as it is when the control is used.
  template <typename... Args>
  std::function<void(Args...)> forward(std::function<void(Args...)> TelemetryFooterInputs::*action);
  // Makes room for the read-outs beside the controls: drops the exchange-rate label (its tooltip
  // still tells) while the read-outs would be cut, and shows it again once there is room. The
  // read-outs up to the sum and the average always fit the bar: where they do not, the sheet's
  // name is cut with "…" first, then the lines count, then the sum and the average (their tooltips
  // tell), rather than anything being cut at the bar's edge; those after them scroll.
  void fitReadouts();
  // The width the read-outs have beside the controls.
  int readoutRoom() const;
  void capReadouts(int room);
  void buildLeft(QHBoxLayout* row, QWidget* parent);
  void buildRight(QHBoxLayout* row, QWidget* parent);

  TelemetryFooterInputs m_inputs;
  QScrollArea* m_leftScroller = nullptr;
  QPointer<QWidget> m_left;
  QPointer<QWidget> m_right;
  // The read-outs whose texts follow the sheet; null when not shown.
  struct Readouts {
    QPointer<TelemetryChip> tabs, lines, engineError, errors, sum, avg, functions, engine, memory;
  } m_readouts;
  bool m_fxLabelDropped = false;
};

}  // namespace kiv
