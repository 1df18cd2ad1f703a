#pragma once

#include <QString>

namespace kiv {

// A selection in an editor's text, offsets in UTF-16 code units. base is where it started,
// extent where the caret is; both negative when the editor has no selection at all.
struct TextSelection {
  int base = -1;
  int extent = -1;
  // The caret is drawn at the end of the line before a line feed rather than at the start of
  // the next line.
  bool upstream = false;

  static TextSelection collapsed(int offset) { return {offset, offset, false}; }
  static TextSelection range(int base, int extent) { return {base, extent, false}; }

  bool isValid() const { return base >= 0 && extent >= 0; }
  bool isCollapsed() const { return base == extent; }
  int start() const { return base < extent ? base : extent; }
  int end() const { return base < extent ? extent : base; }
  bool operator==(const TextSelection&) const = default;
};

// A range of a text, start inclusive, end exclusive, in UTF-16 code units.
struct TextRange {
  int start = 0;
  int end = 0;
  bool operator==(const TextRange&) const = default;
};

// One change of a text: [position, position + removed) of the text before it gave way to
// [position, position + added) of the text after it, in UTF-16 code units.
struct TextSplice {
  int position = 0;
  int removed = 0;
  int added = 0;
  bool operator==(const TextSplice&) const = default;
};

// Offset where line n (0-based) starts; the text length when the text has fewer lines.
int lineStartOffset(const QString& text, int n);

// Number of line feeds in text before offset (clamped into the text).
int lineFeedsBefore(const QString& text, int offset);

// The 0-based line the caret of selection stands on.
int caretLineOf(const QString& text, const TextSelection& selection);
// The offset whose line caretLineOf gives: the caret, clamped into the text, taken back over the
// line feed before it when it is drawn upstream.
int caretLineOffset(const QString& text, const TextSelection& selection);

// Column of the caret: its offset from the start of its line.
int caretColumnOf(const QString& text, const TextSelection& selection);

// First and last line the selection touches; a selection that ends at the very start of a line
// does not take that line.
struct LineSpan {
  int first = 0;
  int last = 0;
  bool operator==(const LineSpan&) const = default;
};
LineSpan selectedLinesOf(const QString& text, const TextSelection& selection);

// Where the caret goes after an undo or redo step from current to restored: the end of the part
// of restored that differs from current.
int caretAfterHistoryStep(const QString& current, const QString& restored);

}  // namespace kiv
