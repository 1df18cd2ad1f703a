/*
 * Checks how guide text is parsed into blocks, how inline marks become HTML and how a whole page
 * becomes widgets with live example cards. The widget tests pass in an evaluation that echoes its
 * input, so the expected results can be read off the sample text. Callbacks append to local lists,
 * which show what link, code or scope was handed on.
 */
#include <QLabel>

#include "kiv/app/features/help/guide_markdown.h"
#include "kiv/app/features/help/live_example_card.h"
#include "support/test_main.h"

using namespace kiv;

namespace {

// Ends the program when the block is missing or of another type. QVERIFY would not do here, as it
// leaves with a plain return and this function must return a reference. That reference points into
// the list, which has to outlive it.
template <class Block>
const Block& markdownBlockAt(const QList<MdBlock>& blocks, int index) {
  if (index >= blocks.size() || !std::holds_alternative<Block>(blocks.at(index)))
    qFatal("unexpected block %d", index);
  return std::get<Block>(blocks.at(index));
}

// An evaluation that answers every line with its own text, and "#" lines as comments.
ScopedEvaluation echoEvaluation(QStringList* scopes = nullptr) {
  return
      [scopes](const QString& text, const QString& scope) -> Expected<DocumentEvaluationResultDto, QString> {
        // The list is filled in the order of the calls, so tests can compare the keys of cards
        // built one after another.
        if (scopes) *scopes << scope;
        DocumentEvaluationResultDto answer;
        for (const QString& line : text.split(QLatin1Char('\n'))) {
          LineResultDto result;
          result.result = ("=" + line).toStdString();
          // A flagged line still carries a result: "# note" gets "=# note". This lets a test see
          // that the card drops the text because of the flag.
          result.is_comment = line.startsWith(QLatin1Char('#'));
          result.is_blank = line.trimmed().isEmpty();
          result.is_error = line.contains(QLatin1String("oops"));
          answer.lines.push_back(result);
        }
        return answer;
      };
}

}  // namespace

class GuideMarkdownTest : public QObject {
  Q_OBJECT

 private slots:
  void fencesKeepTheirBody() {
    // The second fence is never closed and takes the rest of the text as its body.
    const QList<MdBlock> blocks = parseMarkdown("```kiv\n  a = 1\n\na * 2\n```\nafter\n```\nopen\n  rest");
    QCOMPARE(blocks.size(), 3);
    QCOMPARE(markdownBlockAt<MdCode>(blocks, 0), (MdCode{"kiv", "  a = 1\n\na * 2"}));
    QCOMPARE(markdownBlockAt<MdParagraph>(blocks, 1).text, QString("after"));
    QCOMPARE(markdownBlockAt<MdCode>(blocks, 2), (MdCode{"", "open\n  rest"}));
    QVERIFY(isLiveExampleTag("kiv"));
    QVERIFY(isLiveExampleTag("kiv-live"));
    QVERIFY(!isLiveExampleTag("KIV"));
    QVERIFY(!isLiveExampleTag(""));
  }

  void headingsNeedOneToFourHashesAndASpace() {
    // A line that fails as a heading falls back to a paragraph: "#Nope" lacks the space and "#####
    // Five" has one hash too many. The blank line keeps the two from joining.
    const QList<MdBlock> blocks = parseMarkdown("# Title\n#Nope\n\n##### Five\n\n#### Four");
    QCOMPARE(markdownBlockAt<MdHeading>(blocks, 0), (MdHeading{1, "Title"}));
    QCOMPARE(markdownBlockAt<MdParagraph>(blocks, 1).text, QString("#Nope"));
    QCOMPARE(markdownBlockAt<MdParagraph>(blocks, 2).text, QString("##### Five"));
    QCOMPARE(markdownBlockAt<MdHeading>(blocks, 3), (MdHeading{4, "Four"}));
  }

  void tablesDropSeparatorsAndKeepRows() {
    QList<MdBlock> blocks = parseMarkdown("| A | B |\n|:--|--:|\n| 1 | 2 |\nafter");
    QCOMPARE(markdownBlockAt<MdTable>(blocks, 0), (MdTable{{"A", "B"}, {{"1", "2"}}}));
    QCOMPARE(markdownBlockAt<MdParagraph>(blocks, 1).text, QString("after"));
    blocks = parseMarkdown("| A | B |");
    QCOMPARE(markdownBlockAt<MdTable>(blocks, 0), (MdTable{{"A", "B"}, {}}));
    // Rows of nothing but dashes leave no block at all, while a lone "|" still makes a table with
    // one empty header cell.
    QVERIFY(parseMarkdown("|---|---|\n|--|").isEmpty());
    blocks = parseMarkdown("|");
    QCOMPARE(markdownBlockAt<MdTable>(blocks, 0), (MdTable{{""}, {}}));
  }

