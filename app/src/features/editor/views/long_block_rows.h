#pragma once

#include <QFont>
#include <QHash>
#include <QList>
#include <QString>
#include <QTextBlock>
#include <QTextLayout>
#include <QTextObject>
#include <array>
#include <memory>
#include <vector>

class QTextDocument;

namespace kiv {

// The widest advance each character takes in a font, upright, italic or bold, a little more for
// rounding: sums of them bound a text's width however it is highlighted. Or, made `exact`, the
// advance in the font as it is, whose sums place pieces of a line side by side. Printable ASCII is
// kept in a table; other characters are measured once when first asked for.
class CharacterAdvances {
 public:
  void reset(const QFont& font, double tabStop, bool exact = false);
  // The bound for the character at `text[i]` and how many code units it takes.
  double of(const QString& text, qsizetype i, int* units) const;
  double ascii(char16_t c) const { return m_ascii[c - 0x20]; }
  // Whether every printable ASCII character advances alike in each style (a fixed-pitch font).
  bool evenAscii() const { return m_evenAscii; }

 private:
  double measure(const QString& character) const;

  QFont m_font;
  bool m_exact = false;
  double m_tab = 0;
  std::array<double, 95> m_ascii{};
  bool m_evenAscii = false;
  mutable QHash<char32_t, double> m_other;
};

// Reads a block's text in windows through the document, so that a few rows of a megabyte line
// cost what those rows hold, not a copy of the whole line; or reads a text already at hand.
class BlockTextWindow {
 public:
  explicit BlockTextWindow(const QTextBlock& block) : m_block(block) {}
  explicit BlockTextWindow(QString whole) : m_window(std::move(whole)), m_whole(true) {}
  // The block's text from `from`, `length` characters (fewer at its end).
  QString mid(int from, int length) const;
  // The window holding `at` and the character after it, reading a new one when needed; `at`
  // becomes an index into it.
  const QString& around(int& at);

 private:
  QTextBlock m_block;
  int m_windowStart = 0;
  QString m_window;
  bool m_whole = false;
};

// A block too long to lay out whole, cut into pieces no wider than a row: where lines wrap each
// piece is a row of its own, broken after a space where one fits and anywhere else; where they do
// not, the one row is cut into pieces placed side by side. Only the pieces in view are shaped, each
// on its own, and kept while their text and formats stay. An edit finds the pieces again only from
// the row before it until a piece starts where one started before.
class LongBlockRows : public QTextBlockUserData {
 public:
  struct Breaking {
    double width = 0;  // the room of one piece
    bool wraps = true;
    const CharacterAdvances* advances = nullptr;
  };

  // The pieces of the whole text.
  void rebuild(const QString& text, const Breaking& breaking);
  // The pieces after an edit inside the block, its text now `length` long: `removed` characters at
  // `at` replaced by `added`. False when the edit does not fit what the pieces were made from.
  bool edit(BlockTextWindow& text, int length, int at, int removed, int added, const Breaking& breaking);
  bool madeWith(const Breaking& breaking) const;

  int length() const { return m_length; }
  int pieceCount() const { return static_cast<int>(m_starts.size()); }
  int pieceStart(int piece) const { return m_starts[static_cast<size_t>(piece)]; }
  int pieceEnd(int piece) const;
  int pieceRow(int piece) const { return m_wraps ? piece : 0; }
  double pieceX(int piece) const { return m_wraps ? 0 : m_xs[static_cast<size_t>(piece)]; }
  int rows() const { return m_wraps ? pieceCount() : 1; }
  // The widest row's bound.
  double width() const;
  // The piece that shows the caret at `position`: a place where two pieces meet belongs to the later
  // one, the text's end to the last.
  int pieceAt(int position) const;
  // The pieces of a row that cross [left, right) (in the block's x), as [first, last].
  std::pair<int, int> piecesAcross(int row, double left, double right) const;

  // The shaped piece for its text and formats, or null when it has to be made anew.
  QTextLayout* drawn(int piece, const QString& text, const QList<QTextLayout::FormatRange>& formats) const;
  QTextLayout* keep(int piece, QString text, QList<QTextLayout::FormatRange> formats,
                    std::unique_ptr<QTextLayout> layout) const;
  // Whether a block's format ranges follow one another without overlapping; known for the list
  // last asked about until it changes.
  bool formatsInOrder(const QList<QTextLayout::FormatRange>& formats) const;

 private:
  // Where the piece starting at `start` ends, and its width bound.
  static std::pair<int, double> breakFrom(BlockTextWindow& text, int start, int length,
                                          const Breaking& breaking);
  void placePieces();

  int m_length = 0;
  bool m_wraps = true;
  double m_breakWidth = 0;
  const CharacterAdvances* m_advances = nullptr;
  std::vector<int> m_starts;
  std::vector<double> m_widths;
  std::vector<double> m_xs;

  struct Drawn {
    int start = 0;
    QString text;
    QList<QTextLayout::FormatRange> formats;
    std::unique_ptr<QTextLayout> layout;
    uint64_t used = 0;
  };
  mutable std::vector<Drawn> m_drawn;
  mutable const void* m_formatsSeen = nullptr;
  mutable qsizetype m_formatsSeenSize = -1;
  mutable bool m_formatsInOrder = false;
  mutable uint64_t m_uses = 0;
};

}  // namespace kiv
