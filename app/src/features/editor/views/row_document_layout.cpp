#include "kiv/app/features/editor/views/row_document_layout.h"

#include <QElapsedTimer>
#include <QFontMetricsF>
#include <QHash>
#include <QPaintDevice>
#include <QPainter>
#include <QStyle>
#include <QTextBlock>
#include <QTextBoundaryFinder>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextLayout>
#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>
#include <vector>

#include "kiv/app/features/editor/results/row_geometry.h"

namespace kiv {

namespace {

// The text layout places lines in 1/64 pixel steps, cutting the rest off; the row arithmetic
// below follows it, so that lines land exactly where a fixed-height block format puts them.
int toSteps(double value) {
  return static_cast<int>(value * 64.0);
}

double fromSteps(int steps) {
  return steps / 64.0;
}

// Blocks an edit may touch and still be laid out at once; a larger change lays out only the
// blocks whose rows cannot be known without it.
constexpr int kDirectLayoutBlocks = 16;

// How long one slice of the pass over every block runs, and how many blocks it counts between
// looks at the clock.
constexpr qint64 kPassSliceMs = 8;
constexpr int kPassCheckBlocks = 256;

// Characters of one unbroken word that surely do not fit in a row, whatever its width.
constexpr int kSurelyTooLongWord = 2000;

// The ends of the words of a text longer than kSurelyTooLongWord that are longer than it, in
// order: (start, end) of each. Found in one pass, so that a megabyte line with no space in it is
// laid out in time that grows with its length, not with its square.
std::vector<std::pair<int, int>> longWords(const QString& text) {
  std::vector<std::pair<int, int>> words;
  if (text.size() <= kSurelyTooLongWord) return words;
  QTextBoundaryFinder breaks(QTextBoundaryFinder::Line, text);
  int start = 0;
  while (start < text.size()) {
    qsizetype end = breaks.toNextBoundary();
    if (end < 0) end = text.size();
    if (end - start > kSurelyTooLongWord) words.emplace_back(start, static_cast<int>(end));
    start = static_cast<int>(end);
  }
  return words;
}

// The texts of the blocks of a document, read in order a stretch at a time. Asking each block for
// its text looks it up in the document's tree of fragments, which for a sheet of many lines costs
// more than the rest of a pass over its blocks.
class SequentialBlockTexts {
 public:
  // Read from the block that starts at `from`.
  explicit SequentialBlockTexts(QTextDocument& document, int from = 0)
      : m_document(document), m_end(document.characterCount() - 1), m_position(from) {}

  // The text of the next block; blocks are read in order.
  QStringView next(const QTextBlock& block) {
    const int start = m_position;
    const int length = std::max(0, block.length() - 1);
    m_position += block.length();
    if (start < m_stretchStart || start + length > m_stretchStart + m_stretch.size()) {
      QTextCursor cursor(&m_document);
      cursor.setPosition(std::min(start, m_end));
      cursor.setPosition(std::min(m_end, start + std::max(length, kStretch)), QTextCursor::KeepAnchor);
      m_stretch = cursor.selectedText();
      m_stretchStart = start;
    }
    return QStringView(m_stretch).sliced(start - m_stretchStart,
                                         std::min<qsizetype>(length, m_stretch.size()));
  }
  // Passes a block by without reading it.
  void skip(const QTextBlock& block) { m_position += block.length(); }

