/*
 * Keeps messages in order of arrival and shows the next when the current toast reports that it is
 * dismissed; m_current tells add() whether one is already up.
 */
#include "kiv/app/core/widgets/toast_queue.h"

namespace kiv {

ToastQueue::ToastQueue(QWidget* context) : QObject(context), m_context(context) {}

void ToastQueue::add(const QString& message, ToastOptions options) {
  m_waiting.append(Entry{message, std::move(options)});
  if (!m_current) showNext();
}

void ToastQueue::showNext() {
  while (!m_waiting.isEmpty() && m_context) {
    Entry next = m_waiting.takeFirst();
    m_current = AppToast::show(m_context, next.message, std::move(next.options));
    if (!m_current) continue;  // no overlay to show it on
    connect(m_current, &ToastWidget::dismissed, this, [this] {
      // Cleared first, so current() is empty if nothing follows.
      m_current = nullptr;
      showNext();
    });
    return;
  }
}

}  // namespace kiv

#include "moc_toast_queue.cpp"
