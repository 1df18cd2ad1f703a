#pragma once

#include <QAbstractTextDocumentLayout>
#include <QFont>
#include <QTextLayout>
#include <QTextOption>
#include <QTimer>
#include <optional>

#include "kiv/app/core/text/highlighted_line.h"
#include "kiv/app/features/editor/views/long_block_rows.h"

class QTextBlock;

namespace kiv {

// The editor's document layout: every visual line exactly one grid row high, blocks placed one
// under the other from the top inset, 12 in from the sides, and the editor's bottom space under
// the last one. It keeps each block's number of rows in the document's own block map
// (QTextBlock::setLineCount), whose running sums give a block's first row and the block at a row
// in logarithmic time; a block is laid out with QTextLayout only when it is drawn, hit or asked
// for its lines, or when its text cannot be shown to fit one row without it. An edit lays out
// only the blocks it touched. Lines sit on their row as a fixed-height block format would place
// them (the baseline at four fifths of the row). A block longer than kLongBlock is never laid out
// whole: its rows are found from its characters' advances (LongBlockRows) and only the rows drawn
// or hit are shaped, so a key in a megabyte line costs what a key in a short one does.
class RowDocumentLayout : public QAbstractTextDocumentLayout {
  Q_OBJECT
  // Read by the text control: the caret's width, and whether NoWrap may lay out at width 0.
  Q_PROPERTY(int cursorWidth READ cursorWidth WRITE setCursorWidth)
  Q_PROPERTY(bool contentHasAlignment READ contentHasAlignment)

 public:
  static constexpr double kSideInset = 12;
  // Characters past which a block is laid out by rows of its own.
  static constexpr int kLongBlock = kLongLineLength;

  explicit RowDocumentLayout(QTextDocument* document);

  // The height of one row; every block is laid out again when it changes.
  void setLineHeight(double lineHeight);
  double lineHeight() const { return m_lineHeight; }
  int cursorWidth() const { return m_cursorWidth; }
  void setCursorWidth(int width) { m_cursorWidth = width; }
  bool contentHasAlignment() const { return false; }

  // While held (a document not yet shown at its final size), changes only mark the layout for a
  // later pass: the first drawing or the release lays every block out. Meanwhile the rows stand
  // as they were, and a block asked for is laid out alone.
  void hold();
  void release();

  // The content offset of a block's first row.
  double blockTop(const QTextBlock& block) const;
  // Whether the block is laid out by rows of its own (its text layout then has no lines).
  bool isLong(const QTextBlock& block) const;
  // The caret's rectangle at a position in a long block, in content coordinates; nothing for a
  // position in another block, whose text layout tells it.
  std::optional<QRectF> longCaretRect(int position) const;
  // The first and last caret positions of the row of a long block that shows the caret at
  // `position`; nothing for another block.
  std::optional<std::pair<int, int>> longRowBounds(int position) const;
  // The number of blocks laid out with QTextLayout since the last call (for tests).
  int takeLayoutCount();
  // Whether the pass over every block is still counting their rows (for tests).
  bool countingRows() const { return m_passFrom >= 0; }

  void draw(QPainter* painter, const PaintContext& context) override;
  int hitTest(const QPointF& point, Qt::HitTestAccuracy accuracy) const override;
  int pageCount() const override { return 1; }
  QSizeF documentSize() const override;
  QRectF frameBoundingRect(QTextFrame* frame) const override;
  QRectF blockBoundingRect(const QTextBlock& block) const override;

 protected:
  void documentChanged(int from, int charsRemoved, int charsAdded) override;

