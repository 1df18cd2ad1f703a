#include "kiv/app/core/document/editor_text_controller.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>
#include <utility>

#include "kiv/app/core/model/text_change.h"
#include "kiv/app/core/text/syntax_highlight_controller.h"

namespace kiv {
namespace {

// Whether a text holds characters that the document takes for the end of a block as it takes a
// line feed: then its blocks are not the text's lines.
bool holdsOtherLineEnds(QStringView text) {
  for (const QChar c : text) {
    const char16_t u = c.unicode();
    if (u == u'\r' || u == QChar::ParagraphSeparator || u == 0xfdd0 || u == 0xfdd1) return true;
  }
  return false;
}

// The prepared sheet when it holds text coloured in theme, else one made now.
std::unique_ptr<PreparedSheet> preparedOrMade(std::unique_ptr<PreparedSheet> prepared, const QString& text,
                                              ThemeController* theme) {
  if (prepared && prepared->document && prepared->theme == theme && prepared->text == text) return prepared;
  return PreparedSheet::make(text, theme);
}

}  // namespace

EditorTextController::EditorTextController(const QString& text, QObject* parent, ThemeController* theme,
                                           std::unique_ptr<PreparedSheet> prepared)
    : QObject(parent), m_text(text), m_otherLineEnds(holdsOtherLineEnds(text)) {
  const std::unique_ptr<PreparedSheet> sheet = preparedOrMade(std::move(prepared), text, theme);
  m_document = sheet->document.release();
  m_document->setParent(this);
  m_highlighter = sheet->highlighter;
  connect(m_document, &QTextDocument::contentsChange, this, &EditorTextController::onContentsChange);
  connect(m_document, &QTextDocument::documentLayoutChanged, this, [this] { m_layoutReplaced = true; });
  makeRoomsFor(m_text);
}

EditorTextController::~EditorTextController() = default;

int EditorTextController::caretLine() const {
  if (m_otherLineEnds || m_document->characterCount() - 1 != m_text.size())
    return caretLineOf(m_text, m_selection);
  return m_document->findBlock(caretLineOffset(m_text, m_selection)).blockNumber();
}

void EditorTextController::setValue(const QString& text, const TextSelection& selection) {
  const bool differs = text != m_text || selection != m_selection;
  if (text != m_text) {
    m_writing = true;
    // Cleared again also when the write throws.
    struct Reset {
      bool& flag;
      ~Reset() { flag = false; }
    } reset{m_writing};
    m_highlighter->replaceText([&] { m_document->setPlainText(text); });
    m_otherLineEnds = holdsOtherLineEnds(text);
    ++m_textRevision;
    m_lastSplice.reset();
    dropSpare();
    makeRoomsFor(text);
  }
  m_text = text;
  m_selection = selection;
  if (differs) emit changed();
}

void EditorTextController::setText(const QString& text) {
  setValue(text, TextSelection{});
}

void EditorTextController::setSelection(const TextSelection& selection) {
  setValue(m_text, selection);
}

void EditorTextController::updateHighlights(std::shared_ptr<const AnswerLines> lines,
                                            const ResultLinesChange& change) {
  m_highlighter->followLines(std::move(lines), change);
}

void EditorTextController::setAttachedToView(bool attached) {
  m_attachedToView = attached;
}

void EditorTextController::requestScroll(double offset) {
  if (m_attachedToView) emit scrollRequested(offset);
}

// An edit made through the document (by the view): the caret stands after the inserted text
// until the view reports the exact selection. Only the changed stretch is read from the document,
// so a keystroke costs the same however long the text is.
void EditorTextController::onContentsChange(int position, int removed, int added) {
  if (m_writing) return;
  // A view that takes the document lays it out its own way and reports the whole text as new;
  // it is the same text.
  if (std::exchange(m_layoutReplaced, false) && position == 0 && removed == 0 &&
      added == m_document->characterCount())
    return;
  QString text;
  switch (spliceEdit(position, removed, added, text)) {
    case Splice::Unchanged: return;  // formats only
    case Splice::Changed:
      m_lastSplice = TextSplice{position, removed, added};
      m_otherLineEnds = m_otherLineEnds || holdsOtherLineEnds(QStringView(text).sliced(position, added));
      break;
    case Splice::Unknown:
      text = documentText();
      if (text == m_text) return;
      m_lastSplice.reset();
      dropSpare();
      m_otherLineEnds = holdsOtherLineEnds(text);
      break;
  }
  m_text = std::move(text);
  ++m_textRevision;
  m_selection = TextSelection::collapsed(qBound(0, position + added, static_cast<int>(m_text.size())));
  emit changed();
}

// The report counts characters of the document, where each line ends in one separator: the held
// text with the changed stretch read anew. A report that does not fit the held text (as for a
// change of the whole document, which counts the document's closing separator) reads nothing.
EditorTextController::Splice EditorTextController::spliceEdit(int position, int removed, int added,
                                                              QString& text) {
  const qsizetype length = m_text.size();
  const qsizetype documentLength = m_document->characterCount() - 1;
  if (position < 0 || removed < 0 || added < 0 || position + removed > length ||
      position + added > documentLength || length - removed + added != documentLength) {
    return Splice::Unknown;
  }
  QTextCursor stretch(m_document);
  stretch.setPosition(position);
  stretch.setPosition(position + added, QTextCursor::KeepAnchor);
  QString inserted = stretch.selectedText();
  if (inserted.size() != added) return Splice::Unknown;
  inserted.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
  if (removed == added && QStringView(m_text).sliced(position, removed) == inserted) return Splice::Unchanged;
  text = edited(TextChange{position, removed, std::move(inserted)});
  return Splice::Changed;
}

QString EditorTextController::edited(const TextChange& edit) {
  takeInRooms();
  const qsizetype size = m_text.size() - edit.removed + edit.inserted.size();
  QString text;
  if (std::optional<QString> spare = m_spares.takeUpToDate(m_text.size(), size)) {
    text = std::move(*spare);
    text.replace(edit.start, edit.removed, edit.inserted);
  } else {
    // Every earlier text is still held elsewhere (the sheet keeps the text it opened with until it
    // is saved, the engine's request the one it sent): a copy.
    QString room;
    room.reserve(typingRoomSize(size));
    text = edit.appliedInto(std::move(room), m_text);
  }
  if (m_rooms.coming() > 0) m_editsWhileRoomsCome.push_back(edit);
  m_spares.edited(m_text, edit);
  return text;
}

void EditorTextController::takeInRooms() {
  for (QString room = m_rooms.takeReady(); !room.isNull(); room = m_rooms.takeReady())
    m_spares.add(std::move(room), m_editsWhileRoomsCome);
  if (m_rooms.coming() == 0) m_editsWhileRoomsCome.clear();
}

void EditorTextController::prepareForTyping() {
  takeInRooms();
  // Keys typed since the text was written whole left their texts to write into, and copies being
  // made while the sheet opens are not made twice.
  if (m_spares.size() > 0 || m_rooms.coming() > 0 || m_text.isEmpty()) return;
  // A copy of the text the editor alone holds, changed by nothing yet: the next edit is written
  // into it in place. The key after it finds the text before it usually the editor's alone by
  // then; prepareForNextKey makes a second copy only where it is not.
  m_spares.add(typingRoomOf(m_text));
}

void EditorTextController::prepareForNextKey() {
  // Once a key has been answered, the text before it is usually the editor's alone, and the next
  // key writes into it in place. Where every kept text is still held elsewhere (a sheet keeps the
  // text it opened with until it is saved), the next key would copy the whole text: a room is made
  // ready for it now, while the window waits for the user.
  takeInRooms();
  if (m_spares.size() == 0 || m_spares.size() >= SpareTexts::kMost || m_spares.anyFree()) return;
  m_spares.add(typingRoomOf(m_text));
}

void EditorTextController::makeRoomsFor(const QString& text) {
  // A long sheet's first answer takes a while, and the user may type meanwhile.
  if (text.size() >= kRoomsWhileOpeningFrom) m_rooms.makeInBackground(text);
}

void EditorTextController::dropSpare() {
  m_spares.clear();
  m_rooms.clear();
  m_editsWhileRoomsCome.clear();
}

QString EditorTextController::documentText() const {
  QString text = m_document->toRawText();
  text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
  return text;
}

}  // namespace kiv

#include "moc_editor_text_controller.cpp"