 private:
  static constexpr int kStretch = 1 << 16;
  QTextDocument& m_document;
  int m_end = 0;
  int m_position = 0;
  QString m_stretch;
  int m_stretchStart = 0;
};

// Whether the row starting at `position` starts inside a word that surely does not fit in it.
bool startsInLongWord(const std::vector<std::pair<int, int>>& words, int position) {
  const auto word = std::upper_bound(words.begin(), words.end(), std::pair(position, INT_MAX));
  if (word == words.begin()) return false;
  const auto& [start, end] = *std::prev(word);
  return position >= start && end - position > kSurelyTooLongWord;
}

// A block's state once this layout gave its layout rows. Asking a block for its layout makes one,
// and a layout for every line of a long sheet would be most of what its window holds: the blocks
// never laid out (those never shown or measured) are passed over by this mark instead.
constexpr int kLaidOutState = 1;

bool hasLaidOutRows(const QTextBlock& block) {
  return block.userState() == kLaidOutState;
}

// Drops the rows of the block's layout, if it has one, without making one.
void dropRows(QTextBlock block) {
  if (!hasLaidOutRows(block)) return;
  block.clearLayout();
  block.setUserState(-1);
}

}  // namespace

RowDocumentLayout::RowDocumentLayout(QTextDocument* document) : QAbstractTextDocumentLayout(document) {
  // The text's own change, before those who follow it (the highlighter giving the block its
  // formats anew) widen what the layout is told to the whole block.
  connect(document, &QTextDocument::contentsChange, this, [this](int from, int charsRemoved, int charsAdded) {
    m_textEdit = {from, charsRemoved, charsAdded};
  });
  m_passTimer.setSingleShot(true);
  m_passTimer.setInterval(0);
  connect(&m_passTimer, &QTimer::timeout, this, [this] { continuePass(true); });
  m_widthTimer.setSingleShot(true);
  m_widthTimer.setInterval(300);
  connect(&m_widthTimer, &QTimer::timeout, this, [this] {
    measureWidest();
    reportSize();
  });
}

void RowDocumentLayout::setLineHeight(double lineHeight) {
  if (lineHeight == m_lineHeight) return;
  m_lineHeight = lineHeight;
  if (document()->documentLayout() == this) documentChanged(0, 0, document()->characterCount());
}

int RowDocumentLayout::takeLayoutCount() {
  return std::exchange(m_layoutCount, 0);
}

RowDocumentLayout::Geometry RowDocumentLayout::currentGeometry() const {
  Geometry geometry;
  geometry.lineHeight = m_lineHeight;
  geometry.pageWidth = document()->pageSize().width();
  geometry.option = document()->defaultTextOption();
  geometry.font = document()->defaultFont();
  return geometry;
}

bool RowDocumentLayout::sameGeometry(const Geometry& other) const {
  const QTextOption& a = m_geometry.option;
  const QTextOption& b = other.option;
  return m_geometry.lineHeight == other.lineHeight && m_geometry.pageWidth == other.pageWidth &&
         a.wrapMode() == b.wrapMode() && a.alignment() == b.alignment() && a.flags() == b.flags() &&
         a.textDirection() == b.textDirection() && a.tabStopDistance() == b.tabStopDistance() &&
         a.tabs() == b.tabs() && m_geometry.font == other.font;
}

double RowDocumentLayout::availableWidth() const {
  return fromSteps(toSteps(m_geometry.pageWidth) - toSteps(2 * kSideInset));
}

namespace {

// The height of a row in layout steps, scaled as a fixed-height block format is for a paint
// device of another resolution.
int rowSteps(const QAbstractTextDocumentLayout& layout, double lineHeight) {
  double scaling = 1;
  if (const QPaintDevice* device = layout.paintDevice(); device && device->logicalDpiY() != 96)
    scaling = device->logicalDpiY() / 96.0;
  return toSteps(lineHeight * scaling);
}

}  // namespace

double RowDocumentLayout::blockTop(const QTextBlock& block) const {
  return RowGrid::kTopInset + fromSteps(block.firstLineNumber() * rowSteps(*this, m_lineHeight));
}

bool RowDocumentLayout::wrapsLines() const {
  const QTextOption::WrapMode wrap = m_geometry.option.wrapMode();
  return m_geometry.pageWidth >= 0 && wrap != QTextOption::NoWrap && wrap != QTextOption::ManualWrap;
}

int RowDocumentLayout::rowsWithoutLayout(QStringView text) const {
  if (!wrapsLines()) return text.contains(QChar::LineSeparator) ? 0 : 1;
  const double width = asciiWidthBound(text);
  // A little short of the width, so that rounding inside the layout cannot break the line.
  return width >= 0 && width <= availableWidth() - 1 ? 1 : 0;
}

double RowDocumentLayout::asciiWidthBound(QStringView text) const {
  double width = 0;
  for (const QChar c : text) {
    const char16_t code = c.unicode();
    if (code < 0x20 || code > 0x7e) return -1;
    width += m_advances.ascii(code);
  }
  return width;
}

bool RowDocumentLayout::layoutBlock(const QTextBlock& block) const {
  if (isLong(block)) return noteLongRows(block, longRows(block));
  ++m_layoutCount;
  QTextDocument* doc = document();
  QTextLayout* layout = block.layout();
  const QTextBlockFormat blockFormat = block.blockFormat();
  const Qt::LayoutDirection direction = block.textDirection();
  QTextOption option = doc->defaultTextOption();
  option.setTextDirection(direction);
  option.setTabs(blockFormat.tabPositions());
  Qt::Alignment alignment = option.alignment();
  if (blockFormat.hasProperty(QTextFormat::BlockAlignment)) alignment = blockFormat.alignment();
  option.setAlignment(QStyle::visualAlignment(direction, alignment));
  if (blockFormat.nonBreakableLines() || doc->pageSize().width() < 0)
    option.setWrapMode(QTextOption::ManualWrap);
  layout->setTextOption(option);
  // A long block keeps its shaped text until it is edited again: otherwise the caret's place and
  // each drawing take the whole text apart anew, a megabyte line for every key.
  layout->setCacheEnabled(block.length() > kSurelyTooLongWord);
  const bool wordOrAnywhere = option.wrapMode() == QTextOption::WrapAtWordBoundaryOrAnywhere;

  const int width = toSteps(doc->pageSize().width()) - toSteps(2 * kSideInset);
  const int row = rowSteps(*this, m_lineHeight);
  // Laying a row out at word boundaries measures the whole word it starts in: rows inside a word
  // far longer than any row go straight to breaking anywhere.
  const std::vector<std::pair<int, int>> tooLong =
      wordOrAnywhere ? longWords(block.text()) : std::vector<std::pair<int, int>>{};
  // Lays the line out broken anywhere, then goes on in the `next` mode.
  const auto breakAnywhere = [&](QTextLine& line, double lineWidth, QTextOption::WrapMode next) {
    option.setWrapMode(QTextOption::WrapAnywhere);
    layout->setTextOption(option);
    line.setLineWidth(lineWidth);
    option.setWrapMode(next);
    layout->setTextOption(option);
  };
  int y = 0;
  layout->beginLayout();
  for (;;) {
    QTextLine line = layout->createLine();
    if (!line.isValid()) break;
    line.setLeadingIncluded(true);
    if (!tooLong.empty() && startsInLongWord(tooLong, line.textStart())) {
      breakAnywhere(line, fromSteps(width), option.wrapMode());
    } else {
      line.setLineWidth(fromSteps(width));
      if (toSteps(line.naturalTextWidth()) > width) {
        // A word wider than the line: broken anywhere, as the rich-text layout does.
        line.setLineWidth(fromSteps(width));
        if (toSteps(line.naturalTextWidth()) > width) {
          if (wordOrAnywhere) {
            breakAnywhere(line, std::max(line.naturalTextWidth(), fromSteps(width)), QTextOption::WordWrap);
          } else {
            line.setLineWidth(std::max(line.naturalTextWidth(), fromSteps(width)));
          }
        }
      }
    }
    // The baseline sits four fifths down the row.
    const int adjustment = toSteps(line.ascent() + std::max(line.leading(), 0.0)) - (row * 4) / 5;
    line.setPosition(QPointF(0, fromSteps(y - adjustment)));
    y += row;
  }
  layout->endLayout();
  QTextBlock(block).setUserState(kLaidOutState);
  layout->setPosition(QPointF(kSideInset, blockTop(block)));
  if (block.length() > kSurelyTooLongWord) {
    m_lastLong = {block.position(),          block.length(),
                  qHash(block.text()),       layout->preeditAreaPosition(),
                  layout->preeditAreaText(), layout->formats()};
  }
  noteWidth(*layout);
  const int rows = std::max(1, layout->lineCount());
  // While held, the rows wait for the pass at the final width.
  if (m_held || block.lineCount() == rows) return false;
  QTextBlock(block).setLineCount(rows);
  return true;
}

bool RowDocumentLayout::laidOutSinceChange(const QTextBlock& block) const {
  const QTextLayout* layout = block.layout();
  return block.length() > kSurelyTooLongWord && layout->lineCount() > 0 &&
         m_lastLong.position == block.position() && m_lastLong.length == block.length() &&
         m_lastLong.textHash == qHash(block.text()) &&
         m_lastLong.preeditAt == layout->preeditAreaPosition() &&
         m_lastLong.preedit == layout->preeditAreaText() && m_lastLong.formats == layout->formats();
}

QTextLayout* RowDocumentLayout::laidOut(const QTextBlock& block) const {
  QTextLayout* layout = block.layout();
  // While held, the width may have changed since the block was laid out.
  if (layout->lineCount() == 0 || m_held) {
    // Known rows stay as they are: a block is counted without a layout only when it surely fits.
    layoutBlock(block);
  } else {
    layout->setPosition(QPointF(kSideInset, blockTop(block)));
  }
  return layout;
}

void RowDocumentLayout::noteWidth(const QTextLayout& layout) const {
  for (int i = 0; i < layout.lineCount(); ++i) {
    const QTextLine line = layout.lineAt(i);
    m_widest = std::max(m_widest, line.x() + line.naturalTextWidth());
  }
}

void RowDocumentLayout::layoutAll() {
  measureCharacters();
  m_widest = 0;
  m_passFrom = 0;
  continuePass(false);
}

// The pass over every block runs a few milliseconds at a time, the rest on later turns of the
// event loop: in a sheet of hundreds of thousands of lines it takes long enough that keys typed
// meanwhile would wait for it. Until the pass reaches them, blocks keep the rows they had (one,
// for a sheet just shown); those drawn or edited meanwhile are laid out as they are.
void RowDocumentLayout::continuePass(bool resumed) {
  if (m_passFrom < 0 || m_held) return;
  QTextDocument* doc = document();
  QElapsedTimer slice;
  slice.start();
  QTextBlock block = doc->findBlockByNumber(m_passFrom);
  SequentialBlockTexts texts(*doc, block.isValid() ? block.position() : 0);
  for (int number = m_passFrom; block.isValid(); block = block.next(), ++number) {
    if (number % kPassCheckBlocks == 0 && number != m_passFrom && slice.elapsed() >= kPassSliceMs) {
      m_passFrom = number;
      m_passTimer.start();
      return;
    }
    if (isLong(block)) {
      // The font or the width may have changed: the pieces are found anew.
      block.setUserData(nullptr);
      noteLongRows(block, longRows(block));
      texts.skip(block);
      continue;
    }
    const int rows = rowsWithoutLayout(texts.next(block));
    if (rows == 0) {
      layoutBlock(block);
      continue;
    }
    dropRows(block);
    if (block.lineCount() != rows) block.setLineCount(rows);
  }
  m_passFrom = -1;
  measureWidest();
  // Finished within its first slice, the pass is reported by the change that asked for it.
  if (!resumed) return;
  reportSize();
  emit update(QRectF(0, 0, std::numeric_limits<int>::max(), std::numeric_limits<int>::max()));
}

// The widest line sets the document's width where lines do not wrap (where they wrap, no line is
// wider than the page unless it was laid out). Blocks laid out give their lines' widths; of the
// others, only those whose bound exceeds the widest known are laid out, longest first, and a text
// formatted as one already measured takes its width.
void RowDocumentLayout::measureWidest() {
  QTextDocument* doc = document();
  const bool wraps = wrapsLines();
  m_widest = 0;
  std::vector<std::pair<double, int>> candidates;
  SequentialBlockTexts texts(*doc);
  for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
    if (isLong(block)) {
      texts.skip(block);
      if (!wraps) m_widest = std::max(m_widest, longRows(block).width());
    } else if (hasLaidOutRows(block) && block.layout()->lineCount() > 0) {
      texts.skip(block);
      noteWidth(*block.layout());
    } else if (wraps) {
      texts.skip(block);
      continue;  // counted without a layout, so narrower than the page
    } else if (const double bound = asciiWidthBound(texts.next(block)); bound < 0) {
      layoutBlock(block);
    } else {
      candidates.emplace_back(bound, block.blockNumber());
    }
  }
  std::sort(candidates.begin(), candidates.end(),
            [](const auto& a, const auto& b) { return a.first > b.first; });
  QHash<QString, double> measured;
  for (const auto& [bound, number] : candidates) {
    if (bound <= m_widest) break;
    const QTextBlock block = doc->findBlockByNumber(number);
    // In a font whose printable ASCII characters all advance alike, the width of such a text
    // follows from its length and formats.
    const QString text = block.text();
    QString key = m_advances.evenAscii() ? QString::number(text.size()) : text;
    for (const QTextLayout::FormatRange& range : block.layout()->formats()) {
      key += QStringLiteral("\x01%1,%2,%3,%4")
                 .arg(range.start)
                 .arg(range.length)
                 .arg(range.format.fontItalic())
                 .arg(range.format.fontWeight());
    }
    if (const auto known = measured.constFind(key); known != measured.constEnd()) {
      m_widest = std::max(m_widest, *known);
      continue;
    }
    const double before = std::exchange(m_widest, 0);
    layoutBlock(block);
    measured.insert(key, m_widest);
    m_widest = std::max(m_widest, before);
  }
}

