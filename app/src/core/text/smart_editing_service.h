#pragma once

#include <QString>
#include <atomic>
#include <optional>

#include "kiv/app/core/document/text_positions.h"

class QKeyEvent;

namespace kiv {

// One change of a field's value: the range start..end of the text is replaced by insert, then
// the selection is set. An empty range with no insert only moves the selection.
struct TextEdit {
  int start = 0;
  int end = 0;
  QString insert;
  TextSelection selection;
  bool operator==(const TextEdit&) const = default;

  // The text after the edit.
  QString applyTo(const QString& text) const;
};

// A key press as the smart keys see it: what it types (may be empty) and its Qt key.
struct SmartKeyPress {
  QString character;
  int key = 0;
};

// The typing aids of the sheet editors: stepping over a closing character that is already there,
// opening a bracket or quote with its partner (or wrapping the selection in the pair), and
// deleting an empty pair with one Backspace. Stateless but for the process-wide switch that
// follows the "autoPairBrackets" setting; while it is off all three aids are off.
namespace SmartEditingService {

extern std::atomic<bool> autoPairEnabled;

// The edit for a key press on a field with this text and selection, or none when the key goes on
// to the field's ordinary input (also for repeats, key releases and Ctrl, Alt or Meta held).
std::optional<TextEdit> handleSmartKey(const QKeyEvent& event, const QString& text,
                                       const TextSelection& selection);
// False when handleSmartKey surely answers none for the key, whatever the text: a long sheet's
// text is then not gathered for it.
bool mayHandle(const QKeyEvent& event);

std::optional<TextEdit> tryOvertype(const SmartKeyPress& press, const QString& text,
                                    const TextSelection& selection);
std::optional<TextEdit> tryAutoPair(const SmartKeyPress& press, const QString& text,
                                    const TextSelection& selection);
std::optional<TextEdit> trySmartBackspace(const QString& text, const TextSelection& selection);

// A digit, an ASCII letter, "_" or any code unit above 0x7F.
bool isWordCharacter(QChar c);

}  // namespace SmartEditingService

}  // namespace kiv
