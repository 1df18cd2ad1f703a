#include "kiv/app/core/widgets/modal_barrier.h"
#include "kiv/app/core/theme/color_blend.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QShortcut>
#include <algorithm>

#include "kiv/app/core/theme/app_tokens.h"
#include "kiv/app/core/widgets/focus_ring.h"
#include "kiv/app/core/widgets/overlay_layer.h"

namespace kiv {

namespace {
// The barrier dims with black in every theme; its alpha comes from the options.
const QColor kBarrierBlack = QColor::fromRgb(0, 0, 0);
}  // namespace

QPointer<ModalBarrier> ModalBarrier::show(QWidget* context, QWidget* panel, ModalBarrierOptions options) {
  if (!overlayHostFor(context)) {
    delete panel;
    return nullptr;
  }
  auto* barrier = new ModalBarrier(panel, options);
  barrier->open(context);
  barrier->setFocus(Qt::OtherFocusReason);
  return barrier;
}

bool ModalBarrier::open(QWidget* context) {
  QWidget* focused = QApplication::focusWidget();
  // In a window drawn at the interface scale the application's focus is on the scaling view; the
  // widget that has the keyboard is the focus widget of the content the view shows.
  if (QWidget* host = overlayHostFor(context); host && host->window()->graphicsProxyWidget()) {
    if (QWidget* inner = host->window()->focusWidget()) focused = inner;
  }
  if (focused && !isAncestorOf(focused)) m_returnFocus = focused;
  return raiseOverWindow(context, *this, [this] { relayout(); });
}

ModalBarrier::ModalBarrier(QWidget* panel, ModalBarrierOptions options) : m_panel(panel), m_options(options) {
  setObjectName(QStringLiteral("modal_barrier"));
  setFocusPolicy(Qt::StrongFocus);
  m_panel->setParent(this);
  if (m_options.focusRing) new FocusRing(*this);
  if (m_options.closeOnEscape && m_options.escapeBeforeFields) {
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setContext(Qt::WidgetWithChildrenShortcut);
    connect(escape, &QShortcut::activated, this, [this] { close(); });
  }
}

ModalBarrier::ModalBarrier(ModalBarrierOptions options) : ModalBarrier(new DialogSurface, options) {}

void ModalBarrier::relayout() {
  if (!parentWidget()) return;
  setGeometry(parentWidget()->rect());
  if (m_options.placePanel) {
    m_panel->setGeometry(m_options.placePanel(size()));
    return;
  }
  ModalBarrierOptions options = m_options;
  const QSize wanted = m_panel->sizeHint().expandedTo(m_panel->minimumSizeHint());
  QRect box = panelGeometry(size(), wanted, options);
  // Content that wraps (rows of chips, wrapped text) grows taller in a panel narrower than it
  // wants: the panel takes that height too, as far as the window has room (and, without a set
  // size, no taller than its largest size).
  if (m_panel->hasHeightForWidth()) {
    const int needed = m_panel->heightForWidth(box.width());
    if (needed > box.height()) {
      if (options.panelSize) options.panelSize->setHeight(needed);
      box = panelGeometry(size(), QSize(wanted.width(), needed), options);
    }
  }
  m_panel->setGeometry(box);
}

QRect ModalBarrier::panelGeometry(const QSize& window, const QSize& wanted,
                                  const ModalBarrierOptions& options) {
  QRect room = QRect(QPoint(0, 0), window).marginsRemoved(options.insets);
  if (options.top) room.setTop(*options.top);
  const QSize size = options.panelSize.value_or(wanted.boundedTo(options.maxPanelSize));
  // The minimum may eat into the insets but never reaches past the window's edges: a panel wider
  // than the window would cut its own controls off.
  const auto fit = [](int wanted, int space, int least, int whole) {
    return std::max(std::min(least, whole), std::clamp(wanted, 0, std::max(0, space)));
  };
  QRect box(QPoint(0, 0),
            QSize(fit(size.width(), room.width(), options.minPanelSize.width(), window.width()),
                  fit(size.height(), room.height(), options.minPanelSize.height(), window.height())));
  box.moveCenter(room.center());
  if (options.top) box.moveTop(*options.top);
  // Kept inside the window when the minimum made it larger than the room between the insets.
  box.moveLeft(std::clamp(box.left(), 0, std::max(0, window.width() - box.width())));
  box.moveTop(std::clamp(box.top(), 0, std::max(0, window.height() - box.height())));
  return box;
}

void ModalBarrier::close() {
  if (m_closing) return;
  m_closing = true;
  hide();
  if (m_returnFocus && m_returnFocus->isVisible() && m_returnFocus->isEnabled()) {
    m_returnFocus->setFocus(Qt::OtherFocusReason);
  }
  emit closed();
  deleteLater();
}

void ModalBarrier::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  painter.fillRect(rect(), withAlpha(kBarrierBlack, m_options.dimAlpha));
}

