#pragma once

#include <QMargins>
#include <QPointer>
#include <QSize>
#include <QWidget>

namespace kiv {

// A modal window inside the main window: a black backdrop at alpha 0x8A over everything, with
// one content widget centred on it. Esc or a click on the backdrop closes it without a result;
// closing deletes the barrier and its content.
class ModalBarrier : public QWidget {
  Q_OBJECT

 public:
  static constexpr int backdropAlpha = 0x8A;

  // Shows content (taking ownership) at most `size` large, kept `insets` away from the window's
  // edges. None, and content deleted, when context has no window.
  static QPointer<ModalBarrier> show(QWidget* context, QWidget* content, QSize size, QMargins insets);

  QWidget* content() const { return m_content; }
  void dismiss();

 signals:
  void dismissed();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  ModalBarrier(QWidget* content, QSize size, QMargins insets);
  void relayout();

  QWidget* m_content;
  QSize m_size;
  QMargins m_insets;
  bool m_dismissed = false;
};

}  // namespace kiv
