/*
 * Replaces one line inside a sheet's full text and passes the result to the document controller as
 * a single pane edit.
 */
#include "kiv/app/features/writeback/line_update.h"

#include <exception>

#include "kiv/app/core/document/document_controller.h"

namespace kiv {

std::optional<QString> textWithLineRewritten(const QString& text, int line, const LineRewrite& rewrite) {
  // Empty lines are kept, so joining restores every untouched line.
  QStringList lines = text.split(QLatin1Char('\n'));
  if (line < 0 || line >= lines.size()) return std::nullopt;
  const QString rewritten = rewrite(lines.at(line));
  // Reporting an unchanged line as none keeps updateEditorLine from writing an edit that changes
  // nothing.
  if (rewritten == lines.at(line)) return std::nullopt;
  lines[line] = rewritten;
  return lines.join(QLatin1Char('\n'));
}

bool updateEditorLine(DocumentController& controller, EditorPane pane, int line, const LineRewrite& rewrite) {
  try {
    EditorTextController& editor = controller.pane(pane).editor();
    const std::optional<QString> text = textWithLineRewritten(editor.text(), line, rewrite);
    if (!text) return false;
    TextSelection selection = editor.selection();
    const int length = static_cast<int>(text->size());
    // The offsets refer to the old text: a caret at 9 in a text now 8 long moves to 8.
    if (selection.base < 0 || selection.extent < 0 || selection.end() > length) {
      selection = TextSelection::collapsed(length);
    }
    controller.writePaneEdit(pane, *text, selection);
    return true;
  } catch (const std::exception&) {
    // A rewrite that fails leaves the text as it was; the control shows the next evaluation.
    return false;
  }
}

}  // namespace kiv
