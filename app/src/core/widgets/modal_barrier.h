#pragma once

#include <QFrame>
#include <QMargins>
#include <QPointer>
#include <QSize>
#include <QWidget>
#include <functional>
#include <optional>

namespace kiv {

struct ModalBarrierOptions {
  QSize maxPanelSize{720, 640};
  // The panel's size when set, instead of its size hint bounded by maxPanelSize.
  std::optional<QSize> panelSize;
  QMargins insets{24, 24, 24, 24};  // free space kept between the panel and the window's edges
  bool closeOnOutsideClick = true;
  bool closeOnEscape = true;
  int dimAlpha = 138;  // black at 54 %
  // Where the panel sits in a window of the given size, instead of the centred size above; asked
  // again whenever the window changes size or relayout() is called.
  std::function<QRect(const QSize& window)> placePanel = {};
};

// A dialog of the window: a dimmed barrier over the whole window, raised over everything in it,
// holding one panel in its centre. A click on the barrier outside the panel and the Escape key
// close it; closing removes barrier and panel and emits closed() once.
class ModalBarrier : public QWidget {
  Q_OBJECT

 public:
  // Shows panel over the window of context; nothing (and panel deleted) without a window.
  static QPointer<ModalBarrier> show(QWidget* context, QWidget* panel, ModalBarrierOptions options = {});

  QWidget* panel() const { return m_panel; }
  bool isClosing() const { return m_closing; }
  void close();
  // Places the barrier over its window and the panel in it again.
  void relayout();
  // Where the panel sits in a window of the given size.
  static QRect panelGeometry(const QSize& window, const QSize& wanted, const ModalBarrierOptions& options);

 signals:
  void closed();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  ModalBarrier(QWidget* panel, ModalBarrierOptions options);

  QWidget* m_panel;
  ModalBarrierOptions m_options;
  bool m_closing = false;
};

// The rounded, bordered surface of a dialog in the current theme's panel colour.
class DialogSurface : public QFrame {
  Q_OBJECT

 public:
  explicit DialogSurface(QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace kiv
