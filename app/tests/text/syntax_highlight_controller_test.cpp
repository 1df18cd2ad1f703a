#include <QAbstractTextDocumentLayout>
#include <QPlainTextDocumentLayout>
#include <QTest>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFormat>
#include <QTextLayout>

#include "kiv/app/core/text/syntax_highlight_controller.h"
#include "kiv/app/core/theme/theme_controller.h"
#include "support/test_main.h"
#include "support/test_patience.h"

using namespace kiv;

Q_DECLARE_METATYPE(std::vector<kiv::HighlightSpanDto>)

namespace {

HighlightSpanDto span(uint32_t start, uint32_t end, const char* category) {
  return HighlightSpanDto{start, end, category};
}

LineResultDto line(const QString& raw, std::vector<HighlightSpanDto> spans, bool isComment = false) {
  LineResultDto result;
  result.raw = raw.toStdString();
  result.highlights = std::move(spans);
  result.is_comment = isComment;
  return result;
}

// "start+length:role" for each range, e.g. "0+2:variable 3+1:operator".
QString describe(const std::vector<StyledRange>& ranges) {
  static const char* const names[] = {"text",     "number", "operator", "keyword", "variable",
                                      "function", "unit",   "currency", "comment", "note"};
  QStringList parts;
  for (const StyledRange& range : ranges) {
    parts << QStringLiteral("%1+%2:%3").arg(range.start).arg(range.length).arg(names[int(range.role)]);
  }
  return parts.join(u' ');
}

// The format the highlighter put on one UTF-16 position of a line; an empty format when none.
QTextCharFormat formatAt(QTextDocument& document, int lineNumber, int position) {
  const QTextBlock block = document.findBlockByNumber(lineNumber);
  for (const QTextLayout::FormatRange& range : block.layout()->formats()) {
    if (position >= range.start && position < range.start + range.length) return range.format;
  }
  return {};
}

QColor colorAt(QTextDocument& document, int lineNumber, int position) {
  const QTextCharFormat format = formatAt(document, lineNumber, position);
  return format.hasProperty(QTextFormat::ForegroundBrush) ? format.foreground().color() : QColor();
}

}  // namespace

class SyntaxHighlightControllerTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    m_theme = std::make_unique<ThemeController>(m_store);
    m_document = std::make_unique<QTextDocument>();
    // The editor's layout: a document tells its highlighter about edits only once it has one.
    m_document->setDocumentLayout(new QPlainTextDocumentLayout(m_document.get()));
    m_controller = std::make_unique<SyntaxHighlightController>(m_document.get(), m_theme.get());
    QCoreApplication::processEvents();  // the highlighter follows edits from its first event-loop turn on
  }
  void cleanup() {
    m_controller.reset();
    m_document.reset();
    m_theme.reset();
  }

  void spansBecomeRangesOfTheText_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<std::vector<HighlightSpanDto>>("spans");
    QTest::addColumn<QString>("ranges");
    QTest::newRow("plain ascii") << "x = 12 kg"
                                 << std::vector{span(0, 1, "identifier"), span(2, 3, "operator"),
                                                span(4, 6, "number"), span(7, 9, "unit")}
                                 << "0+1:variable 2+1:operator 4+2:number 7+2:unit";
    QTest::newRow("accented first letter counts one")
        << "é = 5 €" << std::vector{span(0, 1, "identifier"), span(4, 5, "number"), span(6, 7, "currency")}
        << "0+1:variable 4+1:number 6+1:currency";
    QTest::newRow("astral character counts one code point")
        << QString::fromUtf8("\xF0\x9D\x91\xA5 + 1")
        << std::vector{span(0, 1, "identifier"), span(2, 3, "operator"), span(4, 5, "number")}
        << "0+2:variable 3+1:operator 5+1:number";
    QTest::newRow("overlap keeps the first")
        << "abcdefghij" << std::vector{span(0, 5, "number"), span(3, 8, "unit")} << "0+5:number 5+3:unit";
    QTest::newRow("span wholly covered adds nothing")
        << "abcdef" << std::vector{span(0, 4, "number"), span(1, 3, "unit")} << "0+4:number";
    QTest::newRow("eof span draws nothing")
        << "12" << std::vector{span(0, 2, "number"), span(2, 2, "eof")} << "0+2:number";
    QTest::newRow("end beyond the line is cut") << "12" << std::vector{span(0, 99, "number")} << "0+2:number";
    QTest::newRow("start beyond the line adds nothing") << "12" << std::vector{span(5, 9, "number")} << "";
    QTest::newRow("positions at the end of their range add nothing")
        << "12" << std::vector{span(UINT32_MAX - 1, UINT32_MAX, "number")} << "";
    QTest::newRow("an end past what a held span keeps still reaches the line's end")
        << "12" << std::vector{span(0, (uint32_t{1} << 24) + 1, "number")} << "0+2:number";
    QTest::newRow("identifier before a call is a function")
        << "f  (2)" << std::vector{span(0, 1, "identifier"), span(3, 4, "punctuation")}
        << "0+1:function 3+1:text";
    QTest::newRow("identifier before another stays a variable")
        << "a b" << std::vector{span(0, 1, "identifier"), span(2, 3, "identifier")}
        << "0+1:variable 2+1:variable";
    QTest::newRow("words without a colour are text")
        << "today" << std::vector{span(0, 5, "date")} << "0+5:text";
    QTest::newRow("words are case-sensitive") << "12" << std::vector{span(0, 2, "Number")} << "0+2:text";
    QTest::newRow("dice and note") << "2d6 ok" << std::vector{span(0, 3, "dice"), span(4, 6, "note")}
                                   << "0+3:function 4+2:note";
    // A line of a megabyte is coloured in its first 10,000 characters only.
    QTest::newRow("past 10,000 characters no colour")
        << QStringLiteral("1+").repeated(6000)
        << std::vector{span(9998, 9999, "number"), span(9999, 10000, "operator"),
                       span(10000, 10001, "number"), span(11000, 11001, "number")}
        << "9998+1:number 9999+1:operator";
  }
  void spansBecomeRangesOfTheText() {
    QFETCH(QString, text);
    QFETCH(std::vector<HighlightSpanDto>, spans);
    QFETCH(QString, ranges);
    QCOMPARE(describe(styledRanges(text, spans)), ranges);
  }

  void colorsTheRightCharactersWithTheThemeColours() {
    m_document->setPlainText(QStringLiteral("price = 12 €\nnäive = 3"));
    m_controller->updateHighlights({line("price = 12 €", {span(0, 5, "identifier"), span(6, 7, "operator"),
                                                          span(8, 10, "number"), span(11, 12, "currency")}),
                                    line("näive = 3", {span(0, 5, "identifier"), span(8, 9, "number")})});
    const AppThemeData& theme = m_theme->currentTheme();
    QCOMPARE(colorAt(*m_document, 0, 0), theme.syntaxVariable);
    QCOMPARE(colorAt(*m_document, 0, 4), theme.syntaxVariable);
    QCOMPARE(colorAt(*m_document, 0, 5), QColor());
    QCOMPARE(colorAt(*m_document, 0, 6), theme.syntaxOperator);
    QCOMPARE(colorAt(*m_document, 0, 9), theme.syntaxNumber);
    QCOMPARE(colorAt(*m_document, 0, 11), theme.syntaxCurrency);
    QCOMPARE(colorAt(*m_document, 1, 1), theme.syntaxVariable);
    QCOMPARE(colorAt(*m_document, 1, 8), theme.syntaxNumber);
    QCOMPARE(formatAt(*m_document, 0, 9).fontWeight(), int(QFont::Normal));
  }

  void astralCharactersShiftTheRestOfTheLine() {
    const QString text = QString::fromUtf8("\xF0\x9F\x98\x80 x = 2");  // an emoji, then "x = 2"
    m_document->setPlainText(text);
    m_controller->updateHighlights({line(text, {span(2, 3, "identifier"), span(6, 7, "number")})});
    QCOMPARE(colorAt(*m_document, 0, 3), m_theme->currentTheme().syntaxVariable);
    QCOMPARE(colorAt(*m_document, 0, 7), m_theme->currentTheme().syntaxNumber);
    QCOMPARE(colorAt(*m_document, 0, 2), QColor());
  }

  void commentLinesAreItalicInTheCommentColour() {
    m_document->setPlainText(QStringLiteral("# note 12"));
    m_controller->updateHighlights({line("# note 12", {span(7, 9, "number")}, true)});
    for (int position : {0, 3, 8}) {
      const QTextCharFormat format = formatAt(*m_document, 0, position);
      QCOMPARE(format.foreground().color(), m_theme->currentTheme().syntaxComment);
      QVERIFY(format.fontItalic());
    }
  }

  void themeChangeRecolours() {
    m_document->setPlainText(QStringLiteral("1 + 2"));
    m_controller->updateHighlights({line("1 + 2", {span(0, 1, "number"), span(2, 3, "operator")})});
    const QColor before = colorAt(*m_document, 0, 2);
    m_theme->setThemePreset(QStringLiteral("clean_daylight"));
    const AppThemeData& daylight = m_theme->currentTheme();
    QVERIFY(daylight.syntaxOperator != before);
    QCOMPARE(colorAt(*m_document, 0, 0), daylight.syntaxNumber);
    QCOMPARE(colorAt(*m_document, 0, 2), daylight.syntaxOperator);
  }

  void customSyntaxColourRecolours() {
    m_document->setPlainText(QStringLiteral("7"));
    m_controller->updateHighlights({line("7", {span(0, 1, "number")})});
    m_theme->syncCustomSyntaxColors({{QStringLiteral("number"), 0xFF112233u}});
    QCOMPARE(colorAt(*m_document, 0, 0), QColor::fromRgba(0xFF112233u));
  }

  void linesTypedSinceTheEvaluationStayUncoloured() {
    m_document->setPlainText(QStringLiteral("1\n2\n3"));
    m_controller->updateHighlights({line("1", {span(0, 1, "number")})});
    QCOMPARE(colorAt(*m_document, 0, 0), m_theme->currentTheme().syntaxNumber);
    QCOMPARE(colorAt(*m_document, 1, 0), QColor());
    QCOMPARE(colorAt(*m_document, 2, 0), QColor());
  }

  void fewerResultsClearOldColours() {
    m_document->setPlainText(QStringLiteral("1\n2"));
    m_controller->updateHighlights({line("1", {span(0, 1, "number")}), line("2", {span(0, 1, "number")})});
    m_controller->updateHighlights({line("1", {span(0, 1, "number")})});
    QCOMPARE(colorAt(*m_document, 1, 0), QColor());
  }

  // The text changes before the engine answers: characters of the edited stretch get no colour
  // meant for others, the unchanged stretches keep theirs.
  void staleSpansNeverColourOtherCharacters() {
    m_document->setPlainText(QStringLiteral("ab + 12"));
    m_controller->updateHighlights(
        {line("ab + 12", {span(0, 2, "identifier"), span(3, 4, "operator"), span(5, 7, "number")})});
    QTextCursor cursor(m_document.get());
    cursor.setPosition(3);
    cursor.insertText(QStringLiteral("* 3 "));  // "ab * 3 + 12"
    const AppThemeData& theme = m_theme->currentTheme();
    QCOMPARE(m_document->firstBlock().text(), QStringLiteral("ab * 3 + 12"));
    QCOMPARE(colorAt(*m_document, 0, 0), theme.syntaxVariable);
    QCOMPARE(colorAt(*m_document, 0, 3), QColor());
    QCOMPARE(colorAt(*m_document, 0, 5), QColor());
    QCOMPARE(colorAt(*m_document, 0, 7), theme.syntaxOperator);
    QCOMPARE(colorAt(*m_document, 0, 9), theme.syntaxNumber);
  }

  void staleResultsAfterANewLineDoNotCrash() {
    m_document->setPlainText(QStringLiteral("😀😀😀 = 1\nb = 2"));
    m_controller->updateHighlights({line("😀😀😀 = 1", {span(0, 3, "identifier"), span(6, 7, "number")}),
                                    line("b = 2", {span(0, 1, "identifier"), span(4, 5, "number")})});
    QTextCursor cursor(m_document.get());
    cursor.setPosition(0);
    cursor.insertText(QStringLiteral("x\n"));  // every line moves down one
    QCOMPARE(m_document->blockCount(), 3);
    QCOMPARE(colorAt(*m_document, 0, 0), QColor());
    QCOMPARE(colorAt(*m_document, 1, 0), QColor());
    // The moved line was not edited: it keeps the colours of its own characters.
    QCOMPARE(colorAt(*m_document, 2, 0), m_theme->currentTheme().syntaxVariable);
    m_document->clear();
    m_controller->updateHighlights({});
    QCOMPARE(m_document->blockCount(), 1);
  }

  void newResultsRecolourOnlyChangedLines() {
    m_document->setPlainText(QStringLiteral("1\n2"));
    const AnswerLines first{line("1", {span(0, 1, "number")}), line("2", {span(0, 1, "number")})};
    m_controller->updateHighlights(first);
    // A mark on the first block's formats survives unless that block is formatted again.
    QTextLayout::FormatRange mark{0, 1, {}};
    mark.format.setForeground(QColor(Qt::magenta));
    m_document->firstBlock().layout()->setFormats({mark});
    AnswerLines second = first;
    second[1].highlights = {span(0, 1, "unit")};
    m_controller->updateHighlights(second);
    QCOMPARE(colorAt(*m_document, 0, 0), QColor(Qt::magenta));
    QCOMPARE(colorAt(*m_document, 1, 0), m_theme->currentTheme().syntaxUnit);
  }

  // The records are shared with the pane that shows them, which brings them up to date in place:
  // a splice colours the lines it names from them as they stand now, and a whole change, or a
  // splice that does not fit the lines held, leaves no earlier records to compare with and colours
  // every line from them.
  void recordsChangedInPlaceColourAsTheyStand() {
    m_document->setPlainText(QStringLiteral("1\n2\n3"));
    const auto records = std::make_shared<AnswerLines>(AnswerLines{line("1", {span(0, 1, "number")}),
                                                                   line("2", {span(0, 1, "number")}),
                                                                   line("3", {span(0, 1, "number")})});
    m_controller->followLines(records);
    const AppThemeData& theme = m_theme->currentTheme();
    QCOMPARE(colorAt(*m_document, 1, 0), theme.syntaxNumber);

    (*records)[1].highlights = {span(0, 1, "unit")};
    ResultLinesChange splice = ResultLinesChange::none();
    splice.changed = {1};
    m_controller->followLines(records, splice);
    QCOMPARE(colorAt(*m_document, 1, 0), theme.syntaxUnit);

    (*records)[0].highlights = {span(0, 1, "operator")};
    (*records)[2].highlights = {span(0, 1, "identifier")};
    m_controller->followLines(records);
    QCOMPARE(colorAt(*m_document, 0, 0), theme.syntaxOperator);
    QCOMPARE(colorAt(*m_document, 1, 0), theme.syntaxUnit);
    QCOMPARE(colorAt(*m_document, 2, 0), theme.syntaxVariable);

    (*records)[1].highlights = {span(0, 1, "number")};
    ResultLinesChange misfit = ResultLinesChange::none();
    misfit.spliceAt = 7;
    misfit.inserted = 1;
    m_controller->followLines(records, misfit);
    QCOMPARE(colorAt(*m_document, 0, 0), theme.syntaxOperator);
    QCOMPARE(colorAt(*m_document, 1, 0), theme.syntaxNumber);
    QCOMPARE(colorAt(*m_document, 2, 0), theme.syntaxVariable);
  }

  // The answer for a line typed into since colours it as it stands: its block is not marked for
  // layout again (a megabyte line costs a layout), and an answer that colours it anew is.
  void anAnswerThatColoursNothingAnewLaysNothingOut() {
    m_document->setPlainText(QStringLiteral("ab + 12"));
    m_controller->updateHighlights({line("ab + 12", {span(0, 2, "identifier"), span(3, 4, "operator")})});
    QTextCursor cursor(m_document.get());
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(QStringLiteral("3"));
    int marked = 0;
    const QObject counting;  // ends the count with the test
    connect(m_document->documentLayout(), &QAbstractTextDocumentLayout::update, &counting, [&] { ++marked; });
    connect(m_document->documentLayout(), &QAbstractTextDocumentLayout::updateBlock, &counting,
            [&] { ++marked; });
    m_controller->updateHighlights({line("ab + 123", {span(0, 2, "identifier"), span(3, 4, "operator")})});
    QCOMPARE(marked, 0);
    m_controller->updateHighlights(
        {line("ab + 123", {span(0, 2, "identifier"), span(3, 4, "operator"), span(5, 8, "number")})});
    QCOMPARE(marked, 1);
    QCOMPARE(colorAt(*m_document, 0, 7), m_theme->currentTheme().syntaxNumber);
    QCOMPARE(colorAt(*m_document, 0, 0), m_theme->currentTheme().syntaxVariable);
  }

  // A line of a hundred thousand characters, with the spans the engine sends for its start: typed
  // into at its end, its start keeps its colours and the rest none, and the answers for the typed
  // text colour nothing anew.
  void aLongLineKeepsTheColoursOfItsStartWhileTypedInto() {
    const QString text = QStringLiteral("1+").repeated(50000) + QStringLiteral("1");
    const auto answerFor = [](const QString& raw) {
      std::vector<HighlightSpanDto> spans;
      for (uint64_t i = 0; i < kiv::wire::kMostHighlightedCodePoints; ++i)
        spans.push_back(span(i, i + 1, i % 2 == 0 ? "number" : "operator"));
      return line(raw, std::move(spans));
    };
    m_document->setPlainText(text);
    m_controller->updateHighlights({answerFor(text)});
    const AppThemeData& theme = m_theme->currentTheme();
    QTextCursor cursor(m_document.get());
    cursor.movePosition(QTextCursor::End);
    int marked = 0;
    const QObject counting;  // ends the count with the test
    connect(m_document->documentLayout(), &QAbstractTextDocumentLayout::update, &counting, [&] { ++marked; });
    connect(m_document->documentLayout(), &QAbstractTextDocumentLayout::updateBlock, &counting,
            [&] { ++marked; });
    for (const QString& typed : {QStringLiteral("+"), QStringLiteral("7")}) {
      cursor.insertText(typed);
      marked = 0;
      m_controller->updateHighlights({answerFor(m_document->firstBlock().text())});
      QCOMPARE(marked, 0);
      QCOMPARE(colorAt(*m_document, 0, 0), theme.syntaxNumber);
      QCOMPARE(colorAt(*m_document, 0, 9999), theme.syntaxOperator);
      QCOMPARE(colorAt(*m_document, 0, 10000), QColor());
      QCOMPARE(colorAt(*m_document, 0, static_cast<int>(text.size())), QColor());
    }
  }

  // A sheet whose every line changed at once is formatted in one pass (the toolkit's own pass lays
  // the document out again after each block). That pass gives each block the formats the
  // highlighter's own pass gives it: overlapping and adjacent spans, comments, astral characters,
  // lines without spans and a line past the results.
  void aWholeSheetGetsTheFormatsOfTheHighlightersOwnPass() {
    QStringList texts;
    AnswerLines lines;
    for (int i = 0; i < 60; ++i) {
      switch (i % 5) {
        case 0:
          texts << QStringLiteral("x = %1 km").arg(i);
          lines.push_back(line(texts.back(), {span(0, 1, "identifier"), span(2, 3, "operator"),
                                              span(4, 4 + (i >= 10 ? 2 : 1), "number"),
                                              span(i >= 10 ? 7 : 6, i >= 10 ? 9 : 8, "unit")}));
          break;
        case 1:
          texts << QStringLiteral("// note %1").arg(i);
          lines.push_back(line(texts.back(), {}, true));
          break;
        case 2:
          texts << QString::fromUtf8("\xF0\x9D\x91\xA5 + 12");
          lines.push_back(
              line(texts.back(), {span(0, 1, "identifier"), span(2, 3, "operator"), span(4, 6, "number")}));
          break;
        case 3:
          texts << QStringLiteral("12");
          lines.push_back(line(texts.back(), {span(0, 1, "number"), span(1, 2, "number")}));
          break;
        default: texts << QStringLiteral("prose without spans"); lines.push_back(line(texts.back(), {}));
      }
    }
    texts << QStringLiteral("typed since");
    m_document->setPlainText(texts.join(u'\n'));
    m_controller->updateHighlights(lines);
    std::vector<QList<QTextLayout::FormatRange>> bulk;
    for (QTextBlock block = m_document->begin(); block.isValid(); block = block.next())
      bulk.push_back(shownFormats(block));
    m_controller->rehighlight();
    int number = 0;
    for (QTextBlock block = m_document->begin(); block.isValid(); block = block.next(), ++number)
      QVERIFY2(block.layout()->formats() == bulk[size_t(number)], qPrintable(QString::number(number)));
    QVERIFY(!bulk.front().isEmpty());
  }

  // The answers of a long sheet colour the lines in view at once and each other line when it is
  // shown: a line never shown holds no layout and no formats, however long the sheet stays open.
  void aLongSheetColoursALineWhenItIsShown() {
    const int count = 50000;
    m_document->setPlainText(QStringLiteral("12\n").repeated(count - 1) + QStringLiteral("12"));
    const AnswerLines lines(size_t(count), line("12", {span(0, 2, "number")}));
    m_controller->updateHighlights(lines);
    const QColor number = m_theme->currentTheme().syntaxNumber;
    QCOMPARE(colorAt(*m_document, 0, 0), number);
    QTRY_VERIFY_WITH_TIMEOUT(!m_controller->isRestyling(), kiv::test::patienceMs());
    QCoreApplication::processEvents();
    QVERIFY(m_document->findBlockByNumber(count - 1).layout()->formats().isEmpty());
    QVERIFY(m_document->findBlockByNumber(count / 2).layout()->formats().isEmpty());
    m_controller->setLinesInView(size_t(count - 30), size_t(count - 1));
    QCOMPARE(colorAt(*m_document, count - 30, 0), number);
    QCOMPARE(colorAt(*m_document, count - 1, 0), number);
    QCOMPARE(colorAt(*m_document, count - 31, 0), QColor());
  }

  // A long sheet's new answer colours the lines in view at once, the others when they are shown.
  // Whatever is typed meanwhile, every block shows the formats the highlighter's own pass gives the
  // text as it then stands, and a block typed into before it was shown has the new answer's colours
  // at once, not the old one's.
  void anAnswerColouredInPartsEndsAsColouredWhole_data() {
    QTest::addColumn<int>("typedAt");  // the block typed into after the first part; -1: none
    QTest::addColumn<QString>("typed");
    QTest::newRow("nothing typed") << -1 << QString();
    QTest::newRow("a key in a block not coloured yet") << 6000 << QStringLiteral("7");
    QTest::newRow("a key in a block coloured already") << 4 << QStringLiteral("7");
    QTest::newRow("a new line in a block not coloured yet") << 6000 << QStringLiteral("\n+");
  }
  void anAnswerColouredInPartsEndsAsColouredWhole() {
    m_controller->setLinesInView(0, 20);
    QFETCH(int, typedAt);
    QFETCH(QString, typed);
    const int count = 10000;
    QStringList texts;
    AnswerLines before;
    AnswerLines after;
    for (int i = 0; i < count; ++i) {
      switch (i % 4) {
        case 0: {
          texts << QStringLiteral("x%1 = %1 km").arg(i);
          const auto digits = static_cast<uint64_t>(QString::number(i).size());
          after.push_back(line(
              texts.back(),
              {span(0, 1 + digits, "identifier"), span(2 + digits, 3 + digits, "operator"),
               span(4 + digits, 4 + 2 * digits, "number"), span(5 + 2 * digits, 7 + 2 * digits, "unit")}));
          break;
        }
        case 1:
          texts << QStringLiteral("// note %1").arg(i);
          after.push_back(line(texts.back(), {}, true));
          break;
        case 2:
          texts << QString::fromUtf8("\xF0\x9D\x91\xA5 + 12");
          after.push_back(
              line(texts.back(), {span(0, 1, "identifier"), span(2, 3, "operator"), span(4, 6, "number")}));
          break;
        default:
          texts << QStringLiteral("sqrt(%1)").arg(i);
          after.push_back(line(texts.back(), {span(0, 4, "identifier"), span(5, 6, "number")}));
      }
      before.push_back(line(texts.back(), {span(0, 1, "number")}));
    }
    m_document->setPlainText(texts.join(u'\n'));
    m_controller->updateHighlights(before);
    QTRY_VERIFY_WITH_TIMEOUT(!m_controller->isRestyling(), kiv::test::patienceMs());
    m_controller->updateHighlights(after);
    QList<QTextLayout::FormatRange> typedFormats;
    if (typedAt >= 0) {
      QTextCursor cursor(m_document->findBlockByNumber(typedAt));
      cursor.movePosition(QTextCursor::EndOfBlock);
      cursor.insertText(typed);
      typedFormats = m_document->findBlockByNumber(typedAt).layout()->formats();
    }
    QTRY_VERIFY_WITH_TIMEOUT(!m_controller->isRestyling(), kiv::test::patienceMs());
    std::vector<QList<QTextLayout::FormatRange>> inParts;
    for (QTextBlock block = m_document->begin(); block.isValid(); block = block.next())
      inParts.push_back(shownFormats(block));
    m_controller->rehighlight();
    int number = 0;
    for (QTextBlock block = m_document->begin(); block.isValid(); block = block.next(), ++number)
      QVERIFY2(block.layout()->formats() == inParts[size_t(number)], qPrintable(QString::number(number)));
    if (typedAt >= 0) {
      QCOMPARE(typedFormats, inParts[size_t(typedAt)]);
      QVERIFY(!typedFormats.isEmpty());
    }
    // A line far past the first part has the new answer's colours.
    QCOMPARE(colorAt(*m_document, 5999, 0), m_theme->currentTheme().syntaxFunction);
  }

  // The lines the view shows are coloured in the first part, wherever they lie in the sheet.
  void theLinesInViewAreColouredFirst() {
    const int count = 50000;
    m_document->setPlainText(QStringLiteral("12\n").repeated(count - 1) + QStringLiteral("12"));
    m_controller->setLinesInView(40000, 40040);
    m_controller->updateHighlights(AnswerLines(size_t(count), line("12", {span(0, 2, "number")})));
    const QColor number = m_theme->currentTheme().syntaxNumber;
    QCOMPARE(colorAt(*m_document, 40000, 0), number);
    QCOMPARE(colorAt(*m_document, 40040, 0), number);
    QCOMPARE(colorAt(*m_document, 39999, 0), QColor());
    QCOMPARE(colorAt(*m_document, 40041, 0), QColor());
    m_controller->setLinesInView(39990, 39999);
    QCOMPARE(colorAt(*m_document, 39999, 0), number);
  }

  // A text written anew whole is coloured afterwards, part by part, as the toolkit's own pass would
  // have coloured it within the write; edits after it are followed again.
  void aTextWrittenAnewIsColouredInPartsAfterwards() {
    const int count = 10000;
    m_document->setPlainText(QStringLiteral("12\n").repeated(count - 1) + QStringLiteral("12"));
    m_controller->updateHighlights(AnswerLines(size_t(count), line("12", {span(0, 2, "number")})));
    QTRY_VERIFY_WITH_TIMEOUT(!m_controller->isRestyling(), kiv::test::patienceMs());
    // From the middle on the new text differs from what the answer saw, and it has more lines.
    const QString text =
        QStringLiteral("12\n").repeated(count / 2) + QStringLiteral("1 + 2\n").repeated(count);
    m_controller->replaceText([&] { m_document->setPlainText(text); });
    const QColor number = m_theme->currentTheme().syntaxNumber;
    QCOMPARE(colorAt(*m_document, 0, 0), number);
    QTRY_VERIFY_WITH_TIMEOUT(!m_controller->isRestyling(), kiv::test::patienceMs());
    std::vector<QList<QTextLayout::FormatRange>> inParts;
    for (QTextBlock block = m_document->begin(); block.isValid(); block = block.next())
      inParts.push_back(shownFormats(block));
    m_controller->rehighlight();
    int blockNumber = 0;
    for (QTextBlock block = m_document->begin(); block.isValid(); block = block.next(), ++blockNumber)
      QVERIFY2(block.layout()->formats() == inParts[size_t(blockNumber)],
               qPrintable(QString::number(blockNumber)));
    // The last line the answer saw unchanged, far past the first part.
    QCOMPARE(colorAt(*m_document, count / 2 - 1, 0), number);
    QCOMPARE(colorAt(*m_document, count / 2, 0), QColor());
    QTextCursor cursor(m_document->findBlockByNumber(1));
    cursor.insertText(QStringLiteral("3"));
    QCOMPARE(colorAt(*m_document, 1, 0), QColor());
    QCOMPARE(colorAt(*m_document, 1, 1), number);
  }

 private:
  // A block's formats once the view has shown its line, as the editor's view does before it draws.
  QList<QTextLayout::FormatRange> shownFormats(const QTextBlock& block) {
    m_controller->setLinesInView(size_t(block.blockNumber()), size_t(block.blockNumber()));
    return block.layout()->formats();
  }

  InMemoryPreferencesStore m_store;
  std::unique_ptr<ThemeController> m_theme;
  std::unique_ptr<QTextDocument> m_document;
  std::unique_ptr<SyntaxHighlightController> m_controller;
};

KIV_TEST_MAIN(SyntaxHighlightControllerTest)
#include "syntax_highlight_controller_test.moc"
