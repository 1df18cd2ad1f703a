/*
 * Cuts a long text block into pieces of bounded width, so that rows, widths and caret positions
 * come from sums and binary searches instead of a layout of the whole block. CharacterAdvances
 * supplies the widths and BlockTextWindow the text; breakFrom walks both to find each piece's end.
 * rebuild has to run before the piece queries; edit then patches the pieces, or returns false and
 * leaves them untouched. m_starts, m_widths and m_xs run in parallel and must change together.
 * Shaped layouts sit apart in m_drawn, looked up by drawn and stored by keep.
 */
#include "kiv/app/features/editor/views/long_block_rows.h"

#include <QFontMetricsF>
#include <QTextDocument>
#include <algorithm>

namespace kiv {

namespace {

// The styles a highlighted text may take: upright, italic, bold and both; or the font alone.
std::vector<QFont> stylesOf(const QFont& font, bool exact) {
  if (exact) return {font};
  std::vector<QFont> styles;
  for (const bool italic : {false, true}) {
    for (const QFont::Weight weight : {QFont::Normal, QFont::Bold}) {
      QFont styled = font;
      styled.setItalic(italic);
      styled.setWeight(weight);
      styles.push_back(styled);
    }
  }
  return styles;
}

}  // namespace

void CharacterAdvances::reset(const QFont& font, double tabStop, bool exact) {
  m_font = font;
  m_exact = exact;
  // Bounds get one percent on top, so a 10 wide character counts as 10.1; exact advances get none,
  // because their sums place neighbouring pieces and an excess would open gaps.
  const double margin = exact ? 1 : 1.01;
  m_tab = tabStop * margin;
  m_other.clear();
  m_ascii.fill(0);
  m_evenAscii = true;
  for (const QFont& styled : stylesOf(font, exact)) {
    const QFontMetricsF metrics(styled);
    const double space = metrics.horizontalAdvance(QLatin1Char(' '));
    for (char16_t c = 0x20; c <= 0x7e; ++c) {
      const double width = metrics.horizontalAdvance(QChar(c));
      // Each style is compared with its own space, so bold may be wider than upright and the font
      // still counts as even.
      if (width != space) m_evenAscii = false;
      double& advance = m_ascii[c - 0x20];
      advance = std::max(advance, width * margin);
    }
  }
}

double CharacterAdvances::measure(const QString& character) const {
  double widest = 0;
  for (const QFont& styled : stylesOf(m_font, m_exact))
    widest = std::max(widest, QFontMetricsF(styled).horizontalAdvance(character));
  return widest * (m_exact ? 1 : 1.01);
}

double CharacterAdvances::of(const QString& text, qsizetype i, int* units) const {
  const char16_t c = text[i].unicode();
  *units = 1;
  if (c >= 0x20 && c <= 0x7e) return m_ascii[c - 0x20];
  if (c == u'\t') return m_tab;
  char32_t code = c;
  // A surrogate pair is measured as one character and takes two units; an unpaired half falls
  // through as a single unit.
  if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
    code = QChar::surrogateToUcs4(c, text[i + 1].unicode());
    *units = 2;
  }
  if (const auto known = m_other.constFind(code); known != m_other.constEnd()) return *known;
  const double advance = measure(QString::fromUcs4(&code, 1));
  m_other.insert(code, advance);
  return advance;
}

QString BlockTextWindow::mid(int from, int length) const {
  if (m_whole) return m_window.mid(from, length);
  // A block's length counts its closing separator, which is not part of the text.
  const int blockLength = m_block.length() - 1;
  from = std::clamp(from, 0, blockLength);
  length = std::clamp(length, 0, blockLength - from);
  // Character by character: a cursor placed in the block would ask the block's layout for the
  // caret's x, which takes the whole line apart.
  QString text(length, Qt::Uninitialized);
  const QTextDocument* document = m_block.document();
  const int at = m_block.position() + from;
  for (int i = 0; i < length; ++i) text[i] = document->characterAt(at + i);
  return text;
}

const QString& BlockTextWindow::around(int& at) {
  if (m_whole) return m_window;
  constexpr int kWindow = 1024;
  // The character after `at` has to be in the window too, or a surrogate pair on its edge would be
  // read as two halves. With a window over 0 to 1023, asking for 1023 therefore reads anew from
  // 1023.
  if (at < m_windowStart || at + 1 >= m_windowStart + m_window.size()) {
    m_windowStart = at;
    m_window = mid(at, kWindow);
  }
  at -= m_windowStart;
  return m_window;
}

