/*
 * Covers a main window with a dimmed backdrop and a framed panel, and removes both when dismissed.
 * open() hands relayout() to the window helper as a callback; relayout() fits the backdrop to the
 * parent and asks modalPanelRect() for the panel's place. The Esc shortcut, the key handler and a
 * press outside the panel all end in close().
 */
#include "kiv/app/features/functions/studio/modal_overlay.h"

#include <QKeyEvent>
#include <QPainter>
#include <QShortcut>
#include <algorithm>

#include "kiv/app/core/theme/app_tokens.h"
#include "kiv/app/core/widgets/overlay_layer.h"

namespace kiv {

QRect modalPanelRect(const QSize& host, const ModalGeometry& g) {
  const int roomWidth = host.width() - g.edges.left() - g.edges.right();
  const int top = g.top.value_or(g.edges.top());
  const int roomHeight = host.height() - top - g.edges.bottom();
  // The minimum wins over the maximum and the edges. With edges of 24, a host 800 wide and a
  // maximum of 900 give 752, while a minimum of 760 gives 760.
  const int width = std::max(g.minimum.width(), std::min(g.maximum.width(), roomWidth));
  const int height = std::max(g.minimum.height(), std::min(g.maximum.height(), roomHeight));
  const int x = (host.width() - width) / 2;
  const int y = g.top ? *g.top : (host.height() - height) / 2;
  return QRect(x, y, width, height);
}

ModalOverlay::ModalOverlay(ModalGeometry geometry) : m_geometry(geometry), m_panel(new QFrame(this)) {
  setObjectName(QStringLiteral("modal_overlay"));
  setFocusPolicy(Qt::StrongFocus);
  m_panel->setObjectName(QStringLiteral("modal_panel"));
  // Esc closes the window wherever its focus is, before a field of it can take the key.
  auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
  escape->setContext(Qt::WidgetWithChildrenShortcut);
  connect(escape, &QShortcut::activated, this, [this] { close(); });
  const AppTokens tokens = AppTokens::current();
  m_panel->setStyleSheet(
      QStringLiteral("#modal_panel { background: %1; border: 1px solid %2; border-radius: 12px; }")
          .arg(tokens.bgSecondary().name(QColor::HexArgb), tokens.hairlineBorder().name(QColor::HexArgb)));
}

bool ModalOverlay::open(QWidget* context) {
  return raiseOverWindow(context, *this, [this] { relayout(); });
}

void ModalOverlay::relayout() {
  if (QWidget* host = parentWidget()) {
    setGeometry(host->rect());
    m_panel->setGeometry(modalPanelRect(host->size(), m_geometry));
  }
}

void ModalOverlay::close() {
  if (m_closing) return;
  // Set before closed() goes out, so a slot that calls close() again cannot emit it twice.
  m_closing = true;
  hide();
  emit closed();
  // Deletion waits for the event loop, as slots and the event handler that called close() may
  // still use the overlay.
  deleteLater();
}

void ModalOverlay::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  painter.fillRect(rect(), QColor(0, 0, 0, m_geometry.backdropAlpha));
}

void ModalOverlay::mousePressEvent(QMouseEvent* event) {
  if (!m_panel->geometry().contains(event->position().toPoint())) close();
  event->accept();
}

void ModalOverlay::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    close();
    event->accept();
    return;
  }
  QWidget::keyPressEvent(event);
}

ModalOverlay* modalOverlayOf(QWidget* widget) {
  for (QWidget* w = widget; w; w = w->parentWidget())
    if (auto* overlay = qobject_cast<ModalOverlay*>(w)) return overlay;
  return nullptr;
}

}  // namespace kiv
