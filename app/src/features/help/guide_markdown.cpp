/*
 * Turns the text of a guide page into a column of Qt widgets in two stages. parseMarkdown walks
 * the lines once and cuts them into typed blocks without touching inline marks. GuideMarkdown
 * keeps that list and its build adds widgets for each block in source order, sending prose through
 * guideInlineHtml for rich text and fences tagged as live examples to a LiveExampleCard. Clicked
 * links and opened examples leave through the two callbacks given to the constructor, so the page
 * itself navigates nowhere.
 */
#include "kiv/app/features/help/guide_markdown.h"

#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QRegularExpression>
#include <QScrollArea>
#include <QVBoxLayout>

#include "kiv/app/core/theme/app_tokens.h"
#include "kiv/app/core/theme/color_blend.h"
#include "kiv/app/core/theme/css_color.h"
#include "kiv/app/core/theme/scroll_bar_style.h"
#include "kiv/app/core/widgets/text_label.h"
#include "kiv/app/features/help/help_colors.h"
#include "kiv/app/features/help/live_example_card.h"

namespace kiv {
namespace {

// Matched against the trimmed line; the length of the first group is the heading's level. One to
// four hashes and a space are needed, so "#tag" and "##### Deep" both fall through to paragraph
// text.
const QRegularExpression& guideHeadingPattern() {
  static const QRegularExpression pattern(QStringLiteral("^(#{1,4})\\s+(.*)$"));
  return pattern;
}
// Matched against the raw line, with any indent allowed. The space after the marker is required,
// which keeps a line that opens with "**bold**" from becoming a bullet.
const QRegularExpression& guideBulletPattern() {
  static const QRegularExpression pattern(QStringLiteral("^\\s*[-*]\\s+(.*)$"));
  return pattern;
}
// Takes "1." as well as "1)". The number is not captured, so a list written 3, 4, 5 is shown as 1,
// 2, 3.
const QRegularExpression& guideOrderedPattern() {
  static const QRegularExpression pattern(QStringLiteral("^\\s*\\d+[.)]\\s+(.*)$"));
  return pattern;
}

// The cells of a table line: without the outer markers, split at every "|", each trimmed.
QStringList guideTableCells(const QString& trimmed) {
  // The caller passes only lines that start with "|", so the first character can be dropped
  // unseen. "| a | b |" becomes " a | b " here and then the cells "a" and "b".
  QString inner = trimmed.mid(1);
  // The closing marker is optional: "| a | b" gives the same two cells.
  if (inner.endsWith(QLatin1Char('|'))) inner.chop(1);
  QStringList cells = inner.split(QLatin1Char('|'));
  for (QString& cell : cells) cell = cell.trimmed();
  return cells;
}

// True when every cell is a run of dashes with an optional colon at either end, such as "---" or
// ":-:". One cell with other text, or an empty one, makes the line an ordinary row.
bool guideIsSeparatorRow(const QStringList& cells) {
  static const QRegularExpression separator(QStringLiteral("^:?-+:?$"));
  for (const QString& cell : cells) {
    if (!separator.match(cell).hasMatch()) return false;
  }
  return true;
}

QString guideMonoFamilies() {
  QStringList families{
      AppTokens::current().fontFamilyMono(), QStringLiteral("Cascadia Code"), QStringLiteral("Consolas"),
      QStringLiteral("Segoe UI Symbol"),     QStringLiteral("SF Mono"),       QStringLiteral("Menlo"),
      QStringLiteral("Courier New"),         QStringLiteral("monospace")};
  // Single quotes, because the list ends up inside a style attribute that is itself delimited by
  // double quotes.
  for (QString& family : families) family = QLatin1Char('\'') + family + QLatin1Char('\'');
  return families.join(QLatin1Char(','));
}

// Makes the label behind the page's prose, list markers and table cells. The html must already be
// escaped, since it goes into the rich text as it is. An empty onLink leaves the link signal
// unconnected, as the list markers do.
QLabel* guideTextLabel(const QString& html, double size, double lineHeight, const QColor& color, int weight,
                       const std::function<void(const QString&)>& onLink, QWidget* parent) {
  auto* label = new QLabel(parent);
  label->setTextFormat(Qt::RichText);
  label->setWordWrap(true);
  label->setTextInteractionFlags(Qt::TextBrowserInteraction);
  // With this on, QLabel would open links itself and not emit linkActivated, and onLink would
  // never hear of them.
  label->setOpenExternalLinks(false);
  QFont font(QStringList{QStringLiteral("Segoe UI"), QStringLiteral("Roboto"), QStringLiteral("Inter"),
                         QStringLiteral("sans-serif")});
  // Pixel sizes are whole numbers, so 13.5 becomes 14 and 12.5 becomes 13.
  font.setPixelSize(qRound(size));
  font.setWeight(static_cast<QFont::Weight>(weight));
  label->setFont(font);
  // The colour and the html go in through one arg call, so a "%1" written in the page's text is
  // not taken for a place marker. A lineHeight of 1.6 comes out as 160%.
  label->setText(QStringLiteral("<div style=\"line-height:%1%; color:%2\">%3</div>")
                     .arg(qRound(lineHeight * 100))
                     .arg(cssColor(color), html));
  if (onLink)
    QObject::connect(label, &QLabel::linkActivated, label, [onLink](const QString& link) { onLink(link); });
  return label;
}

}  // namespace

// Each pass of the loop looks at line i, picks the block it starts and moves i past all the lines
// that block takes. Every branch must advance i by at least one, or the loop would not end. Each
// one that starts a block flushes first, so that text gathered before it keeps its place in the
// order.
QList<MdBlock> parseMarkdown(const QString& source) {
  QString text = source;
  // Windows line ends are made plain first, so that no carriage return stays at the end of the
  // code lines, which are kept untrimmed.
  text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  const QStringList lines = text.split(QLatin1Char('\n'));
  QList<MdBlock> blocks;
  QStringList paragraph;
  // Closes the paragraph being gathered, joining its source lines with spaces. With nothing
  // gathered it adds no block, so several blank lines in a row leave no empty paragraphs.
  auto flush = [&] {
    if (paragraph.isEmpty()) return;
    blocks << MdParagraph{paragraph.join(QLatin1Char(' '))};
    paragraph.clear();
  };
  qsizetype i = 0;
  const qsizetype count = lines.size();
  while (i < count) {
    const QString raw = lines.at(i);
    const QString trimmed = raw.trimmed();
    // Fences are tested before everything else and take their lines whole, so a "#" or "|" inside
    // code is never read as a heading or table. The body keeps its indentation. A fence without an
    // end runs to the end of the page.
    if (trimmed.startsWith(QLatin1String("```"))) {
      flush();
      MdCode code{trimmed.mid(3).trimmed(), {}};
      QStringList body;
      ++i;
      while (i < count && !lines.at(i).trimmed().startsWith(QLatin1String("```"))) body << lines.at(i++);
      if (i < count) ++i;  // the closing fence
      code.code = body.join(QLatin1Char('\n'));
      blocks << code;
      continue;
    }
    if (trimmed.isEmpty()) {
      flush();
      ++i;
      continue;
    }
    if (const QRegularExpressionMatch heading = guideHeadingPattern().match(trimmed); heading.hasMatch()) {
      flush();
      blocks << MdHeading{static_cast<int>(heading.capturedLength(1)), heading.captured(2)};
      ++i;
      continue;
    }
    // The first row that is not a separator becomes the header, wherever separators stand. "| a |
    // b |", "|---|---|", "| 1 | 2 |" give the header a, b and one row 1, 2.
    if (trimmed.startsWith(QLatin1Char('|'))) {
      flush();
      QList<QStringList> rows;
      while (i < count && lines.at(i).trimmed().startsWith(QLatin1Char('|'))) {
        const QStringList cells = guideTableCells(lines.at(i).trimmed());
        // A lone "|" gives one empty cell, which is not a separator: a row of one empty cell.
        if (!guideIsSeparatorRow(cells)) rows << cells;
        ++i;
      }
      // A table made of separator lines alone has no header to show and adds no block.
      if (!rows.isEmpty()) blocks << MdTable{rows.first(), rows.mid(1)};
      continue;
    }
    if (trimmed.startsWith(QLatin1Char('>'))) {
      flush();
      // Takes off the ">" and at most one space after it. The pieces are then joined with spaces,
      // so a quote of several lines becomes one running text.
      static const QRegularExpression marker(QStringLiteral("^>\\s?"));
      QStringList pieces;
      while (i < count && lines.at(i).trimmed().startsWith(QLatin1Char('>'))) {
        pieces << lines.at(i).trimmed().remove(marker);
        ++i;
      }
      blocks << MdQuote{pieces.join(QLatin1Char(' '))};
      continue;
    }
    const bool ordered = guideOrderedPattern().match(raw).hasMatch();
    if (ordered || guideBulletPattern().match(raw).hasMatch()) {
      flush();
      // The first line settles the kind for the whole list. A line of the other kind at the margin
      // ends it, and the outer loop then starts a new list there.
      const QRegularExpression& pattern = ordered ? guideOrderedPattern() : guideBulletPattern();
      MdList list{ordered, {}};
      while (i < count) {
        const QString line = lines.at(i);
        // Tested before the continuation below, so an indented "  - b" under "- a" becomes a
        // further item on the same level; there are no nested lists.
        if (const QRegularExpressionMatch item = pattern.match(line); item.hasMatch()) {
          list.items << item.captured(1);
        } else if (line.startsWith(QLatin1String("  ")) && !line.trimmed().isEmpty()) {
          // Lines indented by two spaces or more continue the item above. There is always one to
          // extend, because the list's first line is the one that matched this pattern.
          list.items.last() += QLatin1Char(' ') + line.trimmed();
        } else {
          // Blank lines end up here too, so an ordered list with a gap between its items becomes
          // two lists, each numbered from 1.
          break;
        }
        ++i;
      }
      blocks << list;
      continue;
    }
    paragraph << trimmed;
    ++i;
  }
  // A page that ends in text without a blank line after it still has that paragraph waiting.
  flush();
  return blocks;
}

namespace {

// Code may wrap after a "+", "_" or "/" (an invisible break opportunity follows each), so a key
// combination such as Ctrl+Shift+Backspace fits a narrow table column instead of widening the page.
QString breakableCode(QString code) {
  // The lookahead skips a mark at the very end, where a break would serve nothing. The text is
  // already escaped at this point, and the entities escaping makes hold none of the three
  // characters, so none is split.
  static const QRegularExpression breakAfter(QStringLiteral("([+_/])(?=.)"));
  return code.replace(breakAfter, QStringLiteral("\\1\u200B"));
}

}  // namespace

QString guideInlineHtml(const QString& text, const QString& baseColor) {
  // The alternatives are tried in this order at each position: code, bold, link, italics. Stars
  // inside backticks therefore stay as written, and "**" is read as bold before a single star can
  // match. The guards around the italics leave products such as "2*3*4" and "2 * 3 * 4" alone.
  static const QRegularExpression inlinePattern(QStringLiteral(
      "`([^`]+)`|\\*\\*(.+?)\\*\\*|\\[([^\\]]+)\\]\\(([^)]+)\\)|(?<![\\w*])\\*(?!\\s)([^*]+?)\\*(?!\\w)"));
  const AppTokens tokens = AppTokens::current();
  QString html;
  qsizetype at = 0;
  QRegularExpressionMatchIterator matches = inlinePattern.globalMatch(text);
  while (matches.hasNext()) {
    const QRegularExpressionMatch match = matches.next();
    // Plain text between two matches is escaped piece by piece, so that "<" and "&" in a page show
    // as characters and do not act as markup.
    html += text.mid(at, match.capturedStart() - at).toHtmlEscaped();
    at = match.capturedEnd();
    // The start is -1 for a group that took no part, so the first group with a start of 0 or more
    // tells which alternative matched.
    if (match.capturedStart(1) >= 0) {
      html +=
          QStringLiteral(
              "<span style=\"font-family:%1; font-size:smaller; color:%2; background-color:%3\">%4</span>")
              .arg(guideMonoFamilies(), cssColor(tokens.syntaxFunction()), cssColor(tokens.surfaceActive()),
                   breakableCode(match.captured(1).toHtmlEscaped()));
    } else if (match.capturedStart(2) >= 0) {
      // Bold text goes through this function again, so code, links and italics work inside it.
      // Each call gets a text at least four characters shorter, the two pairs of stars, so the
      // recursion ends.
      const QString primary = cssColor(tokens.textPrimary());
      html += QStringLiteral("<span style=\"font-weight:700; color:%1\">%2</span>")
                  .arg(primary, guideInlineHtml(match.captured(2), primary));
    } else if (match.capturedStart(3) >= 0) {
      // The label is escaped but not parsed, so marks inside a link's label show as typed. The
      // rich text reader undoes the escaping of the href, and the click reports the target as the
      // page wrote it.
      html += QStringLiteral("<a href=\"%1\" style=\"color:%3; text-decoration:underline\">%2</a>")
                  .arg(match.captured(4).toHtmlEscaped(), match.captured(3).toHtmlEscaped(),
                       textRoleColor(TextRole::indigo, tokens).name());
    } else {
      html += QStringLiteral("<i>%1</i>").arg(match.captured(5).toHtmlEscaped());
    }
  }
  // With no match at all, at is still 0 and this is the whole text.
  html += text.mid(at).toHtmlEscaped();
  Q_UNUSED(baseColor);
  return html;
}

// The blocks and callbacks must be in place before build runs, because it hands copies of the
// callbacks to the labels and cards it makes.
GuideMarkdown::GuideMarkdown(const QString& markdown, std::function<void(const QString&)> onLink,
                             std::function<void(const QString&)> onOpenExample, ScopedEvaluation evaluate,
                             QWidget* parent)
    : QWidget(parent),
      m_blocks(parseMarkdown(markdown)),
      m_onLink(std::move(onLink)),
      m_onOpenExample(std::move(onOpenExample)),
      m_evaluate(std::move(evaluate)) {
  setObjectName(QStringLiteral("guide_markdown"));
  build();
}

// Runs once, from the constructor. The colours are read here and written into the labels and style
// sheets, so another theme needs a new GuideMarkdown. Each block adds its own space below itself.
void GuideMarkdown::build() {
  const AppTokens tokens = AppTokens::current();
  const QColor body = tokens.textSecondary();
  const QString bodyCss = cssColor(body);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  bool first = true;
  for (const MdBlock& block : m_blocks) {
    if (const auto* heading = std::get_if<MdHeading>(&block)) {
      const bool large = heading->level <= 2;
      // A paragraph above has already left 12 pixels, so only the difference is added: 24 in all
      // before a large heading, 16 before a small one. A heading that opens the page gets none.
      if (!first) column->addSpacing(large ? 24 - 12 : 16 - 12);
      QLabel* label = guideTextLabel(guideInlineHtml(heading->text, bodyCss), large ? 18 : 15, 1.3,
                                     tokens.textPrimary(), 700, m_onLink, this);
      label->setObjectName(QStringLiteral("guide_heading"));
      column->addWidget(label);
      column->addSpacing(8);
    } else if (const auto* paragraph = std::get_if<MdParagraph>(&block)) {
      column->addWidget(
          guideTextLabel(guideInlineHtml(paragraph->text, bodyCss), 13.5, 1.6, body, 400, m_onLink, this));
      column->addSpacing(12);
    } else if (const auto* list = std::get_if<MdList>(&block)) {
      auto* rows = new QWidget(this);
      rows->setObjectName(QStringLiteral("guide_list"));
      auto* grid = new QGridLayout(rows);
      grid->setContentsMargins(0, 0, 0, 0);
      grid->setHorizontalSpacing(0);
      grid->setVerticalSpacing(4);
      grid->setColumnMinimumWidth(0, 24);
      grid->setColumnStretch(1, 1);
      for (int n = 0; n < list->items.size(); ++n) {
        // The number comes from the item's position, not from the source.
        const QString marker =
            list->ordered ? QString::number(n + 1) + QLatin1Char('.') : QStringLiteral("•");
        QLabel* markerLabel = guideTextLabel(marker, 13.5, 1.6, tokens.syntaxResult(), 400, {}, rows);
        markerLabel->setObjectName(QStringLiteral("guide_list_marker"));
        markerLabel->setFixedWidth(24);
        grid->addWidget(markerLabel, n, 0, Qt::AlignTop);
        grid->addWidget(
            guideTextLabel(guideInlineHtml(list->items.at(n), bodyCss), 13.5, 1.6, body, 400, m_onLink, rows),
            n, 1);
      }
      column->addWidget(rows);
      column->addSpacing(12 + 4);
    } else if (const auto* quote = std::get_if<MdQuote>(&block)) {
      auto* box = new QFrame(this);
      box->setObjectName(QStringLiteral("guide_quote"));
      // The selector names the box, so that the border is not inherited by the label inside it.
      box->setStyleSheet(
          QStringLiteral("#guide_quote { background: %1; border-left: 3px solid %2; border-radius: 6px; }")
              .arg(cssColor(withAlpha(kHelpIndigo, 20)), cssColor(kHelpIndigo)));
      auto* inner = new QVBoxLayout(box);
      inner->setContentsMargins(12, 8, 12, 8);
      inner->addWidget(
          guideTextLabel(guideInlineHtml(quote->text, bodyCss), 13.5, 1.6, body, 400, m_onLink, box));
      column->addWidget(box);
      column->addSpacing(12);
    } else if (const auto* table = std::get_if<MdTable>(&block)) {
      auto* frame = new QFrame(this);
      frame->setObjectName(QStringLiteral("guide_table"));
      frame->setStyleSheet(QStringLiteral("#guide_table { border: 1px solid %1; border-radius: 6px; }")
                               .arg(cssColor(tokens.hairlineBorder())));
      auto* grid = new QGridLayout(frame);
      // One pixel on each side keeps the cells from covering the frame's border.
      grid->setContentsMargins(1, 1, 1, 1);
      grid->setSpacing(0);
      const qsizetype columns = table->header.size();
      QList<QStringList> all{table->header};
      all << table->rows;
      for (int r = 0; r < all.size(); ++r) {
        const bool header = r == 0;
        for (int c = 0; c < columns; ++c) {
          // The header sets the number of columns. Under a header of two, the row "| 1 |" gets an
          // empty second cell, since value gives an empty string past the end, and the third cell
          // of "| 1 | 2 | 3 |" is not shown.
          const QString cell = all.at(r).value(c);
          QLabel* label =
              guideTextLabel(guideInlineHtml(cell, bodyCss), 12.5, 1.45, header ? tokens.textPrimary() : body,
                             header ? 700 : 400, m_onLink, frame);
          label->setObjectName(header ? QStringLiteral("guide_table_header")
                                      : QStringLiteral("guide_table_cell"));
          label->setContentsMargins(10, 6, 10, 6);
          label->setAutoFillBackground(header);
          label->setStyleSheet(
              QStringLiteral("QLabel { border-bottom: 1px solid %1; %2 }")
                  .arg(cssColor(tokens.hairlineBorder()),
                       header ? QStringLiteral("background: %1;").arg(cssColor(tokens.surfaceActive()))
                              : QString()));
          grid->addWidget(label, r, c);
        }
      }
      for (int c = 0; c < columns; ++c) grid->setColumnStretch(c, 1);
      column->addWidget(frame);
      column->addSpacing(12);
    } else if (const auto* code = std::get_if<MdCode>(&block)) {
      if (isLiveExampleTag(code->language)) {
        column->addWidget(new LiveExampleCard(code->code, m_onOpenExample, m_evaluate, this));
      } else {
        auto* box = new QFrame(this);
        box->setObjectName(QStringLiteral("guide_plain_code"));
        box->setStyleSheet(
            QStringLiteral("#guide_plain_code { background: %1; border: 1px solid %2; border-radius: 6px; }")
                .arg(cssColor(tokens.bgPrimary()), cssColor(tokens.hairlineBorder())));
        auto* inner = new QVBoxLayout(box);
        inner->setContentsMargins(12, 10, 12, 10);
        auto* label = new QLabel(code->code, box);
        label->setObjectName(QStringLiteral("guide_plain_code_text"));
        // Without a fixed format QLabel guesses, and code that looks like HTML would be rendered
        // as such.
        label->setTextFormat(Qt::PlainText);
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        QFont font = tokens.editorCode(12.5).font();
        label->setFont(font);
        label->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(tokens.textPrimary())));
        // A line of code wider than the page scrolls inside its box: the page itself keeps the
        // window's width, so that its prose wraps.
        auto* scroller = new QScrollArea(box);
        scroller->setObjectName(QStringLiteral("guide_plain_code_scroll"));
        scroller->setFrameShape(QFrame::NoFrame);
        scroller->setWidgetResizable(true);
        scroller->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        scroller->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: "
                                               "transparent; }") +
                                thinScrollBarStyleSheet(tokens));
        scroller->setWidget(label);
        // Lets the box become narrower than its longest line, which then scrolls.
        scroller->setMinimumWidth(1);
        // The font must be set before this, as the height is measured from the label. No vertical
        // bar will appear, so the fixed height has to hold every line.
        scroller->setFixedHeight(label->sizeHint().height() + 10);  // and the thin bar under it
        inner->addWidget(scroller);
        column->addWidget(box);
      }
      column->addSpacing(12);
    }
    first = false;
  }
}

}  // namespace kiv

#include "moc_guide_markdown.cpp"
