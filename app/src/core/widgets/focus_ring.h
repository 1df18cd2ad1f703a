#pragma once

#include <QPointer>
#include <QWidget>

namespace kiv {

// Shows where the keyboard is inside a dialog: a rounded ring in the theme's accent colour drawn
// around the focused control, above everything in the dialog. A child of the dialog's outermost
// widget; it follows the focus (also inside a window drawn at the interface scale, where the
// application's focus stays on the scaling view) and the focused control's moves and resizes.
class FocusRing : public QWidget {
  Q_OBJECT

 public:
  explicit FocusRing(QWidget& scope);
  ~FocusRing() override;

  // The control the ring is drawn around; none while the focus is outside the scope.
  QWidget* target() const { return m_target; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  void follow(QWidget* focused);
  void place();
  void watchChain(bool on);

  QWidget& m_scope;
  QPointer<QWidget> m_target;
};

}  // namespace kiv
