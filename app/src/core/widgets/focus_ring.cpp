/*
 * Keeps a ring around the focused control of a dialog by watching the events of the whole
 * application. Focus events choose the target in follow, while moves, resizes, shows and hides
 * only make place compute the geometry again. With no visible target the ring is hidden.
 */
#include "kiv/app/core/widgets/focus_ring.h"

#include <QApplication>
#include <QEvent>
#include <QPainter>
#include <QPainterPath>

#include "kiv/app/core/theme/app_tokens.h"

namespace kiv {
namespace {

constexpr int kRingGap = 2;    // between the control's edge and the ring
constexpr int kRingWidth = 2;  // the ring's stroke

}  // namespace

FocusRing::FocusRing(QWidget& scope) : QWidget(&scope), m_scope(scope) {
  setObjectName(QStringLiteral("focus_ring"));
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setAttribute(Qt::WA_NoSystemBackground);
  setFocusPolicy(Qt::NoFocus);
  hide();
  // On the application rather than the scope, because an event filter does not see the events of a
  // widget's descendants.
  qApp->installEventFilter(this);
}

FocusRing::~FocusRing() {
  qApp->removeEventFilter(this);
}

bool FocusRing::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::FocusIn:
      if (auto* widget = qobject_cast<QWidget*>(watched); widget && widget != this) follow(widget);
      break;
    case QEvent::FocusOut:
      if (watched == m_target) follow(nullptr);
      break;
    case QEvent::Show:
      // Focus given inside the dialog before it showed.
      if (watched == &m_scope) follow(m_scope.window()->focusWidget());
      [[fallthrough]];
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Hide:
      // A moving ancestor carries the control along or changes how much of it shows. The ring is
      // no ancestor of its target, so the moves made by place do not call it again.
      if (m_target && watched->isWidgetType() &&
          (watched == m_target || static_cast<QWidget*>(watched)->isAncestorOf(m_target))) {
        place();
      }
      break;
    default: break;
  }
  return QWidget::eventFilter(watched, event);
}

void FocusRing::follow(QWidget* focused) {
  const bool inside = focused && focused != &m_scope && m_scope.isAncestorOf(focused) &&
                      focused->focusPolicy() != Qt::NoFocus;
  m_target = inside ? focused : nullptr;
  place();
}

void FocusRing::place() {
  if (!m_target || !m_target->isVisible()) {
    hide();
    return;
  }
  // The part of the control that shows: a control half scrolled out of its view gets a ring round
  // the rest.
  QRect shown(m_target->mapTo(&m_scope, QPoint(0, 0)), m_target->size());
  // Intersects with each parent up to the scope, leaving only what none of them cuts off.
  for (QWidget* outer = m_target->parentWidget(); outer && outer != &m_scope; outer = outer->parentWidget())
    shown &= QRect(outer->mapTo(&m_scope, QPoint(0, 0)), outer->size());
  if (shown.isEmpty()) {
    hide();
    return;
  }
  // A control of 100 by 30 gets a ring widget of 108 by 38.
  const int grow = kRingGap + kRingWidth;
  setGeometry(shown.adjusted(-grow, -grow, grow, grow));
  raise();
  show();
  update();
}

void FocusRing::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(AppTokens::current().accent(), kRingWidth));
  painter.setBrush(Qt::NoBrush);
  // The stroke is centred on its path, so half its width is taken off to keep it inside the
  // widget.
  const double inset = kRingWidth / 2.0;
  painter.drawRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset), 7, 7);
}

}  // namespace kiv

#include "moc_focus_ring.cpp"
