/*
 * Tests the guide's content model without any window: parsing the JSON, ordering pages by section,
 * resolving links to slugs and searching. Small inline guides cover the rules one at a time, going
 * through parsedGuide() where the parse must succeed and calling parse() directly where it must
 * fail. The last two slots load the real guide and check it against the rest of the program, so an
 * edit to a page, a slug or the shortcut table can fail here.
 */
#include <QKeySequence>
#include <QRegularExpression>

#include "kiv/app/core/services/shortcut_service.h"
#include "kiv/app/features/help/guide_content.h"
#include "kiv/app/features/help/guide_markdown.h"
#include "support/test_main.h"

using namespace kiv;

namespace {

GuideContent parsedGuide(const char* json) {
  Expected<GuideContent, QString> content = GuideContent::parse(QByteArray(json));
  // The helper returns a value, so it cannot use QVERIFY, which returns nothing. A broken fixture
  // therefore ends the whole run with the parser's message.
  if (!content) qFatal("parse failed: %s", qPrintable(content.error()));
  return content.value();
}

QStringList slugsOf(const QList<GuidePage>& pages) {
  QStringList slugs;
  for (const GuidePage& page : pages) slugs << page.slug;
  return slugs;
}

}  // namespace

class GuideContentTest : public QObject {
  Q_OBJECT

 private slots:
  void sectionsComeFromThePagesWhenAbsent() {
    const GuideContent guide = parsedGuide(
        R"({"pages":[{"slug":"a","section":"S"},{"slug":"b","section":"T"},{"slug":"c","section":"S"}]})");
    // Without a "sections" key the names are collected in order of first appearance. Pages are
    // then grouped by section, so c moves ahead of b: S holds a and c, T holds b.
    QCOMPARE(guide.sections, (QStringList{"S", "T"}));
    QCOMPARE(slugsOf(guide.ordered()), (QStringList{"a", "c", "b"}));
  }

  void orderFollowsTheListedSections() {
    const GuideContent guide = parsedGuide(
        R"({"sections":["T","Empty",3],"pages":[{"slug":"a","section":"S"},{"slug":"b","section":"T"}]})");
    // The listed names win over those in the pages. A section without pages is kept, the number 3
    // becomes the text "3", and page a drops out of the order because S is not listed.
    QCOMPARE(guide.sections, (QStringList{"T", "Empty", "3"}));
    QCOMPARE(slugsOf(guide.ordered()), QStringList{"b"});
    QVERIFY(guide.bySlug("a").has_value());  // unlisted section, still found by slug
    QVERIFY(!guide.bySlug("A").has_value());
  }

  void missingKeysGiveEmptyTexts() {
    // A null title is treated like a missing one, and keyword entries that are not text are
    // converted instead of refused.
    const GuideContent guide = parsedGuide(R"({"pages":[{"title":null,"keywords":[1,true,"x"]}]})");
    const GuidePage page = guide.pages.first();
    QCOMPARE(page.slug, QString());
    QCOMPARE(page.title, QString());
    QCOMPARE(page.keywords, (QStringList{"1", "true", "x"}));
    QVERIFY(guide.bySlug(QString()).has_value());
  }

  // Null or absent values are forgiven, but a present value of the wrong type fails the whole
  // load, even when it sits in a single page.
  void typeMismatchesFailTheLoad_data() {
    QTest::addColumn<QByteArray>("json");
    QTest::newRow("array at top") << QByteArray("[]");
    QTest::newRow("not json") << QByteArray("{pages");
    QTest::newRow("title a number") << QByteArray(R"({"pages":[{"title":3}]})");
    QTest::newRow("pages an object") << QByteArray(R"({"pages":{}})");
    QTest::newRow("sections a string") << QByteArray(R"({"sections":"S"})");
    QTest::newRow("page a string") << QByteArray(R"({"pages":["x"]})");
    QTest::newRow("keywords a string") << QByteArray(R"({"pages":[{"keywords":"x"}]})");
  }
  void typeMismatchesFailTheLoad() {
    QFETCH(QByteArray, json);
    QVERIFY(!GuideContent::parse(json).hasValue());
  }

  void linksNameSlugs_data() {
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("slug");
    QTest::newRow("plain") << "/docs/unit-conversions"
                           << "unit-conversions";
    QTest::newRow("slash") << "/docs/unit-conversions/"
                           << "unit-conversions";
    QTest::newRow("fragment") << "/docs/plots-2d#zoom"
                              << "plots-2d";
    // Slugs are lower case, and a link is not folded to match; it names no page at all.
    QTest::newRow("upper case") << "/docs/Plots"
                                << "";
    QTest::newRow("bare") << "/docs/"
                          << "";
    QTest::newRow("bare without slash") << "/docs"
                                        << "";
    QTest::newRow("no leading slash") << "docs/plots-2d"
                                      << "";
    QTest::newRow("outside") << "https://example.com/docs/x"
                             << "";
  }
  void linksNameSlugs() {
    QFETCH(QString, link);
    QFETCH(QString, slug);
    // A refused link and an empty slug look alike after value_or, so the empty rows cover both.
    QCOMPARE(GuideContent::slugFromLink(link).value_or(QString()), slug);
  }

