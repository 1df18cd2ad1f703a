#include "kiv/app/features/editor/views/editor_text_field.h"

#include <QAbstractTextDocumentLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QPlainTextDocumentLayout>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextOption>

#include "kiv/app/core/theme/app_tokens.h"
#include "kiv/app/core/theme/theme_controller.h"
#include "kiv/app/features/editor/views/pane_geometry.h"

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
  if (m_contentsConnection) disconnect(m_contentsConnection);
  // The field lays its document out with the rich-text layout, the one that honours the fixed
  // line height and the frame insets; a document made for a plain-text view gets it in place of
  // its own (the document then makes the default layout on first use).
  if (qobject_cast<QPlainTextDocumentLayout*>(document->documentLayout()))
    document->setDocumentLayout(nullptr);
  setDocument(document);
  document->setDefaultFont(font());
  document->setDocumentMargin(0);
  // A sheet reads left to right (see WorkspacePane). Stated on the document, the direction also
  // spares every relayout after an edit a scan of each block below it for its first strong letter.
  QTextOption option = document->defaultTextOption();
  option.setTextDirection(Qt::LeftToRight);
  document->setDefaultTextOption(option);
  document->setUndoRedoEnabled(false);
  m_contentsConnection =
      connect(document, &QTextDocument::contentsChange, this, &EditorTextField::onContentsChange);
  applyFrameInsets();
  applyLineHeight(0, document->characterCount());
  watchLayout();
}

void EditorTextField::setMetrics(double fontSize, double lineHeight) {
  const QFont editorFont = AppTokens::current().editorCode(fontSize).font();
  if (fontSize == m_fontSize && lineHeight == m_lineHeight && editorFont == font()) return;
  m_fontSize = fontSize;
  m_lineHeight = lineHeight;
  setFont(editorFont);
  document()->setDefaultFont(editorFont);
  applyLineHeight(0, document()->characterCount());
  m_visualLinesStale = true;
  emit metricsChanged();
}

void EditorTextField::setWrapping(bool wrap) {
  if (wrap == wraps()) return;
  setLineWrapMode(wrap ? QTextEdit::WidgetWidth : QTextEdit::NoWrap);
  m_visualLinesStale = true;
}

void EditorTextField::setActiveLine(int line) {
  if (line == m_activeLine) return;
  m_activeLine = line;
  viewport()->update();
}

void EditorTextField::applyFrameInsets() {
  QTextFrame* root = document()->rootFrame();
  QTextFrameFormat format = root->frameFormat();
  if (format.topMargin() == RowGrid::kTopInset && format.bottomMargin() == RowGrid::kEditorBottomSpace &&
      format.leftMargin() == kSideInset && format.rightMargin() == kSideInset) {
    return;
  }
  format.setTopMargin(RowGrid::kTopInset);
  format.setBottomMargin(RowGrid::kEditorBottomSpace);
  format.setLeftMargin(kSideInset);
  format.setRightMargin(kSideInset);
  m_applyingFormat = true;
  root->setFrameFormat(format);
  m_applyingFormat = false;
}

// Every block of the range takes the fixed line height. Blocks that have it already are left
// alone, so that typing only touches the block being edited, and only when it lost the height;
// a run of blocks that need it is changed in one edit, so the layout is redone once.
void EditorTextField::applyLineHeight(int fromPosition, int toPosition) {
  if (!(m_lineHeight > 0) || m_applyingFormat) return;
  QTextDocument* doc = document();
  const QTextBlock last = doc->findBlock(std::max(fromPosition, toPosition));
  QTextBlockFormat fixed;
  fixed.setLineHeight(m_lineHeight, QTextBlockFormat::FixedHeight);
  auto hasHeight = [this](const QTextBlock& block) {
    const QTextBlockFormat format = block.blockFormat();
    return format.lineHeightType() == QTextBlockFormat::FixedHeight && format.lineHeight() == m_lineHeight;
  };
  m_applyingFormat = true;
  QTextBlock block = doc->findBlock(fromPosition);
  while (block.isValid()) {
    if (!hasHeight(block)) {
      QTextBlock runEnd = block;
      while (runEnd != last && runEnd.next().isValid() && !hasHeight(runEnd.next())) runEnd = runEnd.next();
      QTextCursor cursor(doc);
      cursor.setPosition(block.position());
      cursor.setPosition(runEnd.position(), QTextCursor::KeepAnchor);
      cursor.mergeBlockFormat(fixed);
      block = runEnd;
    }
    if (block == last) break;
    block = block.next();
  }
  m_applyingFormat = false;
}