 private:
  // What every block's layout depends on besides its own text and formats.
  struct Geometry {
    double lineHeight = 0;
    double pageWidth = -1;
    QTextOption option;
    QFont font;
  };
  bool sameGeometry(const Geometry& other) const;
  Geometry currentGeometry() const;
  // Lays out every block again (another width, font, wrapping or text written whole).
  void layoutAll();
  // Goes on with that pass where it stopped; `resumed` on a later turn than the change that began it.
  void continuePass(bool resumed);
  // Lays the block out with QTextLayout and records its rows; true when their number changed.
  bool layoutBlock(const QTextBlock& block) const;
  // Lays the block out when it has no lines yet, and places it at its row.
  QTextLayout* laidOut(const QTextBlock& block) const;
  // The number of rows a block takes, known without laying it out when its text surely fits one
  // row; 0 when only a layout can tell.
  int rowsWithoutLayout(QStringView text) const;
  // The sum of the characters' widest advances for a text of printable ASCII; -1 for another.
  double asciiWidthBound(QStringView text) const;
  // How a long block is cut into pieces at the current width and wrapping.
  LongBlockRows::Breaking longBreaking() const;
  void measureCharacters() const;
  // The long block's pieces, found anew when they are missing or do not fit its text.
  LongBlockRows& longRows(const QTextBlock& block) const;
  // Records the pieces' rows in the block map; true when their number changed.
  bool noteLongRows(const QTextBlock& block, const LongBlockRows& rows) const;
  // What the document's text change was, as it announced it.
  struct TextEdit {
    int from = 0;
    int charsRemoved = 0;
    int charsAdded = 0;
  };
  // Follows an edit inside a long block, or finds its pieces anew.
  void followLongEdit(const QTextBlock& block, int from, int charsRemoved, int charsAdded,
                      const std::optional<TextEdit>& textEdit);
  // A piece of a long block shaped on its own, placed where it is drawn.
  QTextLayout* pieceLayout(const QTextBlock& block, const LongBlockRows& rows, int piece) const;
  QRectF longBlockRect(const QTextBlock& block) const;
  int hitLongBlock(const QTextBlock& block, const QPointF& point, Qt::HitTestAccuracy accuracy,
                   bool* exact) const;
  void drawLongBlock(QPainter* painter, const PaintContext& context, const QTextBlock& block,
                     const QRectF& clip) const;
  double availableWidth() const;
  // Whether lines break at the page's width.
  bool wrapsLines() const;
  // Widest natural line width of the laid-out blocks and the bounds of the others.
  void measureWidest();
  void noteWidth(const QTextLayout& layout) const;
  void reportSize();
  // Lays out what a held layout let wait, before anything reads the rows.
  void catchUp();
  // Whether a long block was laid out since its last change: asked for while its change was being
  // announced (the caret's place, by the suggestion list), it need not be laid out again.
  bool laidOutSinceChange(const QTextBlock& block) const;

  double m_lineHeight = 0;
  int m_cursorWidth = 1;
  Geometry m_geometry;

  bool m_everLaidOut = false;
  bool m_held = false;
  bool m_heldChange = false;
  bool m_rowsReset = false;
  int m_documentLength = -1;
  // The widest advance each character takes in the document's font, upright, italic or bold.
  mutable CharacterAdvances m_advances;
  // Each character's advance in the font as it is, which places the pieces of a long line that
  // does not wrap side by side.
  mutable CharacterAdvances m_exactAdvances;
  // Whether both were measured: a long line asked for before the first pass (the caret shown as
  // the field takes its document) needs them to be cut into pieces, not shaped whole.
  mutable bool m_charactersMeasured = false;
  mutable double m_widest = 0;
  mutable int m_layoutCount = 0;
  QSizeF m_reportedSize;
  QTimer m_widthTimer;
  // The block the pass over every block goes on from; -1 when none is under way.
  int m_passFrom = -1;
  QTimer m_passTimer;
  // What the last long block was laid out from: its place, a hash of its text, its formats and
  // the text being composed in it.
  struct LaidOutLong {
    int position = -1;
    int length = -1;
    size_t textHash = 0;
    int preeditAt = -1;
    QString preedit;
    QList<QTextLayout::FormatRange> formats;
  };
  mutable LaidOutLong m_lastLong;
  // The text change announced for the layout change to come.
  std::optional<TextEdit> m_textEdit;
};

}  // namespace kiv
