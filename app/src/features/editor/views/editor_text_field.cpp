#include "kiv/app/features/editor/views/editor_text_field.h"

#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTextBlock>
#include <QTextBoundaryFinder>
#include <QTextDocument>
#include <QTextOption>
#include <cmath>

#include "kiv/app/core/theme/app_tokens.h"
#include "kiv/app/core/theme/theme_controller.h"
#include "kiv/app/features/editor/views/pane_geometry.h"
#include "kiv/app/features/editor/views/row_document_layout.h"

namespace kiv {

namespace {

struct VerticalMove {
  QKeySequence::StandardKey move;
  QKeySequence::StandardKey select;
  int direction;
  bool page;
};

constexpr VerticalMove kVerticalMoves[] = {
    {QKeySequence::MoveToPreviousLine, QKeySequence::SelectPreviousLine, -1, false},
    {QKeySequence::MoveToNextLine, QKeySequence::SelectNextLine, 1, false},
    {QKeySequence::MoveToPreviousPage, QKeySequence::SelectPreviousPage, -1, true},
    {QKeySequence::MoveToNextPage, QKeySequence::SelectNextPage, 1, true},
};

bool isVerticalMove(const QKeyEvent& event) {
  return std::any_of(std::begin(kVerticalMoves), std::end(kVerticalMoves),
                     [&](const VerticalMove& m) { return event.matches(m.move) || event.matches(m.select); });
}

// The caret place one character (a whole grapheme) before or after `inBlock` in a block.
int graphemeStep(const QTextBlock& block, int inBlock, int direction) {
  constexpr int kReach = 64;
  const BlockTextWindow text(block);
  if (direction > 0) {
    const QString after = text.mid(inBlock, kReach);
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, after);
    const qsizetype next = finder.toNextBoundary();
    return inBlock + static_cast<int>(next > 0 ? next : std::min<qsizetype>(1, after.size()));
  }
  const int from = std::max(0, inBlock - kReach);
  const QString before = text.mid(from, inBlock - from);
  QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, before);
  finder.setPosition(before.size());
  const qsizetype previous = finder.toPreviousBoundary();
  return previous >= 0 ? from + static_cast<int>(previous) : std::max(0, inBlock - 1);
}

}  // namespace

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
  // The text control places the caret through its block's own layout, which a line too long to be
  // laid out whole does not have: what it asks to show or repaint goes through the field.
  for (QObject* child : children()) {
    if (!child->inherits("QWidgetTextControl")) continue;
    disconnect(child, SIGNAL(visibilityRequest(QRectF)), this, nullptr);
    disconnect(child, SIGNAL(updateRequest(QRectF)), this, nullptr);
    connect(child, SIGNAL(visibilityRequest(QRectF)), this, SLOT(showControlRect(QRectF)));
    connect(child, SIGNAL(updateRequest(QRectF)), this, SLOT(repaintControlRect(QRectF)));
    // Its caret blinks by asking the line's layout where the caret is: in a long line the caret
    // stands still, drawn by the field.
    child->installEventFilter(this);
    m_control = child;
  }
}

bool EditorTextField::eventFilter(QObject* watched, QEvent* event) {
  if (watched == m_control && event->type() == QEvent::Timer && caretInLongLine()) return true;
  return QTextEdit::eventFilter(watched, event);
}

void EditorTextField::showLongLineCaret() {
  // The line may have become short with the edit: then the control places the caret.
  if (caretInLongLine()) {
    showControlRect(QRectF());
  } else {
    ensureCursorVisible();
  }
  viewport()->update();
}

