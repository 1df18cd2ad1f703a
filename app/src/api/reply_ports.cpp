#include "kiv/app/api/reply_ports.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThreadPool>
#include <utility>
#include <vector>

#include "kiv/app/api/message_read_once.h"
#include "kiv/codec/releasing_copy.h"

namespace kiv {
namespace {

void closeAllAtTheEnd() {
  ReplyPorts::instance().closeAll();
}

}  // namespace

ReplyPorts& ReplyPorts::instance() {
  // Never destroyed: the engine's worker may still post while static destructors run.
  static ReplyPorts* const ports = new ReplyPorts();
  return *ports;
}

int64_t ReplyPorts::open(QObject* receiver, Handler handler) {
  return add(receiver, Port{receiver, std::move(handler), {}});
}

int64_t ReplyPorts::openReading(QObject* receiver, Reader reader) {
  return add(receiver, Port{receiver, {}, std::move(reader)});
}

int64_t ReplyPorts::add(QObject* receiver, Port port) {
  watch(receiver);
  std::lock_guard lock(m_mutex);
  const int64_t number = m_next++;
  // A port without a receiver is open, and drops its message.
  m_ports.emplace(number, std::move(port));
  return number;
}

// Called on the receiver's thread, where it was made: the connection is in place before any
// message for it can arrive.
void ReplyPorts::watch(QObject* receiver) {
  bool watchEnd = false;
  {
    std::lock_guard lock(m_mutex);
    if (!m_endWatched && QCoreApplication::instance()) watchEnd = m_endWatched = true;
    if (!receiver || !m_watched.insert(receiver).second) receiver = nullptr;
  }
  // Post routines run as the application object goes, before it drains its thread pool.
  if (watchEnd) qAddPostRoutine(&closeAllAtTheEnd);
  // A direct connection: the ports close on the destroying thread, before the object is gone.
  if (receiver) QObject::connect(receiver, &QObject::destroyed, [receiver] { instance().forget(receiver); });
}

void ReplyPorts::forget(QObject* receiver) {
  std::vector<Port> closed;  // released outside the lock
  InOrder waiting;
  std::lock_guard lock(m_mutex);
  m_watched.erase(receiver);
  if (auto order = m_order.find(receiver); order != m_order.end()) {
    waiting = std::move(order->second);
    m_order.erase(order);
  }
  for (auto port = m_ports.begin(); port != m_ports.end();) {
    if (port->second.receiver != receiver) {
      ++port;
      continue;
    }
    closed.push_back(std::move(port->second));
    port = m_ports.erase(port);
  }
}

bool ReplyPorts::isOpen(int64_t port) {
  std::lock_guard lock(m_mutex);
  auto found = m_ports.find(port);
  return found != m_ports.end() && !found->second.reading;
}

void ReplyPorts::close(int64_t port) {
  Port closed;  // its handler is released outside the lock
  std::vector<std::function<void()>> dropped;
  std::lock_guard lock(m_mutex);
  auto found = m_ports.find(port);
  if (found == m_ports.end()) return;
  // Its answer is dropped now rather than once read: the answers after it need not wait for it.
  if (found->second.reading) release(found->second.receiver, found->second.place, nullptr, dropped);
  closed = std::move(found->second);
  m_ports.erase(found);
}

void ReplyPorts::closeAll() {
  std::map<int64_t, Port> closed;  // released outside the lock
  std::map<QObject*, InOrder> waiting;
  std::lock_guard lock(m_mutex);
  closed.swap(m_ports);
  waiting.swap(m_order);
  m_endWatched = false;  // a later application watches its own end
}

bool ReplyPorts::post(int64_t port, const uint8_t* message, int32_t length) {
  if (length < 0 || (length > 0 && !message)) return false;
  // The engine never reads a posted message again: the pages copied are given back as the copy
  // goes, so that a sheet's answer is not held twice.
  QByteArray bytes;
  bytes.reserve(length);
  wire::copy_releasing(message, static_cast<size_t>(length), [&bytes](const uint8_t* part, size_t count) {
    bytes.append(reinterpret_cast<const char*>(part), static_cast<qsizetype>(count));
  });
  return instance().deliver(port, std::move(bytes));
}

bool ReplyPorts::deliver(int64_t port, QByteArray message) {
  Port target;  // released outside the lock
  std::vector<std::function<void()>> dropped;
  std::lock_guard lock(m_mutex);
  auto found = m_ports.find(port);
  if (found == m_ports.end() || found->second.reading) return false;
  if (found->second.receiver) found->second.place = m_order[found->second.receiver].posted++;
  if (!found->second.reader) {
    target = std::move(found->second);
    m_ports.erase(found);
    if (!target.receiver) return false;
    release(
        target.receiver, target.place,
        [handler = std::move(target.handler), message = std::move(message)] { handler(message); }, dropped);
    return true;
  }
  // Started under the lock: the application's end, which closes every port first, cannot take
  // the pool away meanwhile. Without an application there is no pool, and nobody to answer.
  QThreadPool* const pool = found->second.receiver ? QThreadPool::globalInstance() : nullptr;
  if (!pool) {
    target = std::move(found->second);
    m_ports.erase(found);
    return false;
  }
  // The port stays while its message is read, so that closing it drops the answer.
  found->second.reading = true;
  pool->start([port, reader = std::move(found->second.reader), message = std::move(message)]() mutable {
    std::function<void()> answer;
    {
      const MessageReadOnce once(message);
      answer = reader(message);
    }
    message = QByteArray();  // freed before what was read from it is put to use
    instance().handOver(port, std::move(answer));
  });
  return true;
}

void ReplyPorts::handOver(int64_t port, std::function<void()> answer) {
  Port target;  // released outside the lock, with an answer nobody takes
  std::vector<std::function<void()>> dropped;
  std::lock_guard lock(m_mutex);
  auto found = m_ports.find(port);
  if (found == m_ports.end() || !found->second.reading) {
    dropped.push_back(std::move(answer));  // closed while it was read
    return;
  }
  target = std::move(found->second);
  m_ports.erase(found);
  release(target.receiver, target.place, std::move(answer), dropped);
}

// Under the lock: the answer of the message at `place` is in (none: dropped); the receiver's
// answers are handed over from the first place not handed yet for as long as they are in.
void ReplyPorts::release(QObject* receiver, uint64_t place, std::function<void()> answer,
                         std::vector<std::function<void()>>& dropped) {
  auto order = m_order.find(receiver);
  if (order == m_order.end()) {
    dropped.push_back(std::move(answer));
    return;
  }
  InOrder& queue = order->second;
  queue.waiting.emplace(place, std::move(answer));
  while (!queue.waiting.empty() && queue.waiting.begin()->first == queue.handed) {
    std::function<void()> next = std::move(queue.waiting.begin()->second);
    queue.waiting.erase(queue.waiting.begin());
    ++queue.handed;
    // Posted under the lock: the receiver cannot finish going meanwhile.
    if (next) QMetaObject::invokeMethod(receiver, std::move(next), Qt::QueuedConnection);
  }
  if (queue.waiting.empty() && queue.handed == queue.posted) m_order.erase(order);
}

}  // namespace kiv
