#pragma once

#include <QSyntaxHighlighter>
#include <QTextCharFormat>
#include <QTextLayout>
#include <QTimer>
#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "kiv/app/api/bridge_records.h"
#include "kiv/app/core/model/result_lines_change.h"
#include "kiv/app/core/text/highlighted_line.h"
#include "kiv/codec/block_list.h"

class QTextBlock;
class QTextDocument;

namespace kiv {

class ThemeController;

// Colours an editor pane's text document from the engine's highlight spans with the current
// theme. It never tokenizes: the engine decides where numbers, units and keywords are, this only
// maps category words to theme colours.
//
// Lines are matched by position. The line records are those the pane shows, shared rather than
// copied, so that a long sheet holds each line's text and spans once; a line's spans are converted
// from code points to the document's UTF-16 positions when its colours are first asked for, and
// kept while its record stays the same. Qt then keeps the formats of every block,
// so a keystroke re-colours only the edited block, and new results re-colour only the blocks
// whose line changed. A block whose text no longer matches what the engine saw (typed since the
// evaluation) keeps only the colours of its unchanged stretches, never a colour meant for other
// characters. A theme change re-colours the whole document. When many lines change at once, only
// the lines in view are coloured then; the others are marked due and coloured when the view shows
// them, so that a long sheet holds a text layout, formats and a converted line only for the lines
// that were shown or edited. The view tells which lines it shows before it draws them.
class SyntaxHighlightController : public QSyntaxHighlighter {
  Q_OBJECT

 public:
  // Follows the colours of ThemeController::instance() unless a controller is given. Edits are
  // followed once the document has its layout (the editor's) and the event loop has turned once.
  explicit SyntaxHighlightController(QTextDocument* document, ThemeController* theme = nullptr);
  ~SyntaxHighlightController() override;

  // The line results of an answer, shared with whoever shows them.
  using LineRecords = std::shared_ptr<const AnswerLines>;

  // Takes the line results of the last evaluation of the document's text, in line order, and reads
  // them again whenever a line's colours are asked for: whoever brings them up to date in place
  // tells of it here before the event ends. `change` tells how they stand to the lines of the last
  // call: with a splice, only the lines it names are looked at, and the lines that moved keep their
  // colours.
  void followLines(LineRecords lines, const ResultLinesChange& change = {});
  // The same for lines of its own (a copy of them is kept).
  void updateHighlights(const AnswerLines& lines, const ResultLinesChange& change = {});

  // Every line's colours, converted now where they were not yet.
  std::vector<HighlightedLine> highlightedLines();
  // Writes the document's whole text anew by calling write, and colours the new text afterwards
  // part by part (as the toolkit's own pass would colour it all within the write).
  void replaceText(const std::function<void()>& write);
  // The lines the view shows: those of them that are due get their formats now, before they are
  // drawn, and a restyle gives them their formats first.
  void setLinesInView(size_t first, size_t last);
  // Whether blocks past the last line are still losing their formats, part by part.
  bool isRestyling() const { return m_restyling; }
  // The format a role is drawn with in the current theme.
  QTextCharFormat formatFor(SyntaxRole role) const;

 protected:
  void highlightBlock(const QString& text) override;

 private:
  static constexpr size_t kSingleBlockLimit = 32;
  // A part of a restyle ends after this many blocks or this much time, whichever comes first.
  static constexpr int kRestyleBlocksPerPart = 4000;
  static constexpr int kRestylePartMs = 8;
  // The first part runs within the answer's own stretch, which has taken in every line already.
  static constexpr int kFirstPartMs = 2;
  static constexpr size_t kMostLinesInView = 512;
  static constexpr size_t kRoleCount = static_cast<size_t>(SyntaxRole::note) + 1;
  using Formats = std::array<QTextCharFormat, kRoleCount>;

  void onThemeChanged();
  void onContentsChange(int from, int charsRemoved, int charsAdded);
  Formats buildFormats() const;
  void rehighlightBlocks(const std::vector<size_t>& changed);
  // Gives the blocks in view of the lines marked due their formats at once; the other due lines
  // wait until they are shown. The toolkit's own pass would colour and lay out every block, which
  // grows with the square of the document's length and holds a layout for every line. Blocks past
  // the last line lose their formats, part by part, the event loop turning between the parts,
  // unless they are known to hold none (clearPast false).
  void restyleDue(size_t from, bool clearPast = true);
  void restyleAllBlocks();
  void restylePart(int budgetMs);
  // Restyles the due blocks the view shows, at most kMostLinesInView of them.
  void restyleLinesInView(QTextDocument& doc);
  // Gives the block the formats of line `number` when they differ from those it has (without
  // marking it for layout); true when they did.
  bool restyleBlock(const QTextBlock& block, size_t number);
  // The formats of a block's text, as the highlighter's own pass would give them.
  QList<QTextLayout::FormatRange> formatRanges(size_t number, const QString& text);
  // Line i's record changed: its colours are converted again when next asked for. Answers whether
  // its block is to be restyled now: not a line not shown yet (still due), nor a known line whose
  // colours came out as they were.
  bool takeLine(size_t i, bool known);
  // Line i's colours, converted from its record first when they are new.
  const HighlightedLine& lineAt(size_t i);
  // Every line's block is to be restyled.
  void markAllDue();
  bool isDue(size_t i) const { return i < m_lines.size() && m_lines[i].due; }
  void setDue(size_t i, bool due) {
    if (i < m_lines.size()) m_lines[i].due = due;
  }

  ThemeController& m_theme;
  QMetaObject::Connection m_contentsChange;
  bool m_writingWhole = false;  // replaceText is writing the document's text
  // The document has just taken another layout, which dropped every block's formats and reports
  // the whole text as changed: only the lines in view are coloured again at once.
  bool m_layoutReplaced = false;
  Formats m_formats;
  QTextCharFormat m_commentLineFormat;
  // A line's colours, converted when first asked for: none yet when its record is new. Held
  // apart, so that a long sheet's first answer makes only a pointer a line.
  using ConvertedLine = std::unique_ptr<HighlightedLine>;
  struct LineState {
    ConvertedLine colours;
    bool due = false;  // the line's block is still to be restyled by the running pass
  };
  // In blocks: a line added or taken away moves the states of its block, not those of every line
  // below it.
  wire::BlockList<LineState> m_lines;
  LineRecords m_records;     // what m_lines are converted from
  size_t m_restyleFrom = 0;  // where the running pass goes on: no block before it is due
  size_t m_viewFirst = 0;
  size_t m_viewLast = 0;
  bool m_restyling = false;
  bool m_clearPast = true;  // the running pass clears the formats of the blocks past the last line
  QTimer m_restyleTimer;
};

}  // namespace kiv
