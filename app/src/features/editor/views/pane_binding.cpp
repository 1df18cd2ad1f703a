#include "kiv/app/features/editor/views/pane_binding.h"

#include <QEvent>
#include <QScrollBar>
#include <QTextDocument>
#include <algorithm>

#include "kiv/app/core/document/editor_text_controller.h"
#include "kiv/app/core/text/syntax_highlight_controller.h"
#include "kiv/app/features/editor/views/editor_text_field.h"
#include "kiv/app/features/editor/views/workspace_pane.h"

namespace kiv {

PaneBinding::PaneBinding(WorkspacePane& pane, EditorTextController& controller, QObject* parent)
    : QObject(parent), m_pane(&pane), m_controller(&controller) {
  EditorTextField& editor = pane.editor();
  pane.setDocument(controller.document());
  controller.setAttachedToView(true);
  connect(&editor, &QTextEdit::cursorPositionChanged, this, &PaneBinding::reportSelection);
  connect(&editor, &QTextEdit::selectionChanged, this, &PaneBinding::reportSelection);
  connect(&controller, &EditorTextController::changed, this, &PaneBinding::followController);
  connect(&editor, &EditorTextField::scrolled, this, [this] {
    if (m_controller && m_pane) m_controller->setScrollOffset(m_pane->editor().scrollOffset());
    tellLinesInView();
  });
  // Lines come into view without a scroll too (a taller window, a shorter sheet above them).
  editor.viewport()->installEventFilter(this);
  connect(&controller, &EditorTextController::scrollRequested, this, [this](double offset) {
    if (m_pane) m_pane->editor().verticalScrollBar()->setValue(qRound(offset));
  });
  followController();
}

PaneBinding::~PaneBinding() {
  if (m_controller) m_controller->setAttachedToView(false);
}

// The pane shares the result's lines; nothing is copied.
void PaneBinding::showResult(const std::shared_ptr<const DocumentEvaluationResultDto>& result,
                             const ResultLinesChange& change) {
  if (!m_pane) return;
  if (!result) {
    m_pane->setResults(nullptr);
    return;
  }
  m_pane->setResults(std::shared_ptr<const AnswerLines>(result, &result->lines), change);
  tellLinesInView();
}

bool PaneBinding::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Paint && m_pane && watched == m_pane->editor().viewport()) tellLinesInView();
  return QObject::eventFilter(watched, event);
}

// The highlighter colours the lines in view first when a long answer is coloured in parts.
void PaneBinding::tellLinesInView() {
  if (!m_pane || !m_controller) return;
  EditorTextField& editor = m_pane->editor();
  const std::vector<RowSlot> rows = editor.visibleRows(m_pane->rowCount(), editor.viewport()->height());
  if (rows.empty()) return;
  m_controller->highlighter().setLinesInView(static_cast<size_t>(std::max(0, rows.front().line)),
                                             static_cast<size_t>(std::max(0, rows.back().line)));
}

// The view's caret and selection as the controller keeps them. While the controller rewrites the
// document the two texts differ, and the view's passing caret is not reported.
void PaneBinding::reportSelection() {
  if (!m_pane || !m_controller) return;
  const QTextCursor cursor = m_pane->editor().textCursor();
  if (cursor.document()->characterCount() - 1 != m_controller->text().size()) return;
  m_controller->setSelection(TextSelection::range(cursor.anchor(), cursor.position()));
}

// A selection the controller set (undo, line commands, a loaded sheet) moves the view's caret.
void PaneBinding::followController() {
  if (!m_pane || !m_controller) return;
  const TextSelection selection = m_controller->selection();
  if (!selection.isValid()) return;
  EditorTextField& editor = m_pane->editor();
  QTextCursor cursor = editor.textCursor();
  if (cursor.anchor() == selection.base && cursor.position() == selection.extent) return;
  const int end = editor.document()->characterCount() - 1;
  cursor.setPosition(std::clamp(selection.base, 0, end));
  cursor.setPosition(std::clamp(selection.extent, 0, end), QTextCursor::KeepAnchor);
  editor.setTextCursor(cursor);
}

}  // namespace kiv

#include "moc_pane_binding.cpp"
