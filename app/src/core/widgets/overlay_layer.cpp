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

constexpr char kOverlayHostProperty[] = "kivOverlayHost";

}  // namespace

void markAsOverlayHost(QWidget& host) {
  host.setProperty(kOverlayHostProperty, true);
}

QWidget* overlayHostFor(QWidget* context) {
  if (!context) return nullptr;
  for (QWidget* widget = context; widget; widget = widget->parentWidget()) {
    if (widget->property(kOverlayHostProperty).toBool()) return widget;
  }
  return context->window();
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
