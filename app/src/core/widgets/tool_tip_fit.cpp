#include "kiv/app/core/widgets/tool_tip_fit.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <algorithm>

namespace kiv {
namespace {

class ToolTipFit : public QObject {
 public:
  using QObject::QObject;

  bool eventFilter(QObject* watched, QEvent* event) override {
    // The toolkit's tooltip is a label of a class of its own; it is sized and placed on the screen
    // before it shows, and again for each new text while it shows.
    if ((event->type() == QEvent::Resize || event->type() == QEvent::Show) && !m_fitting &&
        watched->inherits("QTipLabel")) {
      m_fitting = true;
      fit(*static_cast<QLabel*>(watched));
      m_fitting = false;
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  static void fit(QLabel& tip) {
    const QScreen* screen = tip.screen();
    const QRect area = screen ? screen->availableGeometry() : QRect();
    const int limit = area.isValid() ? std::min(kMaxToolTipWidth, area.width()) : kMaxToolTipWidth;
    // A window is moved by its frame's corner; a tooltip has no frame on most systems.
    QRect outer = tip.frameGeometry();
    if (tip.width() > limit) {
      tip.setWordWrap(true);
      const QSize inner(limit, tip.heightForWidth(limit));
      outer.setSize(inner + (outer.size() - tip.size()));
      // The toolkit placed the wide text away from the pointer; the narrower one starts beside it.
      outer.moveLeft(QCursor::pos().x() + 2);
      tip.resize(inner);
    }
    if (!area.isValid()) return;
    outer.moveLeft(
        std::clamp(outer.left(), area.left(), std::max(area.left(), area.right() + 1 - outer.width())));
    outer.moveTop(
        std::clamp(outer.top(), area.top(), std::max(area.top(), area.bottom() + 1 - outer.height())));
    if (outer.topLeft() != tip.pos()) tip.move(outer.topLeft());
  }

  bool m_fitting = false;
};

}  // namespace

void fitToolTipsOnScreen() {
  static QPointer<ToolTipFit> fit;
  if (fit || !qApp) return;
  fit = new ToolTipFit(qApp);
  qApp->installEventFilter(fit);
}

}  // namespace kiv
