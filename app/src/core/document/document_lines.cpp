// The document controller's line commands, snippets and navigation, all on the
// main pane unless named otherwise. Edits here write the editor like typing does, so they are
// recorded, mark the sheet changed and are evaluated through the editor's listener.
#include <algorithm>

#include "kiv/app/core/document/document_controller.h"
#include "kiv/app/core/document/line_commands.h"
#include "kiv/app/core/document/text_search.h"
#include "kiv/app/core/functions/function_library_access.h"

namespace kiv {

// Line commands read the main editor's text and selection, let free functions compute the new list
// of lines, and hand it to replaceLines, which writes it back in one go. Navigation moves the
// caret without changing text. Line indexes are zero-based, except in goToLine, which counts from
// 1.
int DocumentController::lineStartOffset(const QString& text, int n) {
  return kiv::lineStartOffset(text, n);
}

void DocumentController::replaceLines(const QStringList& lines, int lineIndex, int column) {
  const QString text = lines.join(QLatin1Char('\n'));
  const int lineLength = static_cast<int>(lines.value(lineIndex).size());
  const int offset = kiv::lineStartOffset(text, lineIndex) + std::clamp(column, 0, lineLength);
  m_main->editor().setValue(text, TextSelection::collapsed(offset));
}

void DocumentController::deleteLines() {
  const QString text = m_main->editor().text();
  const LineSpan span = selectedLinesOf(text, m_main->editor().selection());
  const LineEdit edit = deleteLineSpan(splitLines(text), span);
  replaceLines(edit.lines, edit.caretLine, caretColumnOf(text, m_main->editor().selection()));
}

void DocumentController::duplicateLines() {
  const QString text = m_main->editor().text();
  const LineSpan span = selectedLinesOf(text, m_main->editor().selection());
  const LineEdit edit = duplicateLineSpan(splitLines(text), span);
  replaceLines(edit.lines, edit.caretLine, caretColumnOf(text, m_main->editor().selection()));
}

// At an edge there may be no move to make; the empty result then leaves the text and caret alone.
void DocumentController::moveLines(bool up) {
  const QString text = m_main->editor().text();
  const LineSpan span = selectedLinesOf(text, m_main->editor().selection());
  if (const std::optional<LineEdit> edit = moveLineSpan(splitLines(text), span, up)) {
    replaceLines(edit->lines, edit->caretLine, caretColumnOf(text, m_main->editor().selection()));
  }
}

bool DocumentController::insertTextAtCursor(const QString& snippet, EditorPane pane) {
  m_userHasInteracted = true;
  return m_services.functions->insertSnippet(this->pane(pane).editor(), snippet);
}

void DocumentController::goToLine(int n) {
  const QString text = m_main->editor().text();
  const int count = static_cast<int>(text.count(QLatin1Char('\n')));
  // The number of line feeds is the last line's index. In "a\nbc\nd", 9 becomes 2 and the caret
  // lands at the end, 6; 2 becomes 1 and it lands at 4, after "bc".
  const int k = std::clamp(n - 1, 0, count);
  const int start = kiv::lineStartOffset(text, k);
  const qsizetype feed = text.indexOf(QLatin1Char('\n'), start);
  m_main->editor().setSelection(
      TextSelection::collapsed(feed < 0 ? static_cast<int>(text.size()) : static_cast<int>(feed)));
  requestEditorFocus();
}

bool DocumentController::jumpToFirstError() {
  if (!m_main->result()) return false;
  for (const LineResultDto& line : m_main->result()->lines) {
    if (line.is_error) {
      // goToLine clamps the number, so a result older than the current text still leads to an
      // existing line.
      goToLine(static_cast<int>(line.line_index) + 1);
      return true;
    }
  }
  return false;
}

}  // namespace kiv
