#pragma once

#include <QTextEdit>
#include <functional>
#include <vector>

#include "kiv/app/core/services/editor_keys.h"
#include "kiv/app/core/text/smart_editing_service.h"
#include "kiv/app/features/editor/results/row_geometry.h"
#include "kiv/app/features/editor/views/key_router.h"
#include "kiv/app/features/editor/views/row_document_layout.h"

class QTextDocument;

namespace kiv {

// The text field of one editor pane: a multi-line field over the pane's text document, every
// visual line exactly one grid row high (the document's RowDocumentLayout), 12 in from the sides,
// 8 below the top and 248 above the bottom of its content. It paints the caret line's band under
// the text and handles the editor's own keys before the outer tables and the standard keys.
class EditorTextField : public QTextEdit, public OwnKeyHandler {
  Q_OBJECT

 public:
  static constexpr double kSideInset = RowDocumentLayout::kSideInset;

  // Runs the document operation behind one of the editor's own keys. Until a sink is set, those
  // keys pass on.
  using CommandSink = std::function<void(EditorCommand)>;

  EditorTextField(EditorPaneKind kind, QWidget* parent = nullptr);

  EditorPaneKind kind() const { return m_kind; }
  // Shows a document (not owned), laid out in rows of the current line height.
  void showDocument(QTextDocument* document);
  // Font size F and the grid's row height H (already in layout steps); the font is taken from the
  // current theme also when neither changed, so a new font family reaches the text.
  void setMetrics(double fontSize, double lineHeight);
  double lineHeight() const { return m_lineHeight; }
  double fontSize() const { return m_fontSize; }
  void setWrapping(bool wrap);
  bool wraps() const { return lineWrapMode() != QTextEdit::NoWrap; }
  void setCommandSink(CommandSink sink) { m_commands = std::move(sink); }
  // The suggestion list's keys, tried after the editor's own commands and before Tab and the
  // smart keys: true when the list took the key.
  void setSuggestionKeys(std::function<bool(QKeyEvent&)> keys) { m_suggestionKeys = std::move(keys); }
  // Replaces a range of the text and sets the selection, as one edit of the field.
  void applyEdit(const TextEdit& edit);
  bool ownsKey(const QKeyEvent& event) const override { return ownCommand(event).has_value(); }
  // The caret line's band; drawn at this row, unclamped.
  void setActiveLine(int line);
  int activeLine() const { return m_activeLine; }

  // The number of visual lines each text line takes while lines wrap; empty when they do not.
  // Read from the layout, which knows every block's rows.
  std::vector<int> visualLineCounts() const;
  // The rows of a column of rowCount rows beside the field (gutter numbers, results) that cross a
  // viewport of the given height, level with their text lines as the field shows them now: as
  // visibleRows with the visual line counts, found through the layout's row index.
  std::vector<RowSlot> visibleRows(int rowCount, double viewportHeight) const;
  // The vertical content offset shown at the viewport's top.
  double scrollOffset() const;
  // The caret's rectangle at a position, in viewport coordinates, also in a line too long to be laid
  // out whole (where the text field's own cursorRect knows only the line's start).
  QRect caretRectAt(int position) const;
  using QTextEdit::inputMethodQuery;
  QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

 signals:
  void scrolled();
  void metricsChanged();

 protected:
  bool event(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private slots:
  // What the text control asks of the field, with the caret's place in a long line put right.
  void showControlRect(const QRectF& rect);
  void repaintControlRect(const QRectF& rect);

 private:
  // Up, Down, Page Up and Page Down into, out of and within a long line, and Home, End, Left and
  // Right within one, through the layout's rows: the text control would lay the line out whole or
  // know only its start.
  bool handleLongLineKey(const QKeyEvent& event);
  // Typing, Backspace and Delete in a long line, edited here: the text control would place the
  // caret through the line's own layout, which it would take apart whole after each key.
  bool handleLongLineTyping(const QKeyEvent& event);
  // Scrolls the caret of a long line into view.
  void showLongLineCaret();
  bool caretInLongLine() const;
  // The editor's own command for a key, when one is bound.
  std::optional<EditorCommand> ownCommand(const QKeyEvent& event) const;
  bool handleTabKey(const QKeyEvent& event);
  bool handleReturnKey(const QKeyEvent& event);
  bool handleSmartKey(const QKeyEvent& event);
  RowDocumentLayout* rowLayout() const;

  EditorPaneKind m_kind;
  CommandSink m_commands;
  std::function<bool(QKeyEvent&)> m_suggestionKeys;
  double m_fontSize = 14.5;
  double m_lineHeight = 0;
  int m_activeLine = 0;
  // Where vertical moves through long lines aim, across a run of them.
  std::optional<double> m_goalX;
  // Whether the caret was drawn in a long line, whose place the text control does not know.
  bool m_caretWasInLongLine = false;
  QObject* m_control = nullptr;
};

}  // namespace kiv