  void searchLooksAtEveryTextField() {
    GuidePage page{
        "s", "Unit conversions", "Units", "Convert lengths", {"temperature"}, "Use `in` to **convert**"};
    // A blank query matches, so an empty search box hides nothing.
    QVERIFY(page.matches("   "));
    QVERIFY(page.matches("TEMPERATURE"));
    // The query is trimmed at its ends and compared without regard to case. Spaces inside it count
    // as typed, which is why the double space below finds nothing, and the page text is searched
    // as raw markdown, asterisks included.
    QVERIFY(page.matches(" unit conv "));
    QVERIFY(page.matches("**convert**"));
    QVERIFY(!page.matches("unit  conversions"));
    QVERIFY(!page.matches("currency"));
  }

  // The shipped guide: 23 pages with the slugs the tour opens, links that resolve, and examples
  // tagged for live evaluation.
  void theShippedGuideLoads() {
    const Expected<GuideContent, QString> loaded = GuideContent::load();
    // The message is picked by a condition because error() may be asked for only when the load
    // failed.
    QVERIFY2(loaded.hasValue(), loaded.hasValue() ? "" : qPrintable(loaded.error()));
    const GuideContent& guide = loaded.value();
    QCOMPARE(guide.pages.size(), 23);
    // ordered() leaves out pages whose section is not listed, so an equal count shows that no page
    // has dropped out of the reading order.
    QCOMPARE(guide.ordered().size(), 23);
    for (const char* slug : {"numbers-operators-variables", "unit-conversions", "keyboard-shortcuts",
                             "functions-and-function-studio", "plots-2d", "tabs-and-split-view"}) {
      QVERIFY2(guide.bySlug(QString::fromLatin1(slug)).has_value(), slug);
    }
    // Captures the target of a markdown link that starts with /docs/, up to the closing
    // parenthesis; links to other places are not checked.
    static const QRegularExpression link(QStringLiteral("\\]\\((/docs/[^)]*)\\)"));
    int examples = 0;
    for (const GuidePage& page : guide.pages) {
      QVERIFY(!page.title.isEmpty() && !page.summary.isEmpty());
      for (QRegularExpressionMatchIterator it = link.globalMatch(page.markdown); it.hasNext();) {
        const QString target = it.next().captured(1);
        const std::optional<QString> slug = GuideContent::slugFromLink(target);
        QVERIFY2(slug && guide.bySlug(*slug), qPrintable(page.slug + ": " + target));
      }
      for (const MdBlock& block : parseMarkdown(page.markdown)) {
        if (const auto* code = std::get_if<MdCode>(&block); code && isLiveExampleTag(code->language))
          ++examples;
      }
    }
    // A lower bound, so examples can be added without touching the test.
    QVERIFY(examples >= 20);
  }

  // Every window-wide shortcut of the fixed table (the Ctrl forms) is listed on the keys page.
  void theShortcutPageListsTheShortcutTable() {
    const GuideContent guide = GuideContent::load().value();
    const QString markdown = guide.bySlug("keyboard-shortcuts")->markdown;
    for (const auto& [activator, intent] : ShortcutService::globalShortcuts()) {
      if (activator.meta || activator.keypad) continue;
      // QKeySequence takes the key code and modifier bits joined in one integer. Control, Shift
      // and T joined this way print as "Ctrl+Shift+T" in the portable form, which does not vary
      // with platform or language.
      int combination = activator.key;
      if (activator.control) combination |= Qt::ControlModifier;
      if (activator.shift) combination |= Qt::ShiftModifier;
      const QString text = QKeySequence(combination).toString(QKeySequence::PortableText);
      // The backticks on both sides demand the whole key text: a page listing `F10` does not
      // satisfy a search for `F1`.
      QVERIFY2(markdown.contains(QLatin1Char('`') + text + QLatin1Char('`')), qPrintable(text));
    }
    // Ctrl+Shift+T in the editor reopens the last closed sheet; F10 is the theme key.
    const QStringList rows = markdown.split(QLatin1Char('\n'));
    // Finds a table row by the start of its first cell. With no such row it returns an empty text,
    // and the contains() checks below then fail.
    const auto rowOf = [&rows](const QString& keys) {
      for (const QString& row : rows)
        if (row.startsWith(QStringLiteral("| `") + keys + QLatin1Char('`'))) return row;
      return QString();
    };
    QVERIFY2(rowOf(QStringLiteral("Ctrl+Shift+T")).contains(QStringLiteral("reopen the last closed sheet")),
             qPrintable(rowOf(QStringLiteral("Ctrl+Shift+T"))));
    QVERIFY(rowOf(QStringLiteral("F10")).contains(QStringLiteral("next theme")));
  }
};

KIV_TEST_GUILESS_MAIN(GuideContentTest)
#include "guide_content_test.moc"
