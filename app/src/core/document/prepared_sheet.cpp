#include "kiv/app/core/document/prepared_sheet.h"

#include <QGuiApplication>

#include "kiv/app/core/text/syntax_highlight_controller.h"
#include "kiv/app/core/text/unshown_document_layout.h"

namespace kiv {

std::unique_ptr<PreparedSheet> PreparedSheet::make(const QString& text, ThemeController* theme) {
  auto prepared = std::make_unique<PreparedSheet>();
  prepared->text = text;
  prepared->theme = theme;
  prepared->document = std::make_unique<QTextDocument>();
  QTextDocument& document = *prepared->document;
  document.setUndoRedoEnabled(false);
  // The document reports where each edit happened only while it has a layout; the editor that
  // shows it lays it out its own way.
  document.setDocumentLayout(new UnshownDocumentLayout(&document));
  // The text is written through the highlighter, which colours it afterwards in parts: made over a
  // long text, the toolkit's highlighter would colour every block in one stretch, and one put on a
  // document that already holds text colours it all at the next turn of the event loop.
  prepared->highlighter = new SyntaxHighlightController(&document, theme);
  prepared->highlighter->replaceText([&] { document.setPlainText(text); });
  return prepared;
}

std::unique_ptr<PreparedSheet> PreparedSheet::beforeTheWindow(const QString& text) {
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return nullptr;
  return make(text, nullptr);
}

}  // namespace kiv
