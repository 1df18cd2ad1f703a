/*
 * Works out from a key press, the text and the selection which edit should replace the key's
 * ordinary effect, without touching a field itself. handleSmartKey filters with mayHandle, then
 * tries stepping over a closer, opening a pair and, for Backspace, deleting an empty pair; the
 * first to answer wins. The caller applies the TextEdit, whose range refers to the text before the
 * edit and whose selection refers to the text after it.
 */
#include "kiv/app/core/text/smart_editing_service.h"

#include <QKeyEvent>

namespace kiv {

QString TextEdit::applyTo(const QString& text) const {
  return text.left(start) + insert + text.mid(end);
}

namespace SmartEditingService {

std::atomic<bool> autoPairEnabled{true};

namespace {

struct Pair {
  QChar opening;
  QChar closing;
};

// pairOf picks entries 0 and 2 by index for its key codes, so the order matters. The quote is its
// own partner, which makes it both an opener and a closer.
constexpr Pair pairs[] = {{u'(', u')'}, {u'[', u']'}, {u'{', u'}'}, {u'"', u'"'}};

std::optional<QChar> closingCharOf(const SmartKeyPress& press) {
  if (!press.character.isEmpty()) {
    const QChar c = press.character.at(0);
    if (press.character.size() == 1 && (c == u')' || c == u']' || c == u'}' || c == u'"')) return c;
    return std::nullopt;
  }
  if (press.key == Qt::Key_ParenRight) return QChar(u')');
  if (press.key == Qt::Key_BraceRight) return QChar(u'}');
  return std::nullopt;
}

std::optional<Pair> pairOf(const SmartKeyPress& press) {
  if (!press.character.isEmpty()) {
    if (press.character.size() != 1) return std::nullopt;
    for (const Pair& pair : pairs) {
      if (pair.opening == press.character.at(0)) return pair;
    }
    return std::nullopt;
  }
  if (press.key == Qt::Key_ParenLeft) return pairs[0];
  if (press.key == Qt::Key_BraceLeft) return pairs[2];
  return std::nullopt;
}

}  // namespace

bool isWordCharacter(QChar c) {
  const char16_t u = c.unicode();
  return (u >= u'0' && u <= u'9') || (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z') || u == u'_' ||
         u > 0x7f;
}

std::optional<TextEdit> tryOvertype(const SmartKeyPress& press, const QString& text,
                                    const TextSelection& selection) {
  if (!selection.isValid() || !selection.isCollapsed()) return std::nullopt;
  const std::optional<QChar> closing = closingCharOf(press);
  if (!closing) return std::nullopt;
  const int caret = selection.base;
  if (caret >= text.size() || text.at(caret) != *closing) return std::nullopt;
  // Nothing is inserted or removed: with the caret at 3 before ")", it only moves to 4.
  return TextEdit{caret, caret, {}, TextSelection::collapsed(caret + 1)};
}

std::optional<TextEdit> tryAutoPair(const SmartKeyPress& press, const QString& text,
                                    const TextSelection& selection) {
  if (!selection.isValid()) return std::nullopt;
  const std::optional<Pair> pair = pairOf(press);
  if (!pair) return std::nullopt;
  if (selection.isCollapsed()) {
    const int caret = std::min<int>(selection.base, text.size());
    // In front of a word the opener stays single: "(" typed before abc gets no partner. A quote
    // also stays single right after a word character.
    if (caret < text.size() && isWordCharacter(text.at(caret))) return std::nullopt;
    if (pair->opening == u'"' && caret > 0 && isWordCharacter(text.at(caret - 1))) return std::nullopt;
    return TextEdit{caret, caret, QString(pair->opening) + pair->closing,
                    TextSelection::collapsed(caret + 1)};
  }
  const int start = std::min<int>(selection.start(), text.size());
  const int end = std::min<int>(selection.end(), text.size());
  // Positions shift by one for the added opener: a selection from 2 to 4 becomes 3 to 5, so the
  // same characters stay selected and another opener can wrap them again.
  return TextEdit{start, end, pair->opening + text.mid(start, end - start) + pair->closing,
                  TextSelection::range(start + 1, end + 1)};
}

std::optional<TextEdit> trySmartBackspace(const QString& text, const TextSelection& selection) {
  if (!selection.isValid() || !selection.isCollapsed()) return std::nullopt;
  const int caret = selection.base;
  if (caret <= 0 || caret >= text.size()) return std::nullopt;
  for (const Pair& pair : pairs) {
    // With the caret at 1 in "()", the range 0 to 2 is removed and the caret lands at 0.
    if (text.at(caret - 1) == pair.opening && text.at(caret) == pair.closing)
      return TextEdit{caret - 1, caret + 1, {}, TextSelection::collapsed(caret - 1)};
  }
  return std::nullopt;
}

bool mayHandle(const QKeyEvent& event) {
  if (event.type() != QEvent::KeyPress || event.isAutoRepeat()) return false;
  if (event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
  if (!autoPairEnabled.load()) return false;
  const SmartKeyPress press{event.text(), event.key()};
  return event.key() == Qt::Key_Backspace || closingCharOf(press) || pairOf(press);
}

std::optional<TextEdit> handleSmartKey(const QKeyEvent& event, const QString& text,
                                       const TextSelection& selection) {
  if (!mayHandle(event) || !selection.isValid()) return std::nullopt;
  const SmartKeyPress press{event.text(), event.key()};
  // Overtyping has to come first: a quote typed before an existing quote counts as closer and
  // opener, and tryAutoPair could insert two more.
  if (auto edit = tryOvertype(press, text, selection)) return edit;
  if (auto edit = tryAutoPair(press, text, selection)) return edit;
  if (event.key() == Qt::Key_Backspace) return trySmartBackspace(text, selection);
  return std::nullopt;
}

}  // namespace SmartEditingService
}  // namespace kiv