void ModalBarrier::mousePressEvent(QMouseEvent* event) {
  if (m_options.closeOnOutsideClick && !m_panel->geometry().contains(event->position().toPoint())) {
    close();
    return;
  }
  event->accept();
}

void ModalBarrier::keyPressEvent(QKeyEvent* event) {
  if (m_options.closeOnEscape && event->key() == Qt::Key_Escape) {
    close();
    return;
  }
  event->accept();
}

bool ModalBarrier::focusNextPrevChild(bool next) {
  const auto takesTab = [this](QWidget* widget) {
    return widget != this && isAncestorOf(widget) && (widget->focusPolicy() & Qt::TabFocus) == Qt::TabFocus &&
           widget->isVisible() && widget->isEnabled() && !widget->focusProxy();
  };
  // The dialog's controls in the window's focus chain (a ring through every widget), then any
  // control that chain lost (a control built on its own and placed into the dialog later).
  QList<QWidget*> order;
  for (QWidget* widget = nextInFocusChain(); widget != this; widget = widget->nextInFocusChain()) {
    if (takesTab(widget)) order << widget;
  }
  for (QWidget* widget : findChildren<QWidget*>()) {
    if (takesTab(widget) && !order.contains(widget)) order << widget;
  }
  if (order.isEmpty()) return true;
  const qsizetype at = order.indexOf(window()->focusWidget());
  const qsizetype count = order.size();
  QWidget* candidate = at < 0 ? (next ? order.first() : order.last())
                              : order.at(((next ? at + 1 : at - 1) % count + count) % count);
  candidate->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
  // A control that scrolls with its view is brought into sight.
  for (QWidget* outer = candidate->parentWidget(); outer && outer != this; outer = outer->parentWidget()) {
    if (auto* scroll = qobject_cast<QScrollArea*>(outer)) scroll->ensureWidgetVisible(candidate, 8, 8);
    if (auto* list = qobject_cast<QAbstractItemView*>(outer); list && list->model()) {
      for (int row = 0; row < list->model()->rowCount(list->rootIndex()); ++row) {
        const QModelIndex index = list->model()->index(row, 0, list->rootIndex());
        QWidget* shown = list->indexWidget(index);
        if (shown && (shown == candidate || shown->isAncestorOf(candidate))) list->scrollTo(index);
      }
    }
  }
  return true;
}

DialogSurface::DialogSurface(QWidget* parent) : QFrame(parent) {
  setAutoFillBackground(false);
}

void DialogSurface::paintEvent(QPaintEvent* /*event*/) {
  const AppTokens tokens = AppTokens::current();
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  QPainterPath path;
  path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
  painter.fillPath(path, tokens.bgSecondary());
  painter.setPen(QPen(tokens.hairlineBorder(), 1));
  painter.drawPath(path);
}

}  // namespace kiv

#include "moc_modal_barrier.cpp"
