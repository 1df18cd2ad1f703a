#include "kiv/app/api/reply_ports.h"

#include <QMetaObject>
#include <QThreadPool>

namespace kiv {

ReplyPorts& ReplyPorts::instance() {
  static ReplyPorts ports;
  return ports;
}

int64_t ReplyPorts::open(QObject* receiver, Handler handler) {
  std::lock_guard lock(m_mutex);
  const int64_t port = m_next++;
  m_ports.emplace(port, Port{receiver, std::move(handler), {}});
  return port;
}

int64_t ReplyPorts::openReading(QObject* receiver, Reader reader) {
  std::lock_guard lock(m_mutex);
  const int64_t port = m_next++;
  m_ports.emplace(port, Port{receiver, {}, std::move(reader)});
  return port;
}

bool ReplyPorts::isOpen(int64_t port) {
  std::lock_guard lock(m_mutex);
  return m_ports.count(port) != 0;
}

void ReplyPorts::close(int64_t port) {
  Port closed;
  std::lock_guard lock(m_mutex);
  auto found = m_ports.find(port);
  if (found == m_ports.end()) return;
  closed = std::move(found->second);  // its handler is released outside the map
  m_ports.erase(found);
}

bool ReplyPorts::post(int64_t port, const uint8_t* message, int32_t length) {
  if (length < 0 || (length > 0 && !message)) return false;
  QByteArray bytes(reinterpret_cast<const char*>(message), length);
  return instance().deliver(port, std::move(bytes));
}

bool ReplyPorts::deliver(int64_t port, QByteArray message) {
  Port target;
  {
    std::lock_guard lock(m_mutex);
    auto found = m_ports.find(port);
    if (found == m_ports.end()) return false;
    target = std::move(found->second);
    m_ports.erase(found);
  }
  if (!target.receiver) return false;
  if (target.reader) {
    QThreadPool::globalInstance()->start(
        [receiver = target.receiver, reader = std::move(target.reader), message = std::move(message)] {
          std::function<void()> answer = reader(message);
          if (receiver && answer)
            QMetaObject::invokeMethod(receiver.data(), std::move(answer), Qt::QueuedConnection);
        });
    return true;
  }
  return QMetaObject::invokeMethod(
      target.receiver.data(),
      [handler = std::move(target.handler), message = std::move(message)] { handler(message); },
      Qt::QueuedConnection);
}

}  // namespace kiv
