#include "kiv/app/core/widgets/drop_down_wheel_guard.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QPointer>

namespace kiv {
namespace {

class DropDownWheelGuard : public QObject {
 public:
  using QObject::QObject;

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Polish) {
      // A drop-down takes the focus from a click or Tab, not from a wheel turn passing over it.
      if (auto* dropDown = qobject_cast<QComboBox*>(watched);
          dropDown && dropDown->focusPolicy() == Qt::WheelFocus)
        dropDown->setFocusPolicy(Qt::StrongFocus);
    } else if (event->type() == QEvent::Wheel) {
      QComboBox* dropDown = dropDownOf(watched);
      if (dropDown && !dropDown->hasFocus()) {
        // Ignored, the turn goes on to the drop-down's parents.
        event->ignore();
        return true;
      }
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  // The drop-down the wheel is over: itself, or its text field when it is editable.
  static QComboBox* dropDownOf(QObject* watched) {
    if (auto* dropDown = qobject_cast<QComboBox*>(watched)) return dropDown;
    return watched ? qobject_cast<QComboBox*>(watched->parent()) : nullptr;
  }
};

}  // namespace

void guardDropDownWheel() {
  static QPointer<DropDownWheelGuard> guard;
  if (guard || !qApp) return;
  guard = new DropDownWheelGuard(qApp);
  qApp->installEventFilter(guard);
}

}  // namespace kiv
