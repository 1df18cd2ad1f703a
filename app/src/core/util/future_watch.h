#pragma once

#include <QFuture>
#include <QFutureWatcher>
#include <QObject>
#include <functional>
#include <optional>

namespace kiv {

// Calls handle on context's thread once the future is done: with its value, or with nothing when
// it was cancelled or failed. Unlike QFuture::then, any number of these may watch one future,
// and a future that never yields a value still ends the wait.
template <typename T>
void whenFinished(const QFuture<T>& future, QObject* context, std::function<void(std::optional<T>)> handle) {
  auto* watcher = new QFutureWatcher<T>(context);
  QObject::connect(watcher, &QFutureWatcherBase::finished, context, [watcher, handle = std::move(handle)] {
    std::optional<T> value;
    if (!watcher->isCanceled() && watcher->future().resultCount() > 0) value = watcher->result();
    watcher->deleteLater();
    handle(std::move(value));
  });
  watcher->setFuture(future);
}

}  // namespace kiv