void RowDocumentLayout::hold() {
  m_held = true;
}

void RowDocumentLayout::release() {
  if (!m_held) return;
  m_held = false;
  if (m_passFrom >= 0) m_passTimer.start();
  if (!m_heldChange) return;
  m_heldChange = false;
  m_everLaidOut = false;
  documentChanged(0, 0, document()->characterCount());
}

void RowDocumentLayout::catchUp() {
  if (m_held && m_heldChange) release();
}

void RowDocumentLayout::documentChanged(int from, int charsRemoved, int charsAdded) {
  const std::optional<TextEdit> textEdit = std::exchange(m_textEdit, std::nullopt);
  QTextDocument* doc = document();
  if (m_held) {
    m_heldChange = true;
    // Until laid out, a block counts one row: rows another layout left in the block map mean
    // nothing here.
    if (!m_everLaidOut && !m_rowsReset) {
      m_rowsReset = true;
      for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
        if (block.lineCount() != 1) block.setLineCount(1);
      }
    }
    return;
  }
  const int length = doc->characterCount();
  const Geometry geometry = currentGeometry();
  const double oldWidest = m_widest;
  if (!m_everLaidOut || !sameGeometry(geometry)) {
    m_everLaidOut = true;
    m_geometry = geometry;
    m_documentLength = length;
    layoutAll();
    reportSize();
    emit update(QRectF(0, 0, std::numeric_limits<int>::max(), std::numeric_limits<int>::max()));
    return;
  }
  // The page size set again at the same width lays nothing out.
  if (from == 0 && charsRemoved == 0 && charsAdded == length && length == m_documentLength) return;
  m_documentLength = length;

  const QTextBlock first = doc->findBlock(from);
  QTextBlock last = doc->findBlock(from + charsAdded);
  if (!last.isValid()) last = doc->lastBlock();
  if (!first.isValid()) return;
  const int firstNumber = first.blockNumber();
  // A pass still under way counts the blocks from the edit on again: their numbers may have moved.
  if (m_passFrom > firstNumber) m_passFrom = firstNumber;
  const int touched = last.blockNumber() - firstNumber + 1;
  const int rowsBefore = doc->lineCount();
  bool mayNarrow = false;
  bool laidOutEarlier = false;
  for (QTextBlock block = first; block.isValid(); block = block.next()) {
    if (isLong(block)) {
      followLongEdit(block, from, charsRemoved, charsAdded, textEdit);
      mayNarrow = true;
      if (!wrapsLines()) m_widest = std::max(m_widest, longRows(block).width());
      if (block == last) break;
      continue;
    }
    // A block no longer long is laid out as any other.
    if (dynamic_cast<LongBlockRows*>(block.userData())) QTextBlock(block).setUserData(nullptr);
    const int rows = touched > kDirectLayoutBlocks ? rowsWithoutLayout(block.text()) : 0;
    if (rows != 0) {
      // Counted without a layout, and none made: the widest line is measured again once typing
      // rests, as for any block without rows.
      mayNarrow = true;
      dropRows(block);
      if (block.lineCount() != rows) block.setLineCount(rows);
      // Where lines do not wrap, the bound holds the width until the measure below refines it.
      if (!wrapsLines()) m_widest = std::max(m_widest, asciiWidthBound(block.text()));
      if (block == last) break;
      continue;
    }
    QTextLayout* layout = block.layout();
    // The widest line may have been made shorter: measured again once typing rests.
    if (layout->lineCount() == 0 || oldWidest <= 0) {
      mayNarrow = true;
    } else {
      for (int i = 0; i < layout->lineCount(); ++i) {
        const QTextLine line = layout->lineAt(i);
        if (line.x() + line.naturalTextWidth() >= oldWidest) mayNarrow = true;
      }
    }
    if (laidOutSinceChange(block)) {
      // Its rows may have changed already: the rows below are redrawn as if they moved.
      laidOutEarlier = true;
      layout->setPosition(QPointF(kSideInset, blockTop(block)));
    } else {
      layoutBlock(block);
    }
    if (block == last) break;
  }
  // Only a line wider than the page can make the document wider than it.
  if (mayNarrow && (oldWidest > availableWidth() || !wrapsLines())) m_widthTimer.start();
  const double top = blockTop(first);
  const double row = fromSteps(rowSteps(*this, m_lineHeight));
  const double huge = std::numeric_limits<int>::max();
  if (laidOutEarlier || doc->lineCount() != rowsBefore || charsAdded != charsRemoved) {
    // Rows below moved.
    emit update(QRectF(0, top - row, huge, huge));
  } else {
    const double bottom = blockTop(last) + last.lineCount() * row;
    emit update(QRectF(0, top - row, huge, bottom - top + 2 * row));
  }
  reportSize();
}

