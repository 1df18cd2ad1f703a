#include "kiv/app/features/editor/views/row_document_layout.h"

#include <QFontMetricsF>
#include <QHash>
#include <QPaintDevice>
#include <QPainter>
#include <QStyle>
#include <QTextBlock>
#include <QTextBoundaryFinder>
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

// Whether the row starting at `position` starts inside a word that surely does not fit in it.
bool startsInLongWord(const std::vector<std::pair<int, int>>& words, int position) {
  const auto word = std::upper_bound(words.begin(), words.end(), std::pair(position, INT_MAX));
  if (word == words.begin()) return false;
  const auto& [start, end] = *std::prev(word);
  return position >= start && end - position > kSurelyTooLongWord;
}

}  // namespace

RowDocumentLayout::RowDocumentLayout(QTextDocument* document) : QAbstractTextDocumentLayout(document) {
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

int RowDocumentLayout::rowsWithoutLayout(const QString& text) const {
  if (!wrapsLines()) return text.contains(QChar::LineSeparator) ? 0 : 1;
  const double width = asciiWidthBound(text);
  // A little short of the width, so that rounding inside the layout cannot break the line.
  return width >= 0 && width <= availableWidth() - 1 ? 1 : 0;
}

double RowDocumentLayout::asciiWidthBound(const QString& text) const {
  double width = 0;
  for (const QChar c : text) {
    const char16_t code = c.unicode();
    if (code < 0x20 || code > 0x7e) return -1;
    width += m_asciiAdvances[code - 0x20];
  }
  return width;
}

bool RowDocumentLayout::layoutBlock(const QTextBlock& block) const {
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
  QTextDocument* doc = document();
  // Each printable ASCII character's widest advance in the font, upright, italic or bold: their
  // sum bounds the width of such a text however it is highlighted.
  QFont font = doc->defaultFont();
  m_asciiAdvances.fill(0);
  m_evenAscii = true;
  for (const bool italic : {false, true}) {
    for (const QFont::Weight weight : {QFont::Normal, QFont::Bold}) {
      font.setItalic(italic);
      font.setWeight(weight);
      const QFontMetricsF metrics(font);
      const double space = metrics.horizontalAdvance(QLatin1Char(' '));
      for (char16_t c = 0x20; c <= 0x7e; ++c) {
        const double width = metrics.horizontalAdvance(QChar(c));
        if (width != space) m_evenAscii = false;
        double& advance = m_asciiAdvances[c - 0x20];
        advance = std::max(advance, width * 1.01);
      }
    }
  }
  m_widest = 0;
  for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
    const int rows = rowsWithoutLayout(block.text());
    if (rows == 0) {
      layoutBlock(block);
      continue;
    }
    QTextLayout* layout = block.layout();
    if (layout->lineCount() > 0) layout->clearLayout();
    if (block.lineCount() != rows) block.setLineCount(rows);
  }
  measureWidest();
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
  for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
    QTextLayout* layout = block.layout();
    if (layout->lineCount() > 0) {
      noteWidth(*layout);
    } else if (wraps) {
      continue;  // counted without a layout, so narrower than the page
    } else if (const double bound = asciiWidthBound(block.text()); bound < 0) {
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
    QString key = m_evenAscii ? QString::number(text.size()) : text;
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
  if (!m_heldChange) return;
  m_heldChange = false;
  m_everLaidOut = false;
  documentChanged(0, 0, document()->characterCount());
}

void RowDocumentLayout::catchUp() {
  if (m_held && m_heldChange) release();
}

void RowDocumentLayout::documentChanged(int from, int charsRemoved, int charsAdded) {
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
  const int touched = last.blockNumber() - firstNumber + 1;
  const int rowsBefore = doc->lineCount();
  bool mayNarrow = false;
  bool laidOutEarlier = false;
  for (QTextBlock block = first; block.isValid(); block = block.next()) {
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
    const int rows = touched > kDirectLayoutBlocks ? rowsWithoutLayout(block.text()) : 0;
    if (rows == 0) {
      if (laidOutSinceChange(block)) {
        // Its rows may have changed already: the rows below are redrawn as if they moved.
        laidOutEarlier = true;
        layout->setPosition(QPointF(kSideInset, blockTop(block)));
      } else {
        layoutBlock(block);
      }
    } else {
      if (layout->lineCount() > 0) layout->clearLayout();
      if (block.lineCount() != rows) block.setLineCount(rows);
      // Where lines do not wrap, the bound holds the width until the measure below refines it.
      if (!wrapsLines()) m_widest = std::max(m_widest, asciiWidthBound(block.text()));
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
    const QTextLayout* layout = laidOut(block);
    QRectF textRect = layout->boundingRect();
    textRect.translate(layout->position());
    if (y < textRect.top()) {
      // Between two lines: the start of the block below.
      position = block.position();
      found = true;
      break;
    }
    if (y > textRect.bottom()) continue;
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

}  // namespace kiv
