/*
 * Drives the guide dialog as a user would, through its pager, search field, links, live examples
 * and keyboard. openDialog() builds it from an inline guide and replaces the outside actions with
 * callbacks that record into the members, so the tests can check what was asked for without
 * opening a browser or a sheet. init() gives each test a new shown window and cleared records, and
 * cleanup() deletes that window. Closing is observed through a QPointer that turns null once the
 * dialog is destroyed.
 */
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <algorithm>

#include "kiv/app/features/help/guide_dialog.h"
#include "kiv/app/features/help/live_example_card.h"
#include "support/test_main.h"

using namespace kiv;

namespace {

// The page "loose" belongs to a section that is not listed, "two" carries the sole keyword and
// live example, and "three" links to a page that does not exist. The tests rely on these details
// as well as on the page order.
const char* const kDialogGuide =
    "{\n"
    "  \"sections\": [\"Start\", \"More\"],\n"
    "  \"pages\": [\n"
    "    {\"slug\": \"one\", \"title\": \"One: the first\", \"section\": \"Start\", \"summary\": \"s1\", "
    "\"markdown\": \"Go [two](/docs/two#x), [site](/pricing) or [web](https://example.com).\"},\n"
    "    {\"slug\": \"two\", \"title\": \":Two\", \"section\": \"Start\", \"summary\": \"s2\", \"keywords\": "
    "[\"zebra\"], \"markdown\": \"```kiv\\n1 + 1\\n```\"},\n"
    "    {\"slug\": \"three\", \"title\": \"Three\", \"section\": \"More\", \"summary\": \"s3\", "
    "\"markdown\": \"[missing](/docs/nowhere)\"\n"
    "},\n"
    "    {\"slug\": \"loose\", \"title\": \"Loose\", \"section\": \"Elsewhere\", \"summary\": \"s4\", "
    "\"markdown\": \"x\"}\n"
    "  ]\n"
    "}\n";

// Stands in for the engine: it answers each line with "=" and the line itself, so "1 + 1" gives
// "=1 + 1", and it ignores the second argument.
ScopedEvaluation dialogEvaluation() {
  return [](const QString& text, const QString&) -> Expected<DocumentEvaluationResultDto, QString> {
    DocumentEvaluationResultDto answer;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
      LineResultDto result;
      result.result = ("=" + line).toStdString();
      answer.lines.push_back(result);
    }
    return answer;
  };
}

}  // namespace

class GuideDialogTest : public QObject {
  Q_OBJECT

 private:
  QWidget* m_window = nullptr;
  QStringList m_opened;
  QList<QPair<QString, QString>> m_examples;
  int m_tours = 0;

  // The callbacks capture this test object, and the loader keeps the bare json pointer, so the
  // text passed in has to outlive the dialog; string literals do.
  QPointer<GuideDialog> openDialog(std::optional<QString> slug, const char* json = kDialogGuide) {
    GuideDialog::Options options;
    options.initialSlug = std::move(slug);
    options.load = [json] { return GuideContent::parse(QByteArray(json)); };
    options.openUrl = [this](const QString& address) {
      m_opened << address;
      return true;
    };
    options.onShowTour = [this] { ++m_tours; };
    options.onOpenExample = [this](const QString& title, const QString& text) {
      m_examples << qMakePair(title, text);
    };
    options.evaluate = dialogEvaluation();
    return GuideDialog::show(m_window, std::move(options));
  }

 private slots:
  void init() {
    m_window = new QWidget();
    m_window->resize(1200, 800);
    m_window->show();
    m_opened.clear();
    m_examples.clear();
    m_tours = 0;
  }
  void cleanup() { delete m_window; }

  void opensAtTheGivenOrFirstPage() {
    QPointer<GuideDialog> dialog = openDialog(QStringLiteral("three"));
    QCOMPARE(dialog->currentSlug().value_or(""), QString("three"));
    QCOMPARE(dialog->highlightedSlug(), QString("three"));
    dialog->close();
    // An unknown slug falls back to the first page, which has no previous button.
    dialog = openDialog(QStringLiteral("nope"));
    QCOMPARE(dialog->currentSlug().value_or(""), QString("one"));
    QVERIFY(dialog->previousButton() == nullptr);
    QVERIFY(dialog->nextButton() != nullptr);
    QCOMPARE(dialog->sidebarSlugs(), (QStringList{"one", "two", "three"}));
    QCOMPARE(dialog->sidebarWidth(), 270);
  }