void RowDocumentLayout::reportSize() {
  const QSizeF size = documentSize();
  if (size == m_reportedSize) return;
  m_reportedSize = size;
  emit documentSizeChanged(size);
}

QSizeF RowDocumentLayout::documentSize() const {
  const double contentWidth = std::max(availableWidth(), fromSteps(toSteps(m_widest)));
  const double height = RowGrid::kTopInset +
                        fromSteps(document()->lineCount() * rowSteps(*this, m_lineHeight)) +
                        RowGrid::kEditorBottomSpace;
  return QSizeF(contentWidth + 2 * kSideInset, height);
}

QRectF RowDocumentLayout::frameBoundingRect(QTextFrame* frame) const {
  if (frame != document()->rootFrame()) return QRectF();
  return QRectF(QPointF(0, 0), documentSize());
}

QRectF RowDocumentLayout::blockBoundingRect(const QTextBlock& block) const {
  if (!block.isValid() || block.document() != document()) return QRectF();
  if (isLong(block)) return longBlockRect(block);
  const QTextLayout* layout = laidOut(block);
  QRectF rect = layout->boundingRect();
  rect.moveTopLeft(layout->position());
  return rect;
}

int RowDocumentLayout::hitTest(const QPointF& point, Qt::HitTestAccuracy accuracy) const {
  QTextDocument* doc = document();
  const double y = fromSteps(toSteps(point.y()));
  const double x = fromSteps(toSteps(point.x()));
  const double row = fromSteps(rowSteps(*this, m_lineHeight));
  const int rowIndex = row > 0 ? static_cast<int>(std::floor((y - RowGrid::kTopInset) / row)) : 0;
  QTextBlock block = doc->findBlockByLineNumber(std::clamp(rowIndex, 0, std::max(0, doc->lineCount() - 1)));
  // A line may reach a little into the row above; start one block earlier.
  if (block.isValid() && block.previous().isValid()) block = block.previous();
  int position = 0;
  bool exact = false;
  bool found = false;
  for (; block.isValid(); block = block.next()) {
    const bool longBlock = isLong(block);
    const QTextLayout* layout = longBlock ? nullptr : laidOut(block);
    QRectF textRect = longBlock ? longBlockRect(block) : layout->boundingRect();
    if (!longBlock) textRect.translate(layout->position());
    if (y < textRect.top()) {
      // Between two lines: the start of the block below.
      position = block.position();
      found = true;
      break;
    }
    if (y > textRect.bottom()) continue;
    if (longBlock) {
      position = hitLongBlock(block, QPointF(x, y), accuracy, &exact);
      found = true;
      break;
    }
    const QPointF inBlock = QPointF(x, y) - layout->position();
    int offset = 0;
    for (int i = 0; i < layout->lineCount(); ++i) {
      const QTextLine line = layout->lineAt(i);
      const QRectF lineRect = line.naturalTextRect();
      if (lineRect.top() > inBlock.y()) {
        offset = std::min(offset, line.textStart());
      } else if (lineRect.bottom() <= inBlock.y()) {
        offset = std::max(offset, line.textStart() + line.textLength());
      } else {
        if (lineRect.left() <= inBlock.x() && lineRect.right() >= inBlock.x()) exact = true;
        offset = line.xToCursor(inBlock.x(), accuracy == Qt::ExactHit ? QTextLine::CursorOnCharacter
                                                                      : QTextLine::CursorBetweenCharacters);
        break;
      }
    }
    position = block.position() + offset;
    found = true;
    break;
  }
  if (!found) position = doc->characterCount();
  if (accuracy == Qt::ExactHit && !exact) return -1;
  int lastPosition = doc->rootFrame()->lastPosition();
  const QTextBlock end = doc->findBlock(position);
  if (end.isValid() && !end.layout()->preeditAreaText().isEmpty())
    lastPosition += static_cast<int>(end.layout()->preeditAreaText().size());
  return std::clamp(position, 0, lastPosition);
}