bool EditorTextField::handleLongLineTyping(const QKeyEvent& event) {
  if (isReadOnly() || !caretInLongLine()) return false;
  const bool backspace = event.key() == Qt::Key_Backspace && !(event.modifiers() & ~Qt::ShiftModifier);
  const bool forward = event.matches(QKeySequence::Delete);
  const QString text = event.text();
  const bool typed = !backspace && !forward && !text.isEmpty() &&
                     !(event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) &&
                     std::all_of(text.begin(), text.end(), [](QChar c) { return c.isPrint(); });
  if (!typed && !backspace && !forward) return false;
  // Inside one edit of the document the cursors do not ask the line's layout for the caret's x; the
  // field's caret, at the same place, moves along with the edit.
  QTextCursor cursor = textCursor();
  const QTextBlock block = cursor.block();
  const int inBlock = cursor.position() - block.position();
  if (!typed && !cursor.hasSelection()) {
    // Across the line's ends the text control joins the lines.
    if ((backspace && inBlock == 0) || (forward && inBlock >= block.length() - 1)) return false;
  }
  cursor.beginEditBlock();
  if (typed) {
    cursor.insertText(text);
  } else if (cursor.hasSelection()) {
    cursor.removeSelectedText();
  } else if (backspace) {
    cursor.deletePreviousChar();
  } else {
    cursor.setPosition(block.position() + graphemeStep(block, inBlock, 1), QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
  }
  cursor.endEditBlock();
  showLongLineCaret();
  return true;
}

bool EditorTextField::caretInLongLine() const {
  const RowDocumentLayout* layout = rowLayout();
  return layout && layout->isLong(textCursor().block());
}

void EditorTextField::showControlRect(const QRectF& rect) {
  QRectF shown = rect;
  if (caretInLongLine()) {
    if (const std::optional<QRectF> caret = rowLayout()->longCaretRect(textCursor().position()))
      shown = caret->adjusted(-5, 0, 5, 0);
  }
  QMetaObject::invokeMethod(this, "_q_ensureVisible", Qt::DirectConnection, Q_ARG(QRectF, shown));
}

void EditorTextField::repaintControlRect(const QRectF& rect) {
  QMetaObject::invokeMethod(this, "_q_repaintContents", Qt::DirectConnection, Q_ARG(QRectF, rect));
  // The caret or a selection end in a long line is somewhere the control cannot tell: the view is
  // drawn again, which costs only the rows in it.
  const RowDocumentLayout* layout = rowLayout();
  const QTextCursor cursor = textCursor();
  const bool inLongLine =
      layout && (layout->isLong(cursor.block()) || layout->isLong(document()->findBlock(cursor.anchor())));
  if (inLongLine || m_caretWasInLongLine) viewport()->update();
  m_caretWasInLongLine = inLongLine;
}

QRect EditorTextField::caretRectAt(int position) const {
  position = std::clamp(position, 0, document()->characterCount() - 1);
  if (const RowDocumentLayout* layout = rowLayout()) {
    if (const std::optional<QRectF> rect = layout->longCaretRect(position))
      return rect->toRect().translated(-horizontalScrollBar()->value(), -verticalScrollBar()->value());
  }
  QTextCursor cursor(document());
  cursor.setPosition(position);
  return cursorRect(cursor);
}

QVariant EditorTextField::inputMethodQuery(Qt::InputMethodQuery query) const {
  if ((query == Qt::ImCursorRectangle || query == Qt::ImAnchorRectangle) && caretInLongLine()) {
    const QTextCursor cursor = textCursor();
    return caretRectAt(query == Qt::ImAnchorRectangle ? cursor.anchor() : cursor.position())
        .translated(viewport()->pos());
  }
  return QTextEdit::inputMethodQuery(query);
}

void EditorTextField::showDocument(QTextDocument* document) {
  {
    // Each of these reports the whole text as changed, which the text's listeners would read
    // anew and colour block by block, seconds for a sheet of 300,000 lines; the text is the same,
    // and the layout is told directly.
    const QSignalBlocker quiet(document);
    document->setDefaultFont(font());
    document->setDocumentMargin(0);
    // A sheet reads left to right (see WorkspacePane). Stated on the document, the direction also
    // spares every layout of a block a scan of its text for the first strong letter.
    QTextOption option = document->defaultTextOption();
    option.setTextDirection(Qt::LeftToRight);
    document->setDefaultTextOption(option);
  }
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

bool EditorTextField::handleLongLineKey(const QKeyEvent& event) {
  RowDocumentLayout* layout = rowLayout();
  if (!layout) return false;
  QTextCursor cursor = textCursor();
  const bool inLong = layout->isLong(cursor.block());
  for (const VerticalMove& vertical : kVerticalMoves) {
    const bool selects = event.matches(vertical.select);
    if (!selects && !event.matches(vertical.move)) continue;
    const QTextBlock neighbour = vertical.direction < 0 ? cursor.block().previous() : cursor.block().next();
    if (!inLong && (vertical.page || !neighbour.isValid() || !layout->isLong(neighbour))) return false;
    const double dx = horizontalScrollBar()->value();
    const double dy = verticalScrollBar()->value();
    const QRectF caret = QRectF(caretRectAt(cursor.position())).translated(dx, dy);
    if (!m_goalX) m_goalX = caret.left();
    const double step =
        vertical.page ? std::max(m_lineHeight, viewport()->height() - m_lineHeight) : m_lineHeight;
    const double y = caret.center().y() + vertical.direction * step;
    int target = layout->hitTest(QPointF(*m_goalX, std::max(y, 0.0)), Qt::FuzzyHit);
    if (y < RowGrid::kTopInset) target = 0;
    if (target < 0) target = document()->characterCount() - 1;
    const std::optional<double> goal = m_goalX;
    cursor.setPosition(target, selects ? QTextCursor::KeepAnchor : QTextCursor::MoveAnchor);
    setTextCursor(cursor);
    m_goalX = goal;
    if (vertical.page) verticalScrollBar()->setValue(static_cast<int>(dy + vertical.direction * step));
    ensureCursorVisible();
    return true;
  }
  if (!inLong) return false;
  const QTextBlock block = cursor.block();
  const int inBlock = cursor.position() - block.position();
  const int blockEnd = block.length() - 1;
  int target = -1;
  bool selects = false;
  if (event.matches(QKeySequence::MoveToStartOfLine) || event.matches(QKeySequence::SelectStartOfLine) ||
      event.matches(QKeySequence::MoveToEndOfLine) || event.matches(QKeySequence::SelectEndOfLine)) {
    const std::optional<std::pair<int, int>> row = layout->longRowBounds(cursor.position());
    if (!row) return false;
    const bool toStart =
        event.matches(QKeySequence::MoveToStartOfLine) || event.matches(QKeySequence::SelectStartOfLine);
    target = toStart ? row->first : row->second;
    selects = event.matches(QKeySequence::SelectStartOfLine) || event.matches(QKeySequence::SelectEndOfLine);
  } else if (event.matches(QKeySequence::MoveToPreviousChar) ||
             event.matches(QKeySequence::SelectPreviousChar) || event.matches(QKeySequence::MoveToNextChar) ||
             event.matches(QKeySequence::SelectNextChar)) {
    const int direction =
        event.matches(QKeySequence::MoveToNextChar) || event.matches(QKeySequence::SelectNextChar) ? 1 : -1;
    selects = event.matches(QKeySequence::SelectPreviousChar) || event.matches(QKeySequence::SelectNextChar);
    if (!selects && cursor.hasSelection()) {
      target = direction > 0 ? cursor.selectionEnd() : cursor.selectionStart();
    } else {
      // Across the line's ends the control steps without the line's layout.
      if ((direction < 0 && inBlock == 0) || (direction > 0 && inBlock >= blockEnd)) return false;
      target = block.position() + graphemeStep(block, inBlock, direction);
    }
  } else {
    return false;
  }
  cursor.setPosition(target, selects ? QTextCursor::KeepAnchor : QTextCursor::MoveAnchor);
  setTextCursor(cursor);
  ensureCursorVisible();
  return true;
}

void EditorTextField::keyPressEvent(QKeyEvent* event) {
  if (!isVerticalMove(*event)) m_goalX.reset();
  if (auto command = ownCommand(*event)) {
    m_commands(*command);
    event->accept();
    return;
  }
  if (m_suggestionKeys && m_suggestionKeys(*event)) {
    event->accept();
    return;
  }
  if (handleTabKey(*event) || handleSmartKey(*event) || handleReturnKey(*event) ||
      handleLongLineKey(*event) || handleLongLineTyping(*event)) {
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
  const QTextBlock block = cursor.block();
  int offset = whole ? 0 : block.position();
  QString text;
  if (whole) {
    text = toPlainText();
  } else if (block.length() > kLongLineLength) {
    // Of a long line, the characters around the caret.
    constexpr int kAround = 64;
    const int from = std::max(0, cursor.position() - block.position() - kAround);
    text = BlockTextWindow(block).mid(from, 2 * kAround);
    offset += from;
  } else {
    text = block.text();
  }
  std::optional<TextEdit> edit = SmartEditingService::handleSmartKey(
      event, text, TextSelection::range(cursor.anchor() - offset, cursor.position() - offset));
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
  // In a long line the caret stands, drawn here (see the constructor).
  if (hasFocus() && !isReadOnly() && caretInLongLine()) {
    QPainter painter(viewport());
    QRectF caret = caretRectAt(textCursor().position());
    caret.setWidth(cursorWidth());
    painter.fillRect(caret, palette().color(QPalette::Text));
  }
}

void EditorTextField::showEvent(QShowEvent* event) {
  QTextEdit::showEvent(event);
  if (RowDocumentLayout* layout = rowLayout()) layout->release();
}

void EditorTextField::mouseReleaseEvent(QMouseEvent* event) {
  QTextEdit::mouseReleaseEvent(event);
  if (event->button() != Qt::LeftButton || textCursor().hasSelection()) return;
  const double y = event->position().y() + scrollOffset();
  const int end = document()->characterCount() - 1;
  const double endCaretBottom = caretRectAt(end).bottom() + scrollOffset();
  if (tapIsBelowText(y, document()->blockCount(), m_lineHeight, endCaretBottom)) {
    setFocus(Qt::MouseFocusReason);
    QTextCursor atEnd(document());
    atEnd.setPosition(end);
    setTextCursor(atEnd);
  }
}

}  // namespace kiv

#include "moc_editor_text_field.cpp"