void LongBlockRows::rebuild(const QString& text, const Breaking& breaking) {
  m_length = static_cast<int>(text.size());
  m_wraps = breaking.wraps;
  m_breakWidth = breaking.width;
  m_advances = breaking.advances;
  m_starts.clear();
  m_widths.clear();
  BlockTextWindow window(text);
  int start = 0;
  // The body runs once even for an empty text, giving one piece at 0 of width 0; width() and
  // pieceAt() rely on there being a piece.
  do {
    const auto [next, width] = breakFrom(window, start, m_length, breaking);
    m_starts.push_back(start);
    m_widths.push_back(width);
    start = next;
  } while (start < m_length);
  placePieces();
  m_drawn.clear();
}

// The advances are compared by address, so a table reset in place is not noticed here and calls
// for a rebuild.
bool LongBlockRows::madeWith(const Breaking& breaking) const {
  return m_wraps == breaking.wraps && m_breakWidth == breaking.width && m_advances == breaking.advances;
}

bool LongBlockRows::edit(BlockTextWindow& text, int length, int at, int removed, int added,
                         const Breaking& breaking) {
  // Checked before anything changes, so after false the old pieces still stand and the caller can
  // rebuild.
  if (!madeWith(breaking) || m_starts.empty() || at < 0 || removed < 0 || added < 0 ||
      at + removed > m_length || length != m_length - removed + added)
    return false;
  const int delta = added - removed;
  // The piece the edit falls in; where lines wrap, also the row before it, whose last word may now
  // fit or no longer fit.
  auto first = static_cast<size_t>(std::upper_bound(m_starts.begin(), m_starts.end(), at) - m_starts.begin());
  // With starts 0, 40, 80 and an edit at 50, the search gives 2 and so piece 1; where lines wrap,
  // the work begins at piece 0.
  first = first > 0 ? first - 1 : 0;
  if (m_wraps && first > 0) --first;
  std::vector<int> starts;
  std::vector<double> widths;
  size_t kept = m_starts.size();
  int start = m_starts[first];
  for (;;) {
    const auto [next, width] = breakFrom(text, start, length, breaking);
    starts.push_back(start);
    widths.push_back(width);
    if (next >= length) break;
    // Past the edit the text is as it was: once a piece starts where one started before, the
    // rest are the pieces they were.
    if (next >= at + added) {
      // Subtracting delta turns the new position into the old one: after 3 characters are inserted
      // at 50, a piece starting at 83 matches the old start 80, and the pieces from there on are
      // kept.
      const auto old = std::lower_bound(m_starts.begin() + static_cast<std::ptrdiff_t>(first) + 1,
                                        m_starts.end(), next - delta);
      if (old != m_starts.end() && *old == next - delta) {
        kept = static_cast<size_t>(old - m_starts.begin());
        break;
      }
    }
    start = next;
  }
  // The kept starts move while `kept` still indexes the old array; the erase below would shift it.
  for (size_t i = kept; i < m_starts.size(); ++i) m_starts[i] += delta;
  const auto from = static_cast<std::ptrdiff_t>(first);
  const auto to = static_cast<std::ptrdiff_t>(kept);
  m_starts.erase(m_starts.begin() + from, m_starts.begin() + to);
  m_starts.insert(m_starts.begin() + from, starts.begin(), starts.end());
  m_widths.erase(m_widths.begin() + from, m_widths.begin() + to);
  m_widths.insert(m_widths.begin() + from, widths.begin(), widths.end());
  m_length = length;
  placePieces();
  return true;
}

// Adds characters until the next one would pass the width, then goes back to the last space if
// there was one. With a width of 8 and advances of 1, "hello world" overflows at the r, so the
// piece ends at 6, after the space. Without wrapping no space is noted and the cut falls right at
// the overflow.
std::pair<int, double> LongBlockRows::breakFrom(BlockTextWindow& text, int start, int length,
                                                const Breaking& breaking) {
  double width = 0;
  int lastBreak = -1;
  double widthAtBreak = 0;
  int position = start;
  while (position < length) {
    int local = position;
    const QString& window = text.around(local);
    const QChar c = window[local];
    int units = 1;
    const double advance = breaking.advances->of(window, local, &units);
    if (breaking.wraps && (c == u' ' || c == u'\t')) {
      // Spaces hang past the row's end; the row may break after them.
      width += advance;
      position += units;
      lastBreak = position;
      widthAtBreak = width;
      continue;
    }
    // The first character is taken even when it alone is too wide, so a piece is never empty and
    // the callers' loops move forward.
    if (position > start && width + advance > breaking.width) {
      if (lastBreak > start) return {lastBreak, widthAtBreak};
      return {position, width};
    }
    width += advance;
    position += units;
  }
  return {length, width};
}

