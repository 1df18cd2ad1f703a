#pragma once

#include <QColor>
#include <QIcon>
#include <QWidget>

namespace kiv {

// The pieces of a metric chip and where they sit, computed without painting.
struct MetricBadgeLayout {
  QSize size;
  QRect iconRect;
  QString labelText;  // the label followed by ": "
  QRect labelRect;
  QRect valueRect;
};

// A small chip that shows one measured value: an icon and the value in the chip's colour, after
// a muted label, e.g. "LATENCY: 412µs".
class MetricBadge : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kIconSize = 12;
  static constexpr int kRadius = 6;
  // The chip's fill: the theme's secondary surface, dark in a dark theme and light in a light one.
  static QColor fill();

  MetricBadge(QString label, QString value, QIcon icon, QColor color, QWidget* parent = nullptr);

  void setValue(const QString& value);
  const QString& label() const { return m_label; }
  const QString& value() const { return m_value; }
  QColor color() const { return m_color; }

  // Measured with the current typography.
  MetricBadgeLayout badgeLayout() const;
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString m_label;
  QString m_value;
  QIcon m_icon;
  QColor m_color;
};

}  // namespace kiv