  void pagerWalksTheOrder() {
    QPointer<GuideDialog> dialog = openDialog(QStringLiteral("two"));
    QVERIFY(dialog->previousButton() && dialog->nextButton());
    dialog->nextButton()->click();
    // The new page need not be there as soon as click() returns, so the check polls while events
    // run.
    QTRY_COMPARE(dialog->currentSlug().value_or(""), QString("three"));
    QVERIFY(dialog->nextButton() == nullptr);
    QVERIFY(dialog->previousButton() != nullptr);
    // A page outside the listed sections can still be opened by slug, but it has no neighbours in
    // the order and no sidebar row to highlight.
    dialog->open(QStringLiteral("loose"));
    QVERIFY(!dialog->previousButton() && !dialog->nextButton());
    QCOMPARE(dialog->highlightedSlug(), QString());
  }

  void searchFiltersTheSidebar() {
    QPointer<GuideDialog> dialog = openDialog(std::nullopt);
    // The word occurs just in the keywords of "two" and in lower case, so this covers both the
    // field searched and the case folding.
    dialog->searchField()->setText(QStringLiteral("ZEBRA"));
    QCOMPARE(dialog->sidebarSlugs(), QStringList{"two"});
    dialog->searchField()->setText(QStringLiteral("  qqq  "));
    QCOMPARE(dialog->sidebarSlugs(), QStringList());
    // The message quotes the query without its surrounding spaces.
    QCOMPARE(dialog->noMatchText(), QString("No page mentions \"qqq\"."));
    dialog->searchField()->setText(QStringLiteral("   "));
    QCOMPARE(dialog->sidebarSlugs(), (QStringList{"one", "two", "three"}));
  }

  void linksOpenPagesOrTheBrowser() {
    QPointer<GuideDialog> dialog = openDialog(std::nullopt);
    dialog->openLink(QStringLiteral("/docs/two#x"));
    QTRY_COMPARE(dialog->currentSlug().value_or(""), QString("two"));
    // A bare /docs names no slug and leads to the first page.
    dialog->openLink(QStringLiteral("/docs"));
    QCOMPARE(dialog->currentSlug().value_or(""), QString("one"));
    dialog->openLink(QStringLiteral("/docs/nowhere"));
    dialog->openLink(QStringLiteral("/pricing"));
    dialog->openLink(QStringLiteral("https://example.com"));
    // An unknown page and a site path get the website address put in front, while a full address
    // passes unchanged. Comparing the whole list also shows that the two links handled inside the
    // guide opened nothing.
    QCOMPARE(m_opened, (QStringList{QString::fromLatin1(GuideDialog::kWebsiteAddress) + "/docs/nowhere",
                                    QString::fromLatin1(GuideDialog::kWebsiteAddress) + "/pricing",
                                    "https://example.com"}));
    QVERIFY(dialog);  // outside links leave the guide open
  }

  void shortTitles() {
    QCOMPARE(GuideDialog::shortTitle("One: the first"), QString("One"));
    // A title is cut at its colon, but a colon in first place would leave nothing, so that title
    // stays whole.
    QCOMPARE(GuideDialog::shortTitle(":Two"), QString(":Two"));
    QCOMPARE(GuideDialog::shortTitle("Three"), QString("Three"));
  }

  void liveExampleOpensASheetAndCloses() {
    QPointer<GuideDialog> dialog = openDialog(QStringLiteral("one"));
    dialog->open(QStringLiteral("two"));
    QList<LiveExampleCard*> cards = dialog->findChildren<LiveExampleCard*>();
    QCOMPARE(cards.size(), 1);
    // The results are read without waiting, so the card has to be evaluated by the time open()
    // returns.
    QCOMPARE(*cards.first()->lineResults(), QStringList{"=1 + 1"});
    cards.first()->openButton()->click();
    // The sheet receives the page's full title and the bare example text, without the code fence.
    QCOMPARE(m_examples, (QList<QPair<QString, QString>>{{":Two", "1 + 1"}}));
    QTRY_VERIFY(!dialog);
  }

  void replayClosesAndShowsTheTour() {
    QPointer<GuideDialog> dialog = openDialog(std::nullopt);
    dialog->findChild<QPushButton*>("guide_replay_tour")->click();
    QCOMPARE(m_tours, 1);
    QTRY_VERIFY(!dialog);
  }

  void loadFailureShowsTheText() {
    // This is valid JSON with the wrong type at the top, so parsing fails; the dialog still opens
    // and shows the error in place of the pages.
    QPointer<GuideDialog> dialog = openDialog(std::nullopt, "[1]");
    QVERIFY(dialog->loadError().has_value());
    QLabel* text = dialog->findChild<QLabel*>("guide_load_error");
    QVERIFY(text->text().startsWith("The guide could not be loaded.\nRead it online at "));
  }

  void narrowWindowGetsTheNarrowSidebar() {
    // The window is made narrow before the dialog opens, since openDialog() shows it over
    // m_window.
    m_window->resize(640, 600);
    QPointer<GuideDialog> dialog = openDialog(std::nullopt);
    // 210, or the little more the replay button's text asks, so that it is not cut.
    auto* replay = dialog->findChild<QAbstractButton*>(QStringLiteral("guide_replay_tour"));
    QVERIFY(replay);
    // The 28 is added to the button's own width: a hint of 190 asks for 218, whereas a hint of 170
    // asks for 198 and the floor of 210 applies.
    QTRY_COMPARE(dialog->sidebarWidth(), std::max(210, replay->sizeHint().width() + 28));
  }

