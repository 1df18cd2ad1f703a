#pragma once

#include <QFrame>
#include <QMargins>
#include <QPointer>
#include <QSize>
#include <optional>

namespace kiv {

// Where a modal window sits over its main window.
struct ModalGeometry {
  QSize minimum{0, 0};
  QSize maximum;
  QMargins edges{24, 20, 24, 20};  // the least room kept to the main window's edges
  std::optional<int> top;          // anchored this far below the top edge; centred when none
  int backdropAlpha = 0x8A;
};

// The panel's place in a main window of size host: as large as the maximum and the edges allow,
// never below the minimum, centred (or anchored at the top).
QRect modalPanelRect(const QSize& host, const ModalGeometry& geometry);

// A modal window of the application: a dimmed backdrop over the whole main window with a framed
// panel on it. Esc or a press on the backdrop closes it; closing emits closed() and deletes it.
class ModalOverlay : public QWidget {
  Q_OBJECT

 public:
  explicit ModalOverlay(ModalGeometry geometry);

  // Raises the overlay over the window of context; false (and nothing shown) without one.
  bool open(QWidget* context);
  QFrame* panel() const { return m_panel; }
  bool isClosing() const { return m_closing; }
  // Later calls do nothing.
  void close();

 signals:
  void closed();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void relayout();

  ModalGeometry m_geometry;
  QFrame* m_panel;
  bool m_closing = false;
};

// The overlay that holds widget, or none.
ModalOverlay* modalOverlayOf(QWidget* widget);

}  // namespace kiv
