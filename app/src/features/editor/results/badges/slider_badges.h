#pragma once

#include <optional>

#include "kiv/app/features/editor/results/badges/result_badge.h"

namespace kiv {

// The range a slider or stepper works on: [minimum, maximum] when minimum < maximum, else
// [maximum, minimum + 1] turned the right way, so low < high for finite numbers.
struct ControlRange {
  double low = 0;
  double high = 1;
};
ControlRange controlRange(double minimum, double maximum);
// The slider's number of divisions: (high − low) / step rounded, used only within 1..500;
// none makes the slider continuous.
std::optional<int> sliderDivisions(const ControlRange& range, double step);

// A slider line's control: label chip, track with thumb, and the number. Dragging or clicking the
// track reports every new number; the wheel moves by the step (1 without one) and does not snap.
class SliderBadge : public ResultBadge {
  Q_OBJECT

 public:
  explicit SliderBadge(QWidget* parent = nullptr) : ResultBadge(parent) {}

  void setRecord(const LineResultDto& line) override;
  double preferredWidth() const override;

  double currentValue() const { return m_current; }
  // The number shown: the local number clamped to the range.
  double shownValue() const;
  QString valueText() const { return formatValueText(); }
  QString chipText() const;
  // The track's span in the badge's coordinates.
  QRectF trackRect() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

 private:
  QString formatValueText() const;
  double valueWidth() const;
  void moveTo(double x);

  SliderDataDto m_data;
  bool m_hasRecord = false;
  double m_current = 0;
  bool m_dragging = false;
};

// A stepper line's control: label chip, minus, the number (unclamped), plus. Each press steps
// once, clamped into the range; the wheel steps too.
class StepperBadge : public ResultBadge {
  Q_OBJECT

 public:
  explicit StepperBadge(QWidget* parent = nullptr) : ResultBadge(parent) {}

  void setRecord(const LineResultDto& line) override;
  double preferredWidth() const override;

  double value() const { return m_value; }
  QString valueText() const;
  QString chipText() const;
  bool minusEnabled() const;
  bool plusEnabled() const;
  QRectF minusRect() const;
  QRectF plusRect() const;
  void stepBy(double delta);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void onHoverChanged() override;

 private:
  double buttonSide() const;
  double effectiveStep() const { return m_data.step > 0 ? m_data.step : 1; }
  void paintButton(QPainter& painter, const QRectF& rect, bool plus, bool enabled) const;

  StepperDataDto m_data;
  bool m_hasRecord = false;
  double m_value = 0;
  std::optional<bool> m_hoveredButton;  // true: plus
};

}  // namespace kiv
