#pragma once

#include <QObject>
#include <QString>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "kiv/app/api/bridge_records.h"
#include "kiv/app/core/document/prepared_sheet.h"
#include "kiv/app/core/document/text_positions.h"
#include "kiv/app/core/document/typing_rooms.h"
#include "kiv/app/core/model/result_lines_change.h"
#include "kiv/app/core/model/text_change.h"

class QTextDocument;

namespace kiv {

class SyntaxHighlightController;
class ThemeController;

// The text and selection of one editor pane. The text lives in a QTextDocument whose own undo
// stack is off (the document controller keeps the undo history) and which has a plain-text
// layout, so a QPlainTextEdit can show it; the view reports its caret with setSelection, follows
// selection() on changed(), and reports its scroll position with setScrollOffset. changed() is emitted
// whenever the text or the selection differs from before. The document is coloured by a syntax
// highlighter from the line results of the pane's last evaluation, with the colours of theme (the
// process-wide theme when none is given).
class EditorTextController : public QObject {
  Q_OBJECT

 public:
  // prepared: the document of this text made beforehand, taken as it is when it is coloured in
  // theme (else one is written).
  explicit EditorTextController(const QString& text = {}, QObject* parent = nullptr,
                                ThemeController* theme = nullptr,
                                std::unique_ptr<PreparedSheet> prepared = nullptr);
  ~EditorTextController() override;

  QTextDocument* document() const { return m_document; }
  SyntaxHighlightController& highlighter() const { return *m_highlighter; }
  // Colours the text from the line results of an evaluation of it, in line order, shared with the
  // pane that shows them (see SyntaxHighlightController::followLines).
  // `change`: how the lines stand to those of the last call.
  void updateHighlights(std::shared_ptr<const AnswerLines> lines, const ResultLinesChange& change = {});

  // Lines separated by line feeds.
  QString text() const { return m_text; }
  // Counts the changes of the text, so that a reader can tell whether it missed one.
  uint64_t textRevision() const { return m_textRevision; }
  // The newest change of the text; none when the whole text was written anew.
  const std::optional<TextSplice>& lastSplice() const { return m_lastSplice; }
  TextSelection selection() const { return m_selection; }
  // caretLineOf(text(), selection()), looked up in the document's lines rather than counted, so
  // that it costs the same however long the text is.
  int caretLine() const;

  // Replaces text and selection in one change.
  void setValue(const QString& text, const TextSelection& selection);
  // Replaces the text; the selection becomes none, as for a fresh text.
  void setText(const QString& text);
  void setSelection(const TextSelection& selection);

  // The scroll position reported by the view attached to this pane, in logical pixels.
  bool isAttachedToView() const { return m_attachedToView; }
  void setAttachedToView(bool attached);
  double scrollOffset() const { return m_attachedToView ? m_scrollOffset : 0.0; }
  void setScrollOffset(double offset) { m_scrollOffset = offset; }
  // Asks the attached view to scroll to offset (clamped by the view).
  void requestScroll(double offset);
  // Makes ready, while the window waits for the user, the room the next edit writes the text into,
  // so that the first key after a text written whole costs what it changes and not a copy of the
  // whole text into fresh memory.
  void prepareForTyping();
  // After the answer of a key: makes a second room ready when every text kept to write into is
  // still held elsewhere, so that the next key would otherwise need a copy of the whole text.
  void prepareForNextKey();

 signals:
  void changed();
  void scrollRequested(double offset);

 private:
  // From this many characters a copy of the text costs a key more than the key itself.
  static constexpr qsizetype kRoomsWhileOpeningFrom = qsizetype{1} << 20;
  enum class Splice { Unchanged, Changed, Unknown };
  void onContentsChange(int position, int removed, int added);
  Splice spliceEdit(int position, int removed, int added, QString& text);
  // The text with `edit` of the text made: the text before it, when no one holds that any more,
  // brought up to date in place, else a copy.
  QString edited(const TextChange& edit);
  void dropSpare();
  // Starts making copies of a long text written whole, for the keys typed before it is answered.
  void makeRoomsFor(const QString& text);
  // The copies made while the sheet opened join the spare texts.
  void takeInRooms();
  QString documentText() const;

  QTextDocument* m_document;
  SyntaxHighlightController* m_highlighter;  // owned by the document
  QString m_text;
  // Earlier texts to write the next edit into in place. Others (the sheet, the undo history, the
  // text the engine holds) share m_text, so an edit cannot change it in place; by the next key
  // they usually hold the new text only, and the one before is then the editor's alone: a key in a
  // sheet of megabytes then costs what it changes instead of a copy of the whole text.
  SpareTexts m_spares;
  // Copies of a long sheet's text made while it opens, and the edits made since they were asked
  // for, which they are brought up to date with.
  TypingRooms m_rooms;
  std::vector<TextChange> m_editsWhileRoomsCome;
  // The text holds characters besides line feeds that end a block of the document.
  bool m_otherLineEnds = false;
  uint64_t m_textRevision = 0;
  std::optional<TextSplice> m_lastSplice;
  TextSelection m_selection;
  bool m_writing = false;
  // The document has just taken another layout, whose report of the whole text as new follows.
  bool m_layoutReplaced = false;
  bool m_attachedToView = false;
  double m_scrollOffset = 0.0;
};

}  // namespace kiv
