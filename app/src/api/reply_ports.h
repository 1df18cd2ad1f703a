#pragma once

#include <QByteArray>
#include <QObject>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <vector>

namespace kiv {

// Single-use reply ports for the engine's asynchronous call. A port is an opaque number handed to
// the engine; the engine answers by calling `post` from one of its worker threads, and the message
// is delivered on the thread of the port's receiver. A port closes after its first message.
//
// Only the receiver's own thread decides that a receiver ends: its destruction closes its ports,
// and other threads post to it only under the same lock, so none posts to an object being
// destroyed. The application's end closes every port, before its thread pool is drained.
//
// A receiver's answers reach it in the order their messages were posted, however long each takes
// to read: the engine answers one sheet's requests in turn, and an answer read fast (an edit
// refused since the engine moved on) must not overtake the one before it (the answer it moved on
// with), or the receiver would take the engine to hold what it no longer does.
class ReplyPorts {
 public:
  using Handler = std::function<void(const QByteArray& message)>;
  // Reads a message on a worker thread and answers what to run on the receiver's thread. The
  // message is read once, front to back: the pages a decoder has passed may be given back as it
  // reads (MessageReadOnce), and the message is freed before the answer runs.
  using Reader = std::function<std::function<void()>(const QByteArray& message)>;

  static ReplyPorts& instance();

  // Opens a port whose one message goes to `handler`, called on `receiver`'s thread while the
  // receiver lives.
  int64_t open(QObject* receiver, Handler handler);
  // Opens a port whose one message is read by `reader` on a worker thread (a long answer takes
  // a while to decode); what the reader answers is called on `receiver`'s thread while it lives
  // and the port is not closed meanwhile.
  int64_t openReading(QObject* receiver, Reader reader);

  // The function the engine posts through: copies the lent bytes and queues their delivery.
  // False for a port that is not open.
  static bool post(int64_t port, const uint8_t* message, int32_t length);

  // Whether the port still waits for its message.
  bool isOpen(int64_t port);

  // Closes a port before its answer is handed over: a message posted to it later, or one still
  // being read, is dropped.
  void close(int64_t port);

  // Closes every port: at the application's end, so that no answer reaches it while it goes.
  void closeAll();

 private:
  struct Port {
    QObject* receiver = nullptr;
    Handler handler;
    Reader reader;
    bool reading = false;  // its message is being read on a worker thread
    uint64_t place = 0;    // among its receiver's messages, once posted
  };
  // A receiver's answers waiting to be handed over in the order of their places.
  struct InOrder {
    uint64_t posted = 0;                                // places given so far
    uint64_t handed = 0;                                // places handed over or dropped so far
    std::map<uint64_t, std::function<void()>> waiting;  // read, behind a place not handed yet
  };

  ReplyPorts() = default;

  int64_t add(QObject* receiver, Port port);
  void watch(QObject* receiver);
  void forget(QObject* receiver);
  bool deliver(int64_t port, QByteArray message);
  void handOver(int64_t port, std::function<void()> answer);
  void release(QObject* receiver, uint64_t place, std::function<void()> answer,
               std::vector<std::function<void()>>& dropped);

  std::mutex m_mutex;
  std::map<int64_t, Port> m_ports;
  std::set<QObject*> m_watched;         // receivers whose destruction closes their ports
  std::map<QObject*, InOrder> m_order;  // receivers with answers posted and not all handed over
  bool m_endWatched = false;            // the running application's end closes every port
  int64_t m_next = 1;
};

}  // namespace kiv
