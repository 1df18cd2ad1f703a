#pragma once

#include <QStringList>
#include <optional>

#include "kiv/app/core/document/text_positions.h"

namespace kiv {

// The outcome of a line command: the new lines and the line the caret goes to.
struct LineEdit {
  QStringList lines;
  int caretLine = 0;
};

// The text split at line feeds; a text ending in a line feed has an empty last line.
QStringList splitLines(const QString& text);

// Removes the lines of span; one empty line stays when none remains.
LineEdit deleteLineSpan(const QStringList& lines, LineSpan span);

// Inserts a copy of the lines of span right after them; the caret goes to the copy's last line.
LineEdit duplicateLineSpan(const QStringList& lines, LineSpan span);

// Moves the lines of span one line up or down; nothing at the top or bottom of the text.
std::optional<LineEdit> moveLineSpan(const QStringList& lines, LineSpan span, bool up);

}  // namespace kiv