  void listsQuotesAndParagraphs() {
    // The numbers themselves are not kept, and "3." and "7)" both open an item. The indented "-
    // more" is joined to the item above as text, while "- bullet" at the margin starts a new list
    // because its kind differs.
    QList<MdBlock> blocks =
        parseMarkdown("3. one\n7) two\n  - more\n9. three\n- bullet\n\n> a\n>b\nplain\nline");
    QCOMPARE(markdownBlockAt<MdList>(blocks, 0), (MdList{true, {"one", "two - more", "three"}}));
    QCOMPARE(markdownBlockAt<MdList>(blocks, 1), (MdList{false, {"bullet"}}));
    QCOMPARE(markdownBlockAt<MdQuote>(blocks, 2).text, QString("a b"));
    QCOMPARE(markdownBlockAt<MdParagraph>(blocks, 3).text, QString("plain line"));
    // A line of spaces counts as blank and ends the list, so two lists come out.
    blocks = parseMarkdown("- a\n   \n- b");
    QCOMPARE(blocks.size(), 2);
  }

  void inlineMarkup() {
    QString html = guideInlineHtml("**bold `code` here** and *it* and [go](/docs/x)", {});
    QVERIFY(html.contains("font-weight:700"));
    QVERIFY(html.contains(">code</span>"));
    QVERIFY(html.contains("<i>it</i>"));
    QVERIFY(html.contains("<a href=\"/docs/x\""));
    // Asterisks with spaces around them or between letters stay plain characters.
    html = guideInlineHtml("2 * 3 * 4 and a*b*c", {});
    QVERIFY(!html.contains("<i>"));
    html = guideInlineHtml("*[not a link](x)*", {});
    QVERIFY(html.contains("<i>[not a link](x)</i>"));
  }

  void renderedPageMakesCardsAndFollowsLinks() {
    QStringList links;
    QStringList opened;
    GuideMarkdown view(
        "# Head\n\nSee [there](/docs/a).\n\n| A | B |\n|---|---|\n| 1 |\n\n```kiv\n# note\n1 + "
        "1\noops\n```\n\n```\nplain\n```",
        [&](const QString& link) { links << link; }, [&](const QString& code) { opened << code; },
        echoEvaluation());
    view.resize(600, 800);
    view.show();
    const QList<LiveExampleCard*> cards = view.findChildren<LiveExampleCard*>();
    QCOMPARE(cards.size(), 1);
    QCOMPARE(*cards.first()->lineResults(), (QStringList{"", "=1 + 1", ""}));
    QCOMPARE(view.findChildren<QLabel*>("guide_table_cell").size(), 2);  // a short row is padded
    QCOMPARE(view.findChildren<QWidget*>("guide_plain_code").size(), 1);
    // The signal is emitted directly, so the test need not find the link's position inside the
    // label.
    for (QLabel* label : view.findChildren<QLabel*>()) {
      if (label->text().contains("href")) emit label->linkActivated("/docs/a");
    }
    QCOMPARE(links, QStringList{"/docs/a"});
    cards.first()->openButton()->click();
    QCOMPARE(opened, QStringList{"# note\n1 + 1\noops"});
  }

  void cardsShareAScopeForEqualTexts() {
    QStringList scopes;
    LiveExampleCard first("roll", {}, echoEvaluation(&scopes));
    LiveExampleCard second("roll", {}, echoEvaluation(&scopes));
    LiveExampleCard other("roll 2", {}, echoEvaluation(&scopes));
    QCOMPARE(scopes.at(0), scopes.at(1));
    QVERIFY(scopes.at(0) != scopes.at(2));
    QVERIFY(scopes.at(0).startsWith("guide-example-"));
    // The prefix "guide-example-" is 14 characters long. The rest must be a decimal number, since
    // toULongLong gives 0 for text it cannot parse.
    QVERIFY(scopes.at(0).mid(14).toULongLong() > 0);
    LiveExampleCard failing(
        "x", {}, [](const QString&, const QString&) -> Expected<DocumentEvaluationResultDto, QString> {
          return unexpected(QStringLiteral("engine not ready"));
        });
    // A failed evaluation leaves no results at all, unlike an error line in a good answer, which
    // leaves an empty entry.
    QVERIFY(!failing.lineResults().has_value());
    QCOMPARE(failing.findChildren<QLabel*>("live_example_result").size(), 0);
  }
};

KIV_TEST_MAIN(GuideMarkdownTest)
#include "guide_markdown_test.moc"
