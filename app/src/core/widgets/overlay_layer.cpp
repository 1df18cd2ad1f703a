#include "kiv/app/core/widgets/overlay_layer.h"

#include <QEvent>

namespace kiv {
namespace {

// Lives as a child of the entry, so it stops watching the window when the entry goes.
class OverlayPlacement final : public QObject {
 public:
  OverlayPlacement(QWidget& entry, std::function<void()> relayout)
      : QObject(&entry), m_relayout(std::move(relayout)) {}

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Resize) m_relayout();
    return QObject::eventFilter(watched, event);
  }

 private:
  std::function<void()> m_relayout;
};

}  // namespace

QWidget* overlayHostFor(QWidget* context) {
  return context ? context->window() : nullptr;
}

bool raiseOverWindow(QWidget* context, QWidget& entry, std::function<void()> relayout) {
  QWidget* host = overlayHostFor(context);
  if (!host) return false;
  entry.setParent(host);
  host->installEventFilter(new OverlayPlacement(entry, relayout));
  relayout();
  entry.show();
  entry.raise();
  return true;
}

}  // namespace kiv