void EditorTextField::onContentsChange(int position, int /*removed*/, int added) {
  forgetVisualLines(position, added);
  if (m_applyingFormat) return;
  // A text written whole (a sheet loaded, undo) comes with fresh formats: the insets and the
  // line heights go back on.
  applyFrameInsets();
  applyLineHeight(position, position + added);
}

// The edit already stands in the document, not yet in its layout: the counts of the blocks it
// touched are made unknown, and those of the blocks below move with them.
void EditorTextField::forgetVisualLines(int position, int added) {
  if (m_visualLinesStale) return;
  QTextDocument* doc = document();
  const int count = doc->blockCount();
  const QTextBlock first = doc->findBlock(position);
  QTextBlock last = doc->findBlock(position + added);
  if (!last.isValid()) last = doc->lastBlock();
  if (!first.isValid()) {
    m_visualLinesStale = true;
    return;
  }
  const int from = first.blockNumber();
  const int newBlocks = last.blockNumber() - from + 1;
  const int oldBlocks = newBlocks - (count - static_cast<int>(m_visualLines.size()));
  // Past a few hundred unknown blocks, counting them all again costs no more.
  if (oldBlocks < 1 || from + oldBlocks > static_cast<int>(m_visualLines.size()) ||
      m_visualLinesUnknown.size() + static_cast<size_t>(newBlocks) > 512) {
    m_visualLinesStale = true;
    return;
  }
  const auto at = m_visualLines.begin() + from;
  if (newBlocks > oldBlocks) {
    m_visualLines.insert(at + oldBlocks, static_cast<size_t>(newBlocks - oldBlocks), 0);
  } else if (oldBlocks > newBlocks) {
    m_visualLines.erase(at + newBlocks, at + oldBlocks);
  }
  std::vector<int> unknown;
  for (int block : m_visualLinesUnknown) {
    if (block < from) unknown.push_back(block);
    if (block >= from + oldBlocks) unknown.push_back(block + newBlocks - oldBlocks);
  }
  for (int block = from; block < from + newBlocks; ++block) unknown.push_back(block);
  m_visualLinesUnknown = std::move(unknown);
}

// Counted whole at first and after anything that may lay out every block anew (another width,
// font or document); after an edit only the blocks it touched are counted again.
const std::vector<int>& EditorTextField::visualLineCounts() const {
  if (!wraps()) {
    m_visualLines.clear();
    m_visualLinesUnknown.clear();
    m_visualLinesStale = true;
    return m_visualLines;
  }
  QTextDocument* doc = document();
  const double width = doc->pageSize().width();
  if (width != m_visualLinesWidth || static_cast<int>(m_visualLines.size()) != doc->blockCount())
    m_visualLinesStale = true;
  if (m_visualLinesStale) {
    m_visualLinesStale = false;
    m_visualLinesUnknown.clear();
    m_visualLinesWidth = width;
    m_visualLines.clear();
    // The layout may still be running in the background; finish it, so every block is counted
    // as it will be drawn.
    doc->documentLayout()->blockBoundingRect(doc->lastBlock());
    m_visualLines.reserve(static_cast<size_t>(doc->blockCount()));
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
      const QTextLayout* layout = block.layout();
      m_visualLines.push_back(layout ? std::max(1, layout->lineCount()) : 1);
    }
    return m_visualLines;
  }
  for (int number : m_visualLinesUnknown) {
    const QTextBlock block = doc->findBlockByNumber(number);
    if (!block.isValid()) continue;
    doc->documentLayout()->blockBoundingRect(block);
    const QTextLayout* layout = block.layout();
    m_visualLines[static_cast<size_t>(number)] = layout ? std::max(1, layout->lineCount()) : 1;
  }
  m_visualLinesUnknown.clear();
  return m_visualLines;
}

// A new width, font or wrapping lays out every block anew; an edit lays out the blocks it
// touched, which forgetVisualLines follows.
void EditorTextField::watchLayout() {
  m_visualLinesStale = true;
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
// inside the line for Shift+Return, and would not start a line from an empty one whose block has
// the fixed height (it takes that for a formatted paragraph to end).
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
