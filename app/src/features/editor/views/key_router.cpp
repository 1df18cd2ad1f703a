#include "kiv/app/features/editor/views/key_router.h"

#include <QApplication>

namespace kiv {
namespace {

bool insideModalOverlay(const QWidget* widget) {
  for (const QWidget* w = widget; w; w = w->parentWidget()) {
    if (w->property("kivModalOverlay").toBool()) return true;
  }
  return false;
}

bool holds(const QWidget* area, const QWidget* target) {
  return area && (area == target || area->isAncestorOf(target));
}

}  // namespace

KeyRouter::KeyRouter(QObject* parent) : QObject(parent) {
  qApp->installEventFilter(this);
}

KeyRouter::~KeyRouter() {
  if (qApp) qApp->removeEventFilter(this);
}

void KeyRouter::addLayer(QWidget* area, Layer layer) {
  m_layers.push_back({area, std::move(layer)});
}

bool KeyRouter::route(QWidget* target, QKeyEvent& event) {
  if (!target || insideModalOverlay(target)) return false;
  if (const auto* own = dynamic_cast<const OwnKeyHandler*>(target); own && own->ownsKey(event)) return false;
  for (Entry& entry : m_layers) {
    if (holds(entry.area, target) && entry.layer(event)) return true;
  }
  return false;
}

bool KeyRouter::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress || !watched->isWidgetType()) return false;
  auto* target = static_cast<QWidget*>(watched);
  // A press that its widget leaves travels up to the parents and is routed again there; the
  // layers holding a parent hold the child too, so they decline again.
  if (route(target, *static_cast<QKeyEvent*>(event))) {
    event->accept();
    return true;
  }
  return false;
}

}  // namespace kiv

#include "moc_key_router.cpp"