void RowDocumentLayout::draw(QPainter* painter, const PaintContext& context) {
  catchUp();
  QTextDocument* doc = document();
  const QSizeF size = documentSize();
  // Text is clipped to the side insets; where lines do not wrap, the text runs on to the right.
  const double right = doc->pageSize().width() == 0 ? std::numeric_limits<int>::max() / 2.0 : size.width();
  const QRectF frameClip(kSideInset, 0, right - 2 * kSideInset, size.height());
  const QRectF clip = context.clip.isValid() ? (context.clip & frameClip) : frameClip;
  const double row = fromSteps(rowSteps(*this, m_lineHeight));

  QTextBlock block = doc->begin();
  if (context.clip.isValid() && row > 0) {
    const int firstRow = static_cast<int>(std::floor((context.clip.top() - RowGrid::kTopInset) / row)) - 1;
    block = doc->findBlockByLineNumber(std::clamp(firstRow, 0, std::max(0, doc->lineCount() - 1)));
  }
  for (; block.isValid(); block = block.next()) {
    if (context.clip.isValid() && blockTop(block) - row > context.clip.bottom()) break;
    if (isLong(block)) {
      drawLongBlock(painter, context, block, clip);
      continue;
    }
    QTextLayout* layout = laidOut(block);
    QRectF bounds = layout->boundingRect();
    bounds.translate(layout->position());
    if (context.clip.isValid() &&
        (bounds.bottom() < context.clip.y() || bounds.top() > context.clip.bottom()))
      continue;

    QList<QTextLayout::FormatRange> selections;
    const int blockPosition = block.position();
    const int blockLength = block.length();
    for (const Selection& range : context.selections) {
      const int start = range.cursor.selectionStart() - blockPosition;
      const int end = range.cursor.selectionEnd() - blockPosition;
      if (start < blockLength && end > 0 && end > start) {
        selections.append({start, end - start, range.format});
      } else if (!range.cursor.hasSelection() && range.format.hasProperty(QTextFormat::FullWidthSelection) &&
                 block.contains(range.cursor.position())) {
        const QTextLine line = layout->lineForTextPosition(range.cursor.position() - blockPosition);
        QTextLayout::FormatRange whole{line.textStart(), line.textLength(), range.format};
        if (whole.start + whole.length == blockLength - 1) ++whole.length;  // with the line's end
        selections.append(whole);
      }
    }
    const QPen pen = painter->pen();
    painter->setPen(context.palette.color(QPalette::Text));
    layout->draw(painter, QPointF(), selections, clip);
    const int cursor = context.cursorPosition;
    if ((cursor >= blockPosition && cursor < blockPosition + blockLength) ||
        (cursor < -1 && !layout->preeditAreaText().isEmpty())) {
      const int at = cursor < -1 ? layout->preeditAreaPosition() - (cursor + 2) : cursor - blockPosition;
      layout->drawCursor(painter, QPointF(), at, m_cursorWidth);
    }
    painter->setPen(pen);
  }
}

