#pragma once

#include <QFrame>
#include <QPointer>
#include <functional>

class QLineEdit;

namespace kiv {

class ModalBarrier;

// The small modal window that asks for the x range: "Min X" and "Max X" fields prepared with the
// current view to two decimals, "Cancel" and "Apply Range". Apply reads both trimmed texts as
// numbers and hands them on; the window closes only when the receiver takes them (finite numbers
// with min < max), otherwise it stays open without a message.
class ManualRangeDialog : public QFrame {
  Q_OBJECT

 public:
  using Apply = std::function<bool(double min, double max)>;

  ManualRangeDialog(double viewMin, double viewMax, Apply apply, QWidget* parent = nullptr);

  static QPointer<ModalBarrier> open(QWidget* context, double viewMin, double viewMax, Apply apply);

  QLineEdit* minField() const { return m_min; }
  QLineEdit* maxField() const { return m_max; }
  // True when the range was taken (and the window closed).
  bool applyRange();
  void cancel();

 private:
  void dismiss();

  QLineEdit* m_min = nullptr;
  QLineEdit* m_max = nullptr;
  Apply m_apply;
};

}  // namespace kiv
