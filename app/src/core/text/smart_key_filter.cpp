/*
 * Lets SmartEditingService answer a text field's key presses before the field sees them. The event
 * filter picks the routine for the field's type; each gathers text and selection, asks for an
 * edit, applies it and sets the selection last, since changing the text moves the caret. Returning
 * true keeps the key from the field, while false lets it be typed as usual.
 */
#include "kiv/app/core/text/smart_key_filter.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <algorithm>
#include <optional>

#include "kiv/app/core/text/smart_editing_service.h"

namespace kiv {
namespace {

bool applySmartKeyToLine(QLineEdit& field, const QKeyEvent& key) {
  const int caret = field.cursorPosition();
  // The anchor is taken as the end of the selection where the caret isn't: with 2 to 5 selected
  // and the caret at 2, the base is 5.
  const int base = field.hasSelectedText()
                       ? (field.selectionStart() == caret ? field.selectionEnd() : field.selectionStart())
                       : caret;
  const std::optional<TextEdit> edit =
      SmartEditingService::handleSmartKey(key, field.text(), TextSelection::range(base, caret));
  if (!edit) return false;
  const QString text = edit->applyTo(field.text());
  field.setText(text);
  const int length = static_cast<int>(text.size());
  const int anchor = std::clamp(edit->selection.base, 0, length);
  const int position = std::clamp(edit->selection.extent, 0, length);
  if (anchor == position) {
    field.setCursorPosition(position);
  } else {
    field.setSelection(anchor, position - anchor);
  }
  return true;
}

bool applySmartKeyToBlock(QPlainTextEdit& field, const QKeyEvent& key) {
  const QTextCursor current = field.textCursor();
  const std::optional<TextEdit> edit = SmartEditingService::handleSmartKey(
      key, field.toPlainText(), TextSelection::range(current.anchor(), current.position()));
  if (!edit) return false;
  QTextCursor cursor(field.document());
  // characterCount includes the final paragraph separator, so the last caret position is one less.
  const int last = field.document()->characterCount() - 1;
  // A mere caret move leaves the document untouched; otherwise the edit block makes removal and
  // insertion a single undo step.
  if (edit->start != edit->end || !edit->insert.isEmpty()) {
    cursor.beginEditBlock();
    cursor.setPosition(std::clamp(edit->start, 0, last));
    cursor.setPosition(std::clamp(edit->end, 0, last), QTextCursor::KeepAnchor);
    cursor.insertText(edit->insert);
    cursor.endEditBlock();
  }
  // Counted again because the edit may have changed the length.
  const int end = field.document()->characterCount() - 1;
  cursor.setPosition(std::clamp(edit->selection.base, 0, end));
  cursor.setPosition(std::clamp(edit->selection.extent, 0, end), QTextCursor::KeepAnchor);
  field.setTextCursor(cursor);
  return true;
}

}  // namespace

void SmartKeyFilter::install(QLineEdit& field) {
  field.installEventFilter(new SmartKeyFilter(&field));
}

void SmartKeyFilter::install(QPlainTextEdit& field) {
  field.installEventFilter(new SmartKeyFilter(&field));
}

bool SmartKeyFilter::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress) return false;
  const auto& key = static_cast<const QKeyEvent&>(*event);
  if (auto* line = qobject_cast<QLineEdit*>(watched)) return applySmartKeyToLine(*line, key);
  if (auto* block = qobject_cast<QPlainTextEdit*>(watched)) return applySmartKeyToBlock(*block, key);
  return false;
}

}  // namespace kiv

#include "moc_smart_key_filter.cpp"
