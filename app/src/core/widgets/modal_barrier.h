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
  // The panel's size when set (as far as the window has room), instead of its size hint bounded by
  // maxPanelSize.
  std::optional<QSize> panelSize{};
  // Never smaller than this, even where it leaves less than the insets free; but never larger than
  // the window itself.
  QSize minPanelSize{0, 0};
  QMargins insets{24, 24, 24, 24};  // free space kept between the panel and the window's edges
  // Anchored this far below the window's top edge; centred when none.
  std::optional<int> top{};
  bool closeOnOutsideClick = true;
  bool closeOnEscape = true;
  // Esc closes the dialog wherever its focus is, before a field inside can take the key.
  bool escapeBeforeFields = false;
  // A ring in the accent colour round the control that has the keyboard (off for a dialog whose
  // controls draw their own).
  bool focusRing = true;
  int dimAlpha = 138;  // black at 54 %
  // Where the panel sits in a window of the given size, instead of the centred size above; asked
  // again whenever the window changes size or relayout() is called.
  std::function<QRect(const QSize& window)> placePanel = {};
};

// A dialog of the window: a dimmed barrier over the whole window, raised over everything in it,
// holding one panel in its centre. A click on the barrier outside the panel and the Escape key
// close it; closing removes barrier and panel and emits closed() once.
// A dialog is either a panel shown with show(), or a subclass that fills its own DialogSurface
// panel and calls open().
class ModalBarrier : public QWidget {
  Q_OBJECT

 public:
  // Shows panel over the window of context; nothing (and panel deleted) without a window.
  static QPointer<ModalBarrier> show(QWidget* context, QWidget* panel, ModalBarrierOptions options = {});

  // Raises the barrier over the window of context; false (and nothing shown) without one.
  bool open(QWidget* context);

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
  // Tab and Shift+Tab go round the dialog's own controls and never reach the window behind it.
  bool focusNextPrevChild(bool next) override;

  // A barrier with an empty DialogSurface as its panel, for subclasses to fill.
  explicit ModalBarrier(ModalBarrierOptions options);

 private:
  ModalBarrier(QWidget* panel, ModalBarrierOptions options);

  QWidget* m_panel;
  // Where the keyboard focus was when the dialog opened: it goes back there when the dialog closes.
  QPointer<QWidget> m_returnFocus;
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
