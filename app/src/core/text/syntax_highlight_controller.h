#pragma once

#include <QSyntaxHighlighter>
#include <QTextCharFormat>
#include <QTextLayout>
#include <array>
#include <vector>

#include "kiv/app/api/bridge_records.h"
#include "kiv/app/core/model/result_lines_change.h"
#include "kiv/app/core/text/highlighted_line.h"

class QTextBlock;
class QTextDocument;

namespace kiv {

class ThemeController;

// Colours an editor pane's text document from the engine's highlight spans with the current
// theme. It never tokenizes: the engine decides where numbers, units and keywords are, this only
// maps category words to theme colours.
//
// Lines are matched by position. Each line's spans are converted once, when the results arrive,
// from code points to the document's UTF-16 positions; Qt then keeps the formats of every block,
// so a keystroke re-colours only the edited block, and new results re-colour only the blocks
// whose line changed. A block whose text no longer matches what the engine saw (typed since the
// evaluation) keeps only the colours of its unchanged stretches, never a colour meant for other
// characters. A theme change re-colours the whole document.
class SyntaxHighlightController : public QSyntaxHighlighter {
  Q_OBJECT

 public:
  // Follows the colours of ThemeController::instance() unless a controller is given. Edits are
  // followed once the document has its layout (the editor's) and the event loop has turned once.
  explicit SyntaxHighlightController(QTextDocument* document, ThemeController* theme = nullptr);

  // Takes the line results of the last evaluation of the document's text, in line order.
  // `change` tells how they stand to the lines of the last call: with a splice, only the lines it
  // names are looked at, and the lines that moved keep their colours.
  void updateHighlights(const std::vector<LineResultDto>& lines, const ResultLinesChange& change = {});

  const std::vector<HighlightedLine>& highlightedLines() const { return m_lines; }
  // Whether blocks are still being given new formats, part by part.
  bool isRestyling() const { return m_restyling; }
  // The format a role is drawn with in the current theme.
  QTextCharFormat formatFor(SyntaxRole role) const;

 protected:
  void highlightBlock(const QString& text) override;

 private:
  static constexpr size_t kSingleBlockLimit = 32;
  static constexpr int kRestyleBlocksPerPart = 20000;
  static constexpr size_t kRoleCount = static_cast<size_t>(SyntaxRole::note) + 1;
  using Formats = std::array<QTextCharFormat, kRoleCount>;

  void onThemeChanged();
  Formats buildFormats() const;
  void rehighlightBlocks(const std::vector<size_t>& changed);
  // Gives every block its formats and then lays the document out once. The toolkit's own pass
  // lays the document out again after each block, which grows with the square of its length. A
  // long document is restyled in parts of kRestyleBlocksPerPart blocks, the event loop turning
  // between them: the answers of a quarter of a million lines would otherwise hold the interface
  // for seconds, keys typed meanwhile waiting and no save running. A new pass ends the one before.
  void restyleAllBlocks();
  void restylePart(uint64_t pass, int firstBlock);
  // Gives the block the formats of line `number` when they differ from those it has (without
  // marking it for layout); true when they did.
  bool restyleBlock(const QTextBlock& block, size_t number);
  // The formats of a block's text, as the highlighter's own pass would give them.
  QList<QTextLayout::FormatRange> formatRanges(size_t number, const QString& text) const;
  // Converts line i anew unless its text and spans are those it was converted from; answers
  // whether its colours changed.
  bool convertLine(size_t i, const LineResultDto& line, bool known);

  // What a line's colours were made from, to convert only lines that changed.
  struct LineSource {
    std::string raw;
    bool isComment = false;
    std::vector<HighlightSpanDto> spans;
  };

  ThemeController& m_theme;
  Formats m_formats;
  QTextCharFormat m_commentLineFormat;
  std::vector<HighlightedLine> m_lines;
  std::vector<LineSource> m_sources;  // parallel to m_lines
  uint64_t m_restylePass = 0;
  bool m_restyling = false;
};

}  // namespace kiv
