#include "kiv/app/core/widgets/control_wheel_guard.h"

#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QPointer>
#include <QScrollBar>

namespace kiv {
namespace {

// A control whose value a wheel turn changes: a drop-down, a slider or a spin box, not a scroll bar.
bool isValueControl(QObject* object) {
  if (!object || !object->isWidgetType()) return false;
  if (qobject_cast<QComboBox*>(object) || qobject_cast<QAbstractSpinBox*>(object)) return true;
  return qobject_cast<QAbstractSlider*>(object) && !qobject_cast<QScrollBar*>(object);
}

class ControlWheelGuard : public QObject {
 public:
  using QObject::QObject;

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Polish) {
      // Such a control takes the focus from a click or Tab, not from a wheel turn passing over it.
      if (auto* control = qobject_cast<QWidget*>(watched);
          isValueControl(control) && control->focusPolicy() == Qt::WheelFocus)
        control->setFocusPolicy(Qt::StrongFocus);
    } else if (event->type() == QEvent::Wheel) {
      QWidget* control = controlOf(watched);
      if (control && !control->hasFocus()) {
        // Ignored, the turn goes on to the control's parents.
        event->ignore();
        return true;
      }
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  // The control the wheel is over: itself, or its text field when it has one (an editable
  // drop-down, a spin box).
  static QWidget* controlOf(QObject* watched) {
    if (isValueControl(watched)) return static_cast<QWidget*>(watched);
    QObject* parent = watched ? watched->parent() : nullptr;
    return isValueControl(parent) ? static_cast<QWidget*>(parent) : nullptr;
  }
};

}  // namespace

void guardControlWheel() {
  static QPointer<ControlWheelGuard> guard;
  if (guard || !qApp) return;
  guard = new ControlWheelGuard(qApp);
  qApp->installEventFilter(guard);
}

}  // namespace kiv
