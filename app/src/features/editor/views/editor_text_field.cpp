#include "kiv/app/features/editor/views/editor_text_field.h"

#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextOption>
#include <cmath>

#include "kiv/app/core/theme/app_tokens.h"
#include "kiv/app/core/theme/theme_controller.h"
#include "kiv/app/features/editor/views/pane_geometry.h"
#include "kiv/app/features/editor/views/row_document_layout.h"

namespace kiv {

EditorTextField::EditorTextField(EditorPaneKind kind, QWidget* parent) : QTextEdit(parent), m_kind(kind) {
  setFrameShape(QFrame::NoFrame);
  setAcceptRichText(false);
  setTabChangesFocus(false);
  setUndoRedoEnabled(false);
  setCursorWidth(2);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setLineWrapMode(QTextEdit::WidgetWidth);
  setInputMethodHints(Qt::ImhNoAutoUppercase | Qt::ImhNoPredictiveText | Qt::ImhMultiLine);
  connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &EditorTextField::scrolled);
  connect(verticalScrollBar(), &QScrollBar::rangeChanged, this, &EditorTextField::scrolled);
}

void EditorTextField::showDocument(QTextDocument* document) {
  document->setDefaultFont(font());
  document->setDocumentMargin(0);
  // A sheet reads left to right (see WorkspacePane). Stated on the document, the direction also
  // spares every layout of a block a scan of its text for the first strong letter.
  QTextOption option = document->defaultTextOption();
  option.setTextDirection(Qt::LeftToRight);
  document->setDefaultTextOption(option);
  document->setUndoRedoEnabled(false);
  // The field lays its document out in rows of the grid; a document made for a plain-text view,
  // or not yet shown, gets that layout in place of its own. A document shown by another pane
  // already has it.
  auto* layout = qobject_cast<RowDocumentLayout*>(document->documentLayout());
  if (!layout) {
    layout = new RowDocumentLayout(document);
    // Until the field is shown, its width is not yet the one it will have: the blocks are laid
    // out once it is.
    layout->hold();
    document->setDocumentLayout(layout);
  }
  setDocument(document);
  layout->setLineHeight(m_lineHeight);
  if (isVisible()) layout->release();
}

RowDocumentLayout* EditorTextField::rowLayout() const {
  return qobject_cast<RowDocumentLayout*>(document()->documentLayout());
}

void EditorTextField::setMetrics(double fontSize, double lineHeight) {
  const QFont editorFont = AppTokens::current().editorCode(fontSize).font();
  if (fontSize == m_fontSize && lineHeight == m_lineHeight && editorFont == font()) return;
  m_fontSize = fontSize;
  m_lineHeight = lineHeight;
  setFont(editorFont);
  if (RowDocumentLayout* layout = rowLayout()) layout->setLineHeight(lineHeight);
  document()->setDefaultFont(editorFont);
  emit metricsChanged();
}

void EditorTextField::setWrapping(bool wrap) {
  if (wrap == wraps()) return;
  setLineWrapMode(wrap ? QTextEdit::WidgetWidth : QTextEdit::NoWrap);
}

void EditorTextField::setActiveLine(int line) {
  if (line == m_activeLine) return;
  m_activeLine = line;
  viewport()->update();
}

// The layout keeps every block's rows, whether it laid the block out or not.
std::vector<int> EditorTextField::visualLineCounts() const {
  std::vector<int> counts;
  if (!wraps()) return counts;
  QTextDocument* doc = document();
  counts.reserve(static_cast<size_t>(doc->blockCount()));
  for (QTextBlock block = doc->begin(); block.isValid(); block = block.next())
    counts.push_back(std::max(1, block.lineCount()));
  return counts;
}

std::vector<RowSlot> EditorTextField::visibleRows(int rowCount, double viewportHeight) const {
  const RowGrid grid{m_lineHeight};
  const double scrollY = scrollOffset();
  if (!wraps()) return kiv::visibleRows(grid, rowCount, scrollY, viewportHeight);
  std::vector<RowSlot> rows;
  const double height = m_lineHeight;
  if (rowCount <= 0 || !(height > 0) || !(viewportHeight > 0)) return rows;
  // The line whose rows reach the viewport's top first; lines past the text take a row each.
  QTextDocument* doc = document();
  const int textRows = doc->lineCount();
  const int row = std::max(0, static_cast<int>(std::floor((scrollY - RowGrid::kTopInset) / height)));
  QTextBlock block;
  int line = 0;
  double top = 0;
  if (row < textRows) {
    block = doc->findBlockByLineNumber(row);
    line = block.blockNumber();
    top = rowTop(grid, block.firstLineNumber()) - scrollY;
  } else {
    line = doc->blockCount() + (row - textRows);
    top = rowTop(grid, row) - scrollY;
  }
  for (; line < rowCount && top < viewportHeight; ++line) {
    if (top + height > 0) rows.push_back({line, top});
    int visualLines = 1;
    if (block.isValid()) {
      visualLines = std::max(1, block.lineCount());
      block = block.next();
    }
    top += visualLines * height;
  }
  return rows;
}

double EditorTextField::scrollOffset() const {
  return verticalScrollBar()->value();
}