// Long blocks

bool RowDocumentLayout::isLong(const QTextBlock& block) const {
  // Text being composed by an input method is placed by the block's own layout.
  return block.length() > kLongBlock && block.layout()->preeditAreaText().isEmpty();
}

// Each character's widest advance in the font, upright, italic or bold: their sum bounds the width
// of a text however it is highlighted.
void RowDocumentLayout::measureCharacters() const {
  const QTextDocument* doc = document();
  m_advances.reset(doc->defaultFont(), doc->defaultTextOption().tabStopDistance());
  m_exactAdvances.reset(doc->defaultFont(), doc->defaultTextOption().tabStopDistance(), true);
  m_charactersMeasured = true;
}

LongBlockRows::Breaking RowDocumentLayout::longBreaking() const {
  if (!m_charactersMeasured) measureCharacters();
  // Where lines do not wrap, pieces of about a hundred characters are shaped at a time.
  constexpr double kPieceWidth = 1024;
  const bool wraps = wrapsLines();
  // A little short of the room, as for a text counted without a layout.
  if (!wraps) return {kPieceWidth, false, &m_exactAdvances};
  return {availableWidth() - 1, true, &m_advances};
}

LongBlockRows& RowDocumentLayout::longRows(const QTextBlock& block) const {
  auto* rows = dynamic_cast<LongBlockRows*>(block.userData());
  // Pieces made at this width are kept whatever the text: between a change of the text and the
  // layout's turn to follow it, the caret asks for the block's place, and the change is followed
  // piece by piece when that turn comes.
  if (rows && rows->madeWith(longBreaking())) return *rows;
  if (!rows) {
    rows = new LongBlockRows;
    QTextBlock(block).setUserData(rows);
  }
  ++m_layoutCount;
  rows->rebuild(block.text(), longBreaking());
  return *rows;
}

