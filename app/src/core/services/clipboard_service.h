#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

namespace kiv {

class ToastWidget;

// Copies a text to the clipboard and confirms it with a toast.
class ClipboardService {
 public:
  ClipboardService() = delete;

  // Nothing for an empty text. The toast reads "Copied to clipboard", then ": " and the label
  // when one is given; none when the context is gone.
  static QPointer<ToastWidget> copy(QWidget* context, const QString& text, const QString& label = {});
};

}  // namespace kiv
