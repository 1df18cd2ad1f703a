#pragma once

#include <QString>
#include <QTextDocument>
#include <memory>

namespace kiv {

class SyntaxHighlightController;
class ThemeController;

// A sheet's document as an editor pane keeps it: no undo stack of its own (the document controller
// keeps the history), a layout that lays nothing out until a view puts its own in place, and the
// highlighter that colours it from the pane's results.
struct PreparedSheet {
  QString text;
  std::unique_ptr<QTextDocument> document;
  SyntaxHighlightController* highlighter = nullptr;  // owned by the document
  ThemeController* theme = nullptr;                  // the highlighter's, none for the process-wide

  // The document of text, coloured by a highlighter of theme.
  static std::unique_ptr<PreparedSheet> make(const QString& text, ThemeController* theme);
  // The same made while the sheets are read at start, before the window shows, so that the main
  // pane takes the active sheet's document as it is instead of writing a long sheet anew once the
  // window has shown, when keys typed into it would wait for that. None without a GUI application.
  static std::unique_ptr<PreparedSheet> beforeTheWindow(const QString& text);
};

}  // namespace kiv
