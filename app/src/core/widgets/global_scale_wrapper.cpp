#include "kiv/app/core/widgets/global_scale_wrapper.h"

#include <QApplication>
#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QGraphicsView>

#include "kiv/app/core/settings/settings_controller.h"

namespace kiv {

GlobalScaleWrapper::GlobalScaleWrapper(QWidget* child, QWidget* parent) : QWidget(parent), m_child(child) {
  if (m_child) {
    m_child->setParent(this);
    m_child->installEventFilter(this);
  }
  relayout();
}

bool GlobalScaleWrapper::eventFilter(QObject* watched, QEvent* event) {
  if (watched == m_child && event->type() == QEvent::PaletteChange && m_view) {
    m_view->setBackgroundBrush(m_child->palette().window());
  }
  return QWidget::eventFilter(watched, event);
}

void GlobalScaleWrapper::followSettings(SettingsController& settings) {
  QObject::disconnect(m_settingsConnection);
  // Queued: the change often comes from a control inside the scaled scene (the scale slider, a
  // reset button), whose event is still being delivered through the view that a return to scale 1
  // destroys. The new scale applies once that event has returned.
  m_settingsConnection = connect(
      &settings, &SettingsController::changed, this,
      [this, &settings] { setScale(settings.preferences().uiScale); }, Qt::QueuedConnection);
  setScale(settings.preferences().uiScale);
}

GlobalScaleWrapper::~GlobalScaleWrapper() {
  // The child belongs to the wrapper whichever way it is shown; the scene goes with the view.
  if (m_proxy) m_proxy->setWidget(nullptr);
  delete m_child;
}

void GlobalScaleWrapper::setScale(double scale) {
  if (scale == m_scale) return;
  m_scale = scale;
  relayout();
}

QSize GlobalScaleWrapper::sizeHint() const {
  return m_child ? m_child->sizeHint() : QWidget::sizeHint();
}

void GlobalScaleWrapper::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  relayout();
}

void GlobalScaleWrapper::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  relayout();
}

void GlobalScaleWrapper::relayout() {
  if (!m_child) return;
  const InterfaceScaleLayout layout = currentLayout();
  if (!layout.scaled) {
    showDirectly();
    m_child->setGeometry(rect());
    return;
  }
  if (!m_proxy && !isVisible()) {
    // The scene shows the child at once; embed it only when the wrapper shows, in its real size,
    // so the child never lays itself out (and scrolls) for a passing size.
    m_child->setGeometry(rect());
    return;
  }
  embedInScene();
  m_view->setGeometry(rect());
  m_view->setTransform(QTransform::fromScale(layout.factor, layout.factor));
  const QRectF logical(QPointF(0, 0), layout.logicalSize);
  m_proxy->setGeometry(logical);
  m_scene->setSceneRect(logical);
}

void GlobalScaleWrapper::embedInScene() {
  if (m_proxy) return;
  m_scene = new QGraphicsScene(this);
  m_view = new QGraphicsView(m_scene, this);
  m_view->setFrameShape(QFrame::NoFrame);
  m_view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  m_view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  m_view->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  // Where the child's parts meet at fractional positions, the view shows through: in the child's
  // own background colour it does not show.
  m_view->setBackgroundBrush(m_child->palette().window());
  // The child repaints itself region by region; the view redraws just the regions that changed.
  m_view->setViewportUpdateMode(QGraphicsView::MinimalViewportUpdate);
  m_view->setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing |
                         QPainter::SmoothPixmapTransform);
  const bool hadFocus = m_child->isAncestorOf(QApplication::focusWidget());
  m_child->setParent(nullptr);
  m_proxy = m_scene->addWidget(m_child);
  m_view->show();
  if (hadFocus) m_view->setFocus(Qt::OtherFocusReason);
}

void GlobalScaleWrapper::showDirectly() {
  if (!m_proxy) return;
  m_proxy->setWidget(nullptr);
  m_proxy = nullptr;
  // Deleted later: an event may still be on its way through them (a nested event loop).
  m_view->hide();
  m_view->deleteLater();  // takes nothing of the child with it any more
  m_view = nullptr;
  m_scene->deleteLater();
  m_scene = nullptr;
  m_child->setParent(this);
  m_child->show();
}

}  // namespace kiv

#include "moc_global_scale_wrapper.cpp"