  void scrollBarsAreThinAndSidebarRowsOneLineHigh() {
    QPointer<GuideDialog> dialog = openDialog(std::nullopt);
    // Lets pending events run, so that sizes are read after layout.
    QTest::qWait(0);
    const QList<QScrollBar*> bars = dialog->findChildren<QScrollBar*>();
    QVERIFY(!bars.isEmpty());
    for (QScrollBar* bar : bars) {
      if (bar->orientation() == Qt::Vertical) QCOMPARE(bar->sizeHint().width(), 10);
    }
    QList<int> heights;
    for (QPushButton* item : dialog->findChildren<QPushButton*>(QStringLiteral("guide_item"))) {
      heights << item->height();
    }
    // Also guards the lines below, which dereference the smallest and largest element and would be
    // undefined on an empty list.
    QVERIFY(heights.size() >= 3);
    QCOMPARE(*std::min_element(heights.begin(), heights.end()),
             *std::max_element(heights.begin(), heights.end()));
    // Equal heights alone would allow rows that all wrap; staying below two text lines plus 10
    // pixels rules that out.
    QVERIFY(heights.first() < 2 * dialog->fontMetrics().height() + 10);
  }

  // A search's results are reached and opened from the keyboard: Down or Tab from the field, Up
  // and Down between the rows, Enter on a row or in the field (its first row).
  void searchResultsOpenFromTheKeyboard_data() {
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<int>("opened");  // the row whose page opens
    QTest::newRow("Enter in the field") << QList<int>{Qt::Key_Return} << 0;
    QTest::newRow("Down, Enter") << QList<int>{Qt::Key_Down, Qt::Key_Return} << 0;
    // Ends with the keypad's Enter, a different key code from the Return used in the other rows.
    QTest::newRow("Down, Down, Enter") << QList<int>{Qt::Key_Down, Qt::Key_Down, Qt::Key_Enter} << 1;
    QTest::newRow("Down, Down, Up, Space")
        << QList<int>{Qt::Key_Down, Qt::Key_Down, Qt::Key_Up, Qt::Key_Space} << 0;
    QTest::newRow("Tab, Enter") << QList<int>{Qt::Key_Tab, Qt::Key_Return} << 0;
    QTest::newRow("Tab, Tab, Enter") << QList<int>{Qt::Key_Tab, Qt::Key_Tab, Qt::Key_Return} << 1;
  }
  void searchResultsOpenFromTheKeyboard() {
    QFETCH(QList<int>, keys);
    QFETCH(int, opened);
    // Keyboard focus needs an active window; without one focusWidget() returns null and the key
    // loop stops at its check.
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window));
    // Starting on "three" matters: the rows expected to open are the first two, so the page has to
    // change for the test to pass.
    QPointer<GuideDialog> dialog = openDialog(QStringLiteral("three"));
    dialog->searchField()->setFocus();
    // The letter occurs in all three sidebar pages, which leaves enough rows to move between.
    dialog->searchField()->setText(QStringLiteral("o"));
    const QStringList found = dialog->sidebarSlugs();
    QVERIFY2(found.size() >= 2, qPrintable(found.join(',')));
    for (const int key : keys) {
      // The focus is looked up again for each key, because the key before may have moved it to
      // another row.
      QWidget* focused = QApplication::focusWidget();
      QVERIFY(focused);
      QTest::keyClick(focused, static_cast<Qt::Key>(key));
    }
    QTRY_COMPARE(dialog->currentSlug().value_or(""), found.at(opened));
    // The search stays as it was, and a row opened from the list keeps the focus.
    QCOMPARE(dialog->sidebarSlugs(), found);
    // The single-key case presses Enter in the field itself, so no row is expected to hold the
    // focus there.
    if (keys.size() > 1) {
      QWidget* focused = QApplication::focusWidget();
      QVERIFY(focused && focused->objectName() == QLatin1String("guide_item"));
      QCOMPARE(focused->property("slug").toString(), found.at(opened));
    }
  }

  void escapeCloses() {
    QPointer<GuideDialog> dialog = openDialog(std::nullopt);
    // The key goes to the search field, where the user is likely to be typing, and still has to
    // close the dialog.
    QTest::keyClick(dialog->searchField(), Qt::Key_Escape);
    QTRY_VERIFY(!dialog);
  }
};

// Widgets need a QApplication, so this suite does not use the guiless macro of the other tests.
KIV_TEST_MAIN(GuideDialogTest)
#include "guide_dialog_test.moc"