std::optional<EditorCommand> EditorTextField::ownCommand(const QKeyEvent& event) const {
  if (event.isAutoRepeat() || !m_commands) return std::nullopt;
  return editorCommandFor(m_kind, event.key(), event.modifiers());
}

bool EditorTextField::event(QEvent* event) {
  // A key the editor's own handler takes must reach it before the shortcut tables.
  if (event->type() == QEvent::ShortcutOverride) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (ownCommand(*key)) {
      key->accept();
      return true;
    }
  }
  return QTextEdit::event(event);
}

void EditorTextField::keyPressEvent(QKeyEvent* event) {
  if (auto command = ownCommand(*event)) {
    m_commands(*command);
    event->accept();
    return;
  }
  if (m_suggestionKeys && m_suggestionKeys(*event)) {
    event->accept();
    return;
  }
  if (handleTabKey(*event) || handleSmartKey(*event) || handleReturnKey(*event)) {
    event->accept();
    return;
  }
  QTextEdit::keyPressEvent(event);
}

// Tab puts two spaces in place of the selection; Shift+Tab is taken and changes nothing, so focus
// stays in the editor; Tab with Ctrl, Alt or Meta is left to others.
bool EditorTextField::handleTabKey(const QKeyEvent& event) {
  if (event.key() != Qt::Key_Tab && event.key() != Qt::Key_Backtab) return false;
  if (event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
  if (event.key() == Qt::Key_Backtab || (event.modifiers() & Qt::ShiftModifier)) return true;
  QTextCursor cursor = textCursor();
  cursor.insertText(QStringLiteral("  "));
  setTextCursor(cursor);
  return true;
}

bool EditorTextField::handleSmartKey(const QKeyEvent& event) {
  if (!SmartEditingService::mayHandle(event)) return false;
  const QTextCursor cursor = textCursor();
  // A caret's aids read only the characters beside it, so its line stands for the whole text; a
  // selection may run over several lines.
  const bool whole = cursor.hasSelection();
  const int offset = whole ? 0 : cursor.block().position();
  std::optional<TextEdit> edit = SmartEditingService::handleSmartKey(
      event, whole ? toPlainText() : cursor.block().text(),
      TextSelection::range(cursor.anchor() - offset, cursor.position() - offset));
  if (!edit) return false;
  edit->start += offset;
  edit->end += offset;
  edit->selection.base += offset;
  edit->selection.extent += offset;
  applyEdit(*edit);
  return true;
}

void EditorTextField::applyEdit(const TextEdit& edit) {
  QTextCursor cursor(document());
  const int last = document()->characterCount() - 1;
  if (edit.start != edit.end || !edit.insert.isEmpty()) {
    cursor.beginEditBlock();
    cursor.setPosition(std::clamp(edit.start, 0, last));
    cursor.setPosition(std::clamp(edit.end, 0, last), QTextCursor::KeepAnchor);
    cursor.insertText(edit.insert);
    cursor.endEditBlock();
  }
  const int end = document()->characterCount() - 1;
  cursor.setPosition(std::clamp(edit.selection.base, 0, end));
  cursor.setPosition(std::clamp(edit.selection.extent, 0, end), QTextCursor::KeepAnchor);
  setTextCursor(cursor);
  ensureCursorVisible();
}

// Return, also with Shift, starts a new line. The field's own handling would put a soft break
// inside the line for Shift+Return.
bool EditorTextField::handleReturnKey(const QKeyEvent& event) {
  if (event.key() != Qt::Key_Return && event.key() != Qt::Key_Enter) return false;
  if (event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
  QTextCursor cursor = textCursor();
  cursor.insertBlock();
  setTextCursor(cursor);
  ensureCursorVisible();
  return true;
}

void EditorTextField::paintEvent(QPaintEvent* event) {
  if (m_lineHeight > 0) {
    QPainter painter(viewport());
    const double top = rowTop(RowGrid{m_lineHeight}, m_activeLine) - scrollOffset();
    double bandTop = top;
    if (wraps()) {
      // Level with the caret line's first visual line, however many lines above it wrap.
      const QTextBlock block = document()->findBlockByNumber(m_activeLine);
      if (block.isValid())
        bandTop = document()->documentLayout()->blockBoundingRect(block).top() - scrollOffset();
    }
    painter.fillRect(QRectF(0, bandTop, viewport()->width(), m_lineHeight),
                     ThemeController::instance().currentTheme().activeLine);
  }
  QTextEdit::paintEvent(event);
}

void EditorTextField::showEvent(QShowEvent* event) {
  QTextEdit::showEvent(event);
  if (RowDocumentLayout* layout = rowLayout()) layout->release();
}

void EditorTextField::mouseReleaseEvent(QMouseEvent* event) {
  QTextEdit::mouseReleaseEvent(event);
  if (event->button() != Qt::LeftButton || textCursor().hasSelection()) return;
  const double y = event->position().y() + scrollOffset();
  QTextCursor end(document());
  end.movePosition(QTextCursor::End);
  const double endCaretBottom = cursorRect(end).bottom() + scrollOffset();
  if (tapIsBelowText(y, document()->blockCount(), m_lineHeight, endCaretBottom)) {
    setFocus(Qt::MouseFocusReason);
    setTextCursor(end);
  }
}

}  // namespace kiv