void LongBlockRows::placePieces() {
  m_xs.resize(m_starts.size());
  double x = 0;
  for (size_t i = 0; i < m_starts.size(); ++i) {
    m_xs[i] = x;
    x += m_widths[i];
  }
}

int LongBlockRows::pieceEnd(int piece) const {
  return piece + 1 < pieceCount() ? pieceStart(piece + 1) : m_length;
}

double LongBlockRows::width() const {
  if (m_wraps) return *std::max_element(m_widths.begin(), m_widths.end());
  return m_xs.back() + m_widths.back();
}

// With starts 0, 40, 80, position 39 gives piece 0, 40 gives piece 1, and anything past 80 the
// last piece.
int LongBlockRows::pieceAt(int position) const {
  const auto after = std::upper_bound(m_starts.begin(), m_starts.end(), position);
  return std::max(0, static_cast<int>(after - m_starts.begin()) - 1);
}

std::pair<int, int> LongBlockRows::piecesAcross(int row, double left, double right) const {
  if (m_wraps) {
    // First 0 with last -1 is an empty range, so a loop from first to last does nothing.
    if (row < 0 || row >= pieceCount()) return {0, -1};
    return {row, row};
  }
  if (row != 0) return {0, -1};
  // With pieces at x 0, 100 and 200, the span from 150 to 200 gives only piece 1, since one
  // starting exactly at `right` is outside.
  const int first =
      std::max(0, static_cast<int>(std::upper_bound(m_xs.begin(), m_xs.end(), left) - m_xs.begin()) - 1);
  const int last = static_cast<int>(std::lower_bound(m_xs.begin(), m_xs.end(), right) - m_xs.begin()) - 1;
  return {first, std::max(first, last)};
}

bool LongBlockRows::formatsInOrder(const QList<QTextLayout::FormatRange>& formats) const {
  // A list given anew has new data: its order is looked at once.
  if (formats.constData() != m_formatsSeen || formats.size() != m_formatsSeenSize) {
    m_formatsSeen = formats.constData();
    m_formatsSeenSize = formats.size();
    m_formatsInOrder = std::is_sorted(formats.cbegin(), formats.cend(),
                                      [](const auto& a, const auto& b) { return a.start < b.start; });
    for (qsizetype i = 1; m_formatsInOrder && i < formats.size(); ++i)
      m_formatsInOrder = formats[i - 1].start + formats[i - 1].length <= formats[i].start;
  }
  return m_formatsInOrder;
}

QTextLayout* LongBlockRows::drawn(int piece, const QString& text,
                                  const QList<QTextLayout::FormatRange>& formats) const {
  const int start = pieceStart(piece);
  for (Drawn& kept : m_drawn) {
    // Start, text and formats all have to match, so layouts may outlive an edit: one whose piece
    // moved or changed no longer matches and ages out.
    if (kept.start == start && kept.text == text && kept.formats == formats) {
      kept.used = ++m_uses;
      return kept.layout.get();
    }
  }
  return nullptr;
}

// The returned layout belongs to the cache: growth of the vector leaves it in place, but eviction
// by a later keep, or a rebuild, destroys it.
QTextLayout* LongBlockRows::keep(int piece, QString text, QList<QTextLayout::FormatRange> formats,
                                 std::unique_ptr<QTextLayout> layout) const {
  // A screenful of rows several times over; the least recently drawn goes first.
  constexpr size_t kMostDrawn = 400;
  if (m_drawn.size() >= kMostDrawn) {
    const auto oldest = std::min_element(m_drawn.begin(), m_drawn.end(),
                                         [](const Drawn& a, const Drawn& b) { return a.used < b.used; });
    m_drawn.erase(oldest);
  }
  m_drawn.push_back({pieceStart(piece), std::move(text), std::move(formats), std::move(layout), ++m_uses});
  return m_drawn.back().layout.get();
}

}  // namespace kiv