bool RowDocumentLayout::noteLongRows(const QTextBlock& block, const LongBlockRows& rows) const {
  QTextLayout* layout = block.layout();
  if (layout->lineCount() > 0) layout->clearLayout();
  if (m_held || block.lineCount() == rows.rows()) return false;
  QTextBlock(block).setLineCount(rows.rows());
  return true;
}

void RowDocumentLayout::followLongEdit(const QTextBlock& block, int from, int charsRemoved, int charsAdded,
                                       const std::optional<TextEdit>& textEdit) {
  auto* rows = dynamic_cast<LongBlockRows*>(block.userData());
  const int length = block.length() - 1;
  const int blockEnd = block.position() + block.length();
  // What changed the text, when it lies inside the block and inside what the layout was told; the
  // rest of that is formats given anew, which change no row: every advance is the widest of its
  // styles.
  if (textEdit && textEdit->from >= from && textEdit->from >= block.position() &&
      textEdit->from + textEdit->charsAdded < blockEnd &&
      textEdit->from + textEdit->charsAdded <= from + charsAdded) {
    from = textEdit->from;
    charsRemoved = textEdit->charsRemoved;
    charsAdded = textEdit->charsAdded;
  } else if (from <= block.position() && from + charsAdded >= blockEnd && charsRemoved == charsAdded &&
             rows && rows->length() == length && rows->madeWith(longBreaking())) {
    // Only restyled.
    noteLongRows(block, *rows);
    return;
  }
  const int at = from - block.position();
  BlockTextWindow text(block);
  const bool inside = rows && at >= 0 && at + charsAdded <= length;
  if (!inside || !rows->edit(text, length, at, charsRemoved, charsAdded, longBreaking())) {
    if (rows) QTextBlock(block).setUserData(nullptr);
    rows = &longRows(block);
  }
  noteLongRows(block, *rows);
}

QRectF RowDocumentLayout::longBlockRect(const QTextBlock& block) const {
  const LongBlockRows& rows = longRows(block);
  const double row = fromSteps(rowSteps(*this, m_lineHeight));
  return QRectF(kSideInset, blockTop(block), wrapsLines() ? availableWidth() : rows.width(),
                rows.rows() * row);
}

QTextLayout* RowDocumentLayout::pieceLayout(const QTextBlock& block, const LongBlockRows& rows,
                                            int piece) const {
  const int start = rows.pieceStart(piece);
  const int end = rows.pieceEnd(piece);
  QString text = BlockTextWindow(block).mid(start, end - start);
  QList<QTextLayout::FormatRange> formats;
  const QList<QTextLayout::FormatRange> blockFormats = block.layout()->formats();
  // The highlighter gives a block its ranges in order, one after another: those of the piece are
  // found by halving. Ranges in another order are all looked at.
  auto range = blockFormats.cbegin();
  if (rows.formatsInOrder(blockFormats)) {
    range = std::partition_point(
        blockFormats.cbegin(), blockFormats.cend(),
        [start](const QTextLayout::FormatRange& r) { return r.start + r.length <= start; });
  }
  for (; range != blockFormats.cend(); ++range) {
    const int from = std::max(range->start, start);
    const int to = std::min(range->start + range->length, end);
    if (from < to) formats.append({from - start, to - from, range->format});
    if (range->start >= end && rows.formatsInOrder(blockFormats)) break;
  }
  QTextLayout* layout = rows.drawn(piece, text, formats);
  if (!layout) {
    auto shaped = std::make_unique<QTextLayout>(text, document()->defaultFont(), paintDevice());
    QTextOption option = document()->defaultTextOption();
    option.setWrapMode(QTextOption::NoWrap);
    option.setTextDirection(Qt::LeftToRight);
    option.setAlignment(Qt::AlignLeft);
    shaped->setTextOption(option);
    shaped->setFormats(formats);
    // Kept shaped between drawings.
    shaped->setCacheEnabled(true);
    shaped->beginLayout();
    QTextLine line = shaped->createLine();
    line.setLeadingIncluded(true);
    line.setLineWidth(std::numeric_limits<int>::max() / 256.0);
    // The baseline sits four fifths down the row, as in a block laid out whole.
    const int row = rowSteps(*this, m_lineHeight);
    const int adjustment = toSteps(line.ascent() + std::max(line.leading(), 0.0)) - (row * 4) / 5;
    line.setPosition(QPointF(0, fromSteps(-adjustment)));
    shaped->endLayout();
    layout = rows.keep(piece, std::move(text), std::move(formats), std::move(shaped));
  }
  const double row = fromSteps(rowSteps(*this, m_lineHeight));
  layout->setPosition(QPointF(kSideInset + rows.pieceX(piece), blockTop(block) + rows.pieceRow(piece) * row));
  return layout;
}

std::optional<QRectF> RowDocumentLayout::longCaretRect(int position) const {
  const QTextBlock block = document()->findBlock(position);
  if (!block.isValid() || !isLong(block)) return std::nullopt;
  const LongBlockRows& rows = longRows(block);
  const int at = position - block.position();
  const int piece = rows.pieceAt(at);
  const QTextLayout* layout = pieceLayout(block, rows, piece);
  const QTextLine line = layout->lineAt(0);
  const double x = line.cursorToX(at - rows.pieceStart(piece));
  return QRectF(layout->position().x() + x, layout->position().y() + line.y(), m_cursorWidth, line.height());
}

