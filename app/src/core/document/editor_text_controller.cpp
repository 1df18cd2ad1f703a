#include "kiv/app/core/document/editor_text_controller.h"

#include <QPlainTextDocumentLayout>
#include <QTextDocument>

#include "kiv/app/core/text/syntax_highlight_controller.h"

namespace kiv {

EditorTextController::EditorTextController(const QString& text, QObject* parent, ThemeController* theme)
    : QObject(parent), m_document(new QTextDocument(this)), m_text(text) {
  m_document->setUndoRedoEnabled(false);
  // The layout a QPlainTextEdit needs to show the document; the document reports where each
  // edit happened only while it has a layout.
  m_document->setDocumentLayout(new QPlainTextDocumentLayout(m_document));
  m_document->setPlainText(text);
  m_highlighter = new SyntaxHighlightController(m_document, theme);
  connect(m_document, &QTextDocument::contentsChange, this, &EditorTextController::onContentsChange);
}

EditorTextController::~EditorTextController() = default;

void EditorTextController::setValue(const QString& text, const TextSelection& selection) {
  const bool differs = text != m_text || selection != m_selection;
  if (text != m_text) {
    m_writing = true;
    // Cleared again also when the write throws.
    struct Reset {
      bool& flag;
      ~Reset() { flag = false; }
    } reset{m_writing};
    m_document->setPlainText(text);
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

void EditorTextController::updateHighlights(const std::vector<LineResultDto>& lines) {
  m_highlighter->updateHighlights(lines);
}

void EditorTextController::setAttachedToView(bool attached) {
  m_attachedToView = attached;
}

void EditorTextController::requestScroll(double offset) {
  if (m_attachedToView) emit scrollRequested(offset);
}

// An edit made through the document (by the view): the caret stands after the inserted text
// until the view reports the exact selection.
void EditorTextController::onContentsChange(int position, int, int added) {
  if (m_writing) return;
  const QString text = documentText();
  if (text == m_text) return;  // formats only
  m_text = text;
  m_selection = TextSelection::collapsed(qBound(0, position + added, static_cast<int>(text.size())));
  emit changed();
}

QString EditorTextController::documentText() const {
  QString text = m_document->toRawText();
  text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
  return text;
}

}  // namespace kiv
