#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>

namespace kiv {

// Single-use reply ports for the engine's asynchronous call. A port is an opaque number handed to
// the engine; the engine answers by calling `post` from one of its worker threads, and the message
// is delivered on the thread of the port's receiver. A port closes after its first message.
class ReplyPorts {
 public:
  using Handler = std::function<void(const QByteArray& message)>;
  // Reads a message on a worker thread and answers what to run on the receiver's thread.
  using Reader = std::function<std::function<void()>(const QByteArray& message)>;

  static ReplyPorts& instance();

  // Opens a port whose one message goes to `handler`, called on `receiver`'s thread while the
  // receiver lives.
  int64_t open(QObject* receiver, Handler handler);
  // Opens a port whose one message is read by `reader` on a worker thread (a long answer takes
  // a while to decode); what the reader answers is called on `receiver`'s thread while it lives.
  int64_t openReading(QObject* receiver, Reader reader);

  // The function the engine posts through: copies the lent bytes and queues their delivery.
  // False for a port that is not open.
  static bool post(int64_t port, const uint8_t* message, int32_t length);

  bool isOpen(int64_t port);

  // Closes a port before its message: a message posted to it later is dropped.
  void close(int64_t port);

 private:
  struct Port {
    QPointer<QObject> receiver;
    Handler handler;
    Reader reader;
  };

  bool deliver(int64_t port, QByteArray message);

  std::mutex m_mutex;
  std::map<int64_t, Port> m_ports;
  int64_t m_next = 1;
};

}  // namespace kiv
