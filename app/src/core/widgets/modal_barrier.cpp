#include "kiv/app/core/widgets/modal_barrier.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

#include "kiv/app/core/widgets/overlay_layer.h"

namespace kiv {

ModalBarrier::ModalBarrier(QWidget* content, QSize size, QMargins insets)
    : m_content(content), m_size(size), m_insets(insets) {
  setFocusPolicy(Qt::StrongFocus);
  content->setParent(this);
}

QPointer<ModalBarrier> ModalBarrier::show(QWidget* context, QWidget* content, QSize size, QMargins insets) {
  if (!overlayHostFor(context)) {
    delete content;
    return nullptr;
  }
  auto* barrier = new ModalBarrier(content, size, insets);
  raiseOverWindow(context, *barrier, [barrier] { barrier->relayout(); });
  content->show();
  barrier->setFocus();
  return barrier;
}

void ModalBarrier::relayout() {
  QWidget* host = parentWidget();
  if (!host) return;
  setGeometry(host->rect());
  const QRect room = rect().marginsRemoved(m_insets);
  const QSize size(std::max(0, std::min(m_size.width(), room.width())),
                   std::max(0, std::min(m_size.height(), room.height())));
  QRect box(QPoint(0, 0), size);
  box.moveCenter(room.center());
  m_content->setGeometry(box);
}

void ModalBarrier::dismiss() {
  if (m_dismissed) return;
  m_dismissed = true;
  hide();
  emit dismissed();
  deleteLater();
}

void ModalBarrier::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  painter.fillRect(rect(), QColor(0, 0, 0, backdropAlpha));
}

void ModalBarrier::mousePressEvent(QMouseEvent* event) {
  if (!m_content->geometry().contains(event->position().toPoint())) dismiss();
  event->accept();
}

void ModalBarrier::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    dismiss();
    return;
  }
  event->accept();  // keys stay inside the modal window
}

}  // namespace kiv
