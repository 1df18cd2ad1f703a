#pragma once

#include <QWidget>

namespace kiv {

// A draggable divider: between an editor and its results column, or between the two panes.
// Drags report their horizontal delta; a double-click asks for the default split back.
class SplitDivider : public QWidget {
  Q_OBJECT

 public:
  enum class Kind { results, panes };

  explicit SplitDivider(Kind kind, QWidget* parent = nullptr);

  Kind kind() const { return m_kind; }
  int dividerWidth() const;
  bool isActive() const { return m_hovered || m_dragging; }

 signals:
  void dragged(double dx);
  void resetRequested();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  Kind m_kind;
  bool m_hovered = false;
  bool m_dragging = false;
  double m_lastX = 0;
};

}  // namespace kiv