std::optional<std::pair<int, int>> RowDocumentLayout::longRowBounds(int position) const {
  const QTextBlock block = document()->findBlock(position);
  if (!block.isValid() || !isLong(block)) return std::nullopt;
  const LongBlockRows& rows = longRows(block);
  int first = rows.pieceAt(position - block.position());
  int last = first;
  if (!wrapsLines()) {
    first = 0;
    last = rows.pieceCount() - 1;
  }
  const int start = rows.pieceStart(first);
  int end = rows.pieceEnd(last);
  // A row that breaks ends before its last character (the space it breaks after), as the caret at
  // the next row's start would otherwise stand for both.
  if (last + 1 < rows.pieceCount()) end = std::max(start, end - 1);
  return std::pair(block.position() + start, block.position() + end);
}

int RowDocumentLayout::hitLongBlock(const QTextBlock& block, const QPointF& point,
                                    Qt::HitTestAccuracy accuracy, bool* exact) const {
  const LongBlockRows& rows = longRows(block);
  const double row = fromSteps(rowSteps(*this, m_lineHeight));
  const int rowIndex =
      std::clamp(static_cast<int>(std::floor((point.y() - blockTop(block)) / row)), 0, rows.rows() - 1);
  const double x = point.x() - kSideInset;
  const int piece = rows.piecesAcross(rowIndex, x, x).first;
  const QTextLayout* layout = pieceLayout(block, rows, piece);
  const QTextLine line = layout->lineAt(0);
  const double inPiece = x - rows.pieceX(piece);
  *exact = inPiece >= 0 && inPiece <= line.naturalTextWidth();
  int offset = line.xToCursor(
      inPiece, accuracy == Qt::ExactHit ? QTextLine::CursorOnCharacter : QTextLine::CursorBetweenCharacters);
  const int length = rows.pieceEnd(piece) - rows.pieceStart(piece);
  // Past the end of a row that breaks: before its last character, as the caret there would show on
  // the next row.
  if (wrapsLines() && piece + 1 < rows.pieceCount() && offset >= length) offset = std::max(0, length - 1);
  return block.position() + rows.pieceStart(piece) + offset;
}

void RowDocumentLayout::drawLongBlock(QPainter* painter, const PaintContext& context, const QTextBlock& block,
                                      const QRectF& clip) const {
  const LongBlockRows& rows = longRows(block);
  const double row = fromSteps(rowSteps(*this, m_lineHeight));
  const double top = blockTop(block);
  int firstRow = 0;
  int lastRow = rows.rows() - 1;
  double left = 0;
  double right = std::numeric_limits<double>::max();
  if (context.clip.isValid()) {
    firstRow = std::max(0, static_cast<int>(std::floor((context.clip.top() - top) / row)) - 1);
    lastRow = std::min(lastRow, static_cast<int>(std::ceil((context.clip.bottom() - top) / row)));
    left = context.clip.left() - kSideInset;
    right = context.clip.right() - kSideInset;
  }
  const int blockPosition = block.position();
  const int blockLength = block.length();
  const int cursor = context.cursorPosition - blockPosition;
  const int caretPiece = cursor >= 0 && cursor < blockLength ? rows.pieceAt(cursor) : -1;
  const QPen pen = painter->pen();
  painter->setPen(context.palette.color(QPalette::Text));
  for (int rowIndex = firstRow; rowIndex <= lastRow; ++rowIndex) {
    const auto [firstPiece, lastPiece] = rows.piecesAcross(rowIndex, left, right);
    for (int piece = firstPiece; piece <= lastPiece; ++piece) {
      QTextLayout* layout = pieceLayout(block, rows, piece);
      const int start = rows.pieceStart(piece);
      const int end = rows.pieceEnd(piece);
      const bool lastOfBlock = piece + 1 == rows.pieceCount();
      QList<QTextLayout::FormatRange> selections;
      for (const Selection& range : context.selections) {
        const int from = std::max(range.cursor.selectionStart() - blockPosition, start);
        // The block's end is selected with its last piece.
        const int to = std::min(range.cursor.selectionEnd() - blockPosition, lastOfBlock ? end + 1 : end);
        if (range.cursor.hasSelection() && from < to) {
          selections.append({from - start, to - from, range.format});
        } else if (!range.cursor.hasSelection() &&
                   range.format.hasProperty(QTextFormat::FullWidthSelection) &&
                   block.contains(range.cursor.position()) &&
                   rows.pieceRow(rows.pieceAt(range.cursor.position() - blockPosition)) ==
                       rows.pieceRow(piece)) {
          selections.append({0, end - start + (lastOfBlock ? 1 : 0), range.format});
        }
      }
      layout->draw(painter, QPointF(), selections, clip);
      if (piece == caretPiece) layout->drawCursor(painter, QPointF(), cursor - start, m_cursorWidth);
    }
  }
  painter->setPen(pen);
}

}  // namespace kiv

#include "moc_row_document_layout.cpp"
