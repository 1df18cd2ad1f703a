#include <QHash>
#include <QMutex>
#include <QPromise>
#include <QQueue>
#include <QThreadPool>
#include <memory>

#include "kiv/app/core/services/atomic_file_writer.h"

namespace kiv {
namespace {

struct QueuedWrite {
  QString path;
  QByteArray bytes;
  QPromise<WriteOutcome> promise;
};

// Writes to one path run one after another in call order on a pool thread; writes to different
// paths run side by side. A key has an entry only while writes for it are in flight.
class WriteQueues {
 public:
  QFuture<WriteOutcome> enqueue(const QString& path, const QByteArray& bytes) {
    auto job = std::make_shared<QueuedWrite>();
    job->path = path;
    job->bytes = bytes;
    job->promise.start();
    QFuture<WriteOutcome> future = job->promise.future();

    const QString key = AtomicFileWriter::queueKey(path);
    {
      QMutexLocker lock(&m_mutex);
      const auto queue = m_inFlight.find(key);
      if (queue != m_inFlight.end()) {
        queue->enqueue(std::move(job));
        return future;
      }
      m_inFlight.insert(key, {});
    }
    QThreadPool::globalInstance()->start([this, key, job] { runFrom(key, job); });
    return future;
  }

 private:
  void runFrom(const QString& key, std::shared_ptr<QueuedWrite> job) {
    while (job) {
      job->promise.addResult(AtomicFileWriter::writeSync(job->path, job->bytes));
      job->promise.finish();
      job = next(key);
    }
  }

  std::shared_ptr<QueuedWrite> next(const QString& key) {
    QMutexLocker lock(&m_mutex);
    QQueue<std::shared_ptr<QueuedWrite>>& queue = m_inFlight[key];
    if (queue.isEmpty()) {
      m_inFlight.remove(key);
      return nullptr;
    }
    return queue.dequeue();
  }

  QMutex m_mutex;
  QHash<QString, QQueue<std::shared_ptr<QueuedWrite>>> m_inFlight;
};

WriteQueues& writeQueues() {
  // Never destroyed: pool threads may still finish a write while the process exits.
  static WriteQueues* const queues = new WriteQueues;
  return *queues;
}

}  // namespace

QFuture<WriteOutcome> AtomicFileWriter::write(const QString& path, const QByteArray& bytes) {
  return writeQueues().enqueue(path, bytes);
}

}  // namespace kiv
