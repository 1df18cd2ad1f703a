#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include "kiv/app/core/widgets/app_toast.h"

namespace kiv {

// Toasts shown one after another, never over each other: each stays its whole time, and the next
// one comes when it has gone. The window's start-up notices go through one, so every one is read.
class ToastQueue : public QObject {
  Q_OBJECT

 public:
  explicit ToastQueue(QWidget* context);

  void add(const QString& message, ToastOptions options = {});
  // The toast on show; nothing between toasts and once all have gone.
  ToastWidget* current() const { return m_current; }
  qsizetype waiting() const { return m_waiting.size(); }

 private:
  struct Entry {
    QString message;
    ToastOptions options;
  };
  void showNext();

  QPointer<QWidget> m_context;
  QList<Entry> m_waiting;
  QPointer<ToastWidget> m_current;
};

}  // namespace kiv
