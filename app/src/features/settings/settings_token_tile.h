#pragma once

#include <QColor>
#include <QPushButton>

class QLabel;

namespace kiv {

class AppTokens;

// A round swatch of one colour.
class ColorCircle final : public QWidget {
 public:
  ColorCircle(int diameter, QWidget* parent = nullptr);
  void setColor(const QColor& color);
  QColor color() const { return m_color; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QColor m_color;
};

// One syntax token kind of the appearance tab: its colour circle, its label (with a dot in the
// token's colour when the user customised it) and, under them, a sample line in the editor font.
class SyntaxTokenTile final : public QPushButton {
  Q_OBJECT

 public:
  static constexpr int kCircleSize = 18;
  static constexpr int kCustomDotSize = 5;

  SyntaxTokenTile(const QString& key, const QString& label, const QString& sample, QWidget* parent = nullptr);

  // Shows the token's current colour; a customised token gets a border and a dot in that colour.
  void setToken(const QColor& color, bool customised, const AppTokens& tokens);

  ColorCircle* circle() const { return m_circle; }
  ColorCircle* customDot() const { return m_dot; }
  QLabel* labelView() const { return m_label; }
  QLabel* sampleView() const { return m_sample; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void elideSample();

  QString m_sampleText;
  ColorCircle* m_circle;
  ColorCircle* m_dot;
  QLabel* m_label;
  QLabel* m_sample;
};

}  // namespace kiv
