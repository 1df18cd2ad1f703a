#pragma once

#include <QObject>

class QLineEdit;
class QPlainTextEdit;

namespace kiv {

// Gives a text field outside the sheet editors the same smart keys (bracket and quote pairs,
// typing over a closer, deleting an empty pair): every key press goes first to
// SmartEditingService::handleSmartKey with the field's text and selection, and a key it handles
// does not reach the field. Owned by the field.
class SmartKeyFilter : public QObject {
  Q_OBJECT

 public:
  static void install(QLineEdit& field);
  static void install(QPlainTextEdit& field);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  explicit SmartKeyFilter(QObject* field) : QObject(field) {}
};

}  // namespace kiv
