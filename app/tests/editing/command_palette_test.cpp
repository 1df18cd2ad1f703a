/*
 * Tests the command palette at three depths. The first slots call the scoring and query functions
 * directly on hand-made commands and compare titles. The next ones show a real palette over a
 * plain window, send it keys and clicks, and record in a string list what ran. The last ones take
 * the command list from a scripted editor's screen and search or run it without opening a palette.
 * Running a command and deleting the palette both finish in the event loop, so those checks poll.
 */
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include "kiv/app/app/split_editor_view.h"
#include "kiv/app/features/command/command_palette.h"
#include "support/scripted_editor.h"
#include "support/test_main.h"

using namespace kiv;

namespace {

// Values are matched by position, so a change in the order of PaletteCommand's fields must be
// followed here. An empty run is fine for tests that compare titles and don't call it.
PaletteCommand command(const QString& title, const QString& group, const QStringList& keywords = {},
                       std::function<void()> run = {}) {
  return {title, group, QIcon(), {}, keywords, std::move(run)};
}

QStringList titlesOf(const QList<PaletteCommand>& commands) {
  QStringList titles;
  for (const PaletteCommand& c : commands) titles << c.title;
  return titles;
}

}  // namespace

// The command palette: scoring, the line query, its keys and the editor screen's command list.
class CommandPaletteTest : public QObject {
  Q_OBJECT

 private slots:
  void scoresTheExamples() {
    const PaletteCommand newSheet = command("New sheet", "Sheet", {"tab", "page", "create"});
    const PaletteCommand closeSheet = command("Close sheet", "Sheet");
    // A lower score is a better match: 0 where the title begins with the query, 1 where a later
    // title word matches, 2 where a keyword does, and nullopt for no match.
    QCOMPARE(newSheet.score("sheet"), 1);
    QCOMPARE(closeSheet.score("sheet"), 1);
    QCOMPARE(newSheet.score("new"), 0);
    QCOMPARE(closeSheet.score("new"), std::nullopt);
    QCOMPARE(newSheet.score("tab"), 2);
    // Both words have to match, and their scores are not added up: "sheet" alone gives 1, "tab"
    // alone gives 2, and the pair gives 2. "Close sheet" lacks "tab", so it drops out altogether.
    QCOMPARE(newSheet.score("sheet tab"), 2);
    QCOMPARE(closeSheet.score("sheet tab"), std::nullopt);
    QCOMPARE(newSheet.score("  "), 0);
    // Both titles score 1, and the tie comes out in the order the list was passed in.
    QCOMPARE(titlesOf(paletteResults({closeSheet, newSheet}, "sheet", {})),
             (QStringList{"Close sheet", "New sheet"}));
    QCOMPARE(titlesOf(paletteResults({closeSheet, newSheet}, "", {})),
             (QStringList{"Close sheet", "New sheet"}));
    // "Sheet music" is passed last but begins with the query, so its better score puts it ahead of
    // the two ties.
    QCOMPARE(titlesOf(paletteResults({closeSheet, newSheet, command("Sheet music", "X")}, "sheet", {})),
             (QStringList{"Sheet music", "Close sheet", "New sheet"}));
  }

  void readsLineQueries_data() {
    QTest::addColumn<QString>("query");
    QTest::addColumn<QStringList>("titles");
    QTest::newRow("blanks") << "  : 12  " << QStringList{"Go to line 12"};
    QTest::newRow("leading zeros") << ":007" << QStringList{"Go to line 7"};
    QTest::newRow("letters") << ":12a" << QStringList{};
    QTest::newRow("negative") << ":-3" << QStringList{};
    QTest::newRow("colon") << ":" << QStringList{};
    // Twenty digits exceed even a 64-bit integer, and the line callback takes an int. The query
    // must yield no row instead of a wrapped number.
    QTest::newRow("too large") << ":99999999999999999999" << QStringList{};
  }
  void readsLineQueries() {
    QFETCH(QString, query);
    QFETCH(QStringList, titles);
    // An ordinary command is passed along with each query, so an empty expectation also means that
    // a malformed line query doesn't bring up other rows.
    QCOMPARE(titlesOf(paletteResults({command("New sheet", "Sheet")}, query, {})), titles);
  }

  void theLineCommandGoesToItsLine() {
    int line = 0;
    const QList<PaletteCommand> results = paletteResults({}, ":42", [&line](int n) { line = n; });
    QCOMPARE(results.first().group, QStringLiteral("Navigate"));
    results.first().run();
    QCOMPARE(line, 42);
  }

  void keysMoveWrapAndRunAfterClosing() {
    QWidget window;
    window.resize(900, 700);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QStringList ran;
    QList<PaletteCommand> commands;
    // The lambda copies the title pointer, which stays valid because it points to a string
    // literal; the list is captured by reference and filled when a command runs.
    for (const char* title : {"Alpha", "Beta", "Gamma"})
      commands << command(title, "Group", {}, [&ran, title] { ran << title; });
    // The palette deletes itself after closing, so a QPointer is held: it turns null then, which
    // the last check waits for.
    QPointer<CommandPalette> palette = CommandPalette::show(&window, commands, {}, {});
    QLineEdit& field = palette->searchField();
    QCOMPARE(palette->selectedIndex(), 0);
    // With three rows, Up from row 0 wraps to row 2, and Down from there wraps back to row 0.
    QTest::keyClick(&field, Qt::Key_Up);
    QCOMPARE(palette->selectedIndex(), 2);
    QTest::keyClick(&field, Qt::Key_Down);
    QCOMPARE(palette->selectedIndex(), 0);
    // Down moves to row 1, then typing changes the query and must put the selection back on row 0.
    // All three titles contain an "a", so one more Down lands on "Beta".
    QTest::keyClick(&field, Qt::Key_Down);
    QTest::keyClicks(&field, "a");
    QCOMPARE(palette->selectedIndex(), 0);
    QTest::keyClick(&field, Qt::Key_Down);
    QTest::keyClick(&field, Qt::Key_Return);
    QVERIFY(!palette || !palette->isVisible());
    // Return closes the palette at once but the command is still pending, so a command that opens
    // a dialog doesn't do so under the palette. It runs when the event loop turns.
    QVERIFY(ran.isEmpty());
    QTRY_COMPARE(ran, QStringList{"Beta"});
    QTRY_VERIFY(!palette);
  }

  void clicksRunARowAndEscapeOrTheBarrierClose() {
    QWidget window;
    window.resize(900, 700);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QStringList ran;
    const QList<PaletteCommand> commands = {command("One", "G", {}, [&ran] { ran << "One"; }),
                                            command("Two", "G", {}, [&ran] { ran << "Two"; })};
    QPointer<CommandPalette> palette = CommandPalette::show(&window, commands, {}, {});
    const QPoint row = palette->rowRect(1).center();
    // The row's rectangle is in palette coordinates, while the click is delivered to the child
    // found there, so the point has to be mapped into that child.
    QWidget* rows = palette->childAt(row);
    QVERIFY(rows);
    QTest::mouseClick(rows, Qt::LeftButton, {}, rows->mapFrom(palette.data(), row));
    QTRY_COMPARE(ran, QStringList{"Two"});
    palette = CommandPalette::show(&window, commands, QStringLiteral("zzz"), {});
    QCOMPARE(palette->emptyHint(), QStringLiteral("No matching command"));
    // Return with no matching row has nothing to run; the closing comparison still expects "Two"
    // alone.
    QTest::keyClick(&palette->searchField(), Qt::Key_Return);
    QTest::keyClick(&palette->searchField(), Qt::Key_Escape);
    QTRY_VERIFY(!palette);
    palette = CommandPalette::show(&window, commands, {}, {});
    // This point near the window's corner lies outside the panel, so the click hits the barrier.
    QTest::mouseClick(palette, Qt::LeftButton, {}, QPoint(3, 3));
    QTRY_VERIFY(!palette);
    QCOMPARE(ran, QStringList{"Two"});
  }

  void aLongListScrollsToTheSelectedRow() {
    QWidget window;
    window.resize(900, 500);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QList<PaletteCommand> commands;
    for (int i = 0; i < 30; ++i) commands << command(QStringLiteral("Command %1").arg(i), "G");
    QPointer<CommandPalette> palette = CommandPalette::show(&window, commands, {}, {});
    QScrollBar* bar = palette->list().verticalScrollBar();
    QCOMPARE(bar->value(), 0);
    QTest::keyClick(&palette->searchField(), Qt::Key_Up);
    QCOMPARE(palette->selectedIndex(), 29);
    // The bottom edge of row 29 is at 30 row heights. Subtracting the viewport's height gives the
    // offset that sets that edge flush with the bottom of the view. The value is read without
    // waiting, so the scroll has to be immediate.
    QCOMPARE(bar->value(), 30 * CommandPalette::kRowHeight - palette->list().viewport()->height());
    QTest::keyClick(&palette->searchField(), Qt::Key_Down);
    QCOMPARE(bar->value(), 0);
    palette->close();
  }

  void theScreenListsItsCommandsInOrder() {
    ScriptedEditor editor;
    DocumentController& controller = editor.controller();
    // Closing from the end keeps index 0 valid. With a single sheet left there are no "Switch to"
    // rows, which is why "Find and replace" is expected at index 9.
    while (controller.pages().size() > 1)
      controller.closePage(static_cast<int>(controller.pages().size()) - 1);
    controller.renamePage(0, QStringLiteral("One"));
    QList<PaletteCommand> commands = editor.screen->buildCommands();
    QStringList titles = titlesOf(commands);
    QCOMPARE(titles.mid(0, 9),
             (QStringList{"New sheet", "Open file…", "Save", "Save as / export…", "Copy sheet text",
                          "Close sheet", "Reopen closed sheet", "Split view", "Clear sheet"}));
    QCOMPARE(titles.at(9), QStringLiteral("Find and replace"));
    QCOMPARE(commands.at(7).shortcut, QStringLiteral("Ctrl+\\"));
    QCOMPARE(commands.at(0).keywords, (QStringList{"tab", "page", "create"}));
    QVERIFY(titles.contains("Show exact fractions") || titles.contains("Show decimals instead of fractions"));
    QVERIFY(titles.contains("Keep window on top"));
    // The pattern has to cover the whole title, hence the trailing ".*". The index is that of the
    // first theme, and "Zoom in" is expected five rows further on.
    const qsizetype themes = titles.indexOf(QRegularExpression("^Theme: .*"));
    QVERIFY(themes > 0);
    QCOMPARE(titles.indexOf("Zoom in"), themes + 5);
    QCOMPARE(titles.indexOf("Settings") + 1, titles.indexOf("Guide"));
    QCOMPARE(titles.indexOf("Guide") + 1, titles.indexOf("Check for updates"));
    QCOMPARE(titles.indexOf("About Kiv") + 1, titles.indexOf("Browse sample sheets…"));
    // The guide's pages close the list, by their short titles, after the sample sheets.
    const qsizetype shortcutsPage = titles.indexOf("Keyboard shortcuts");
    QCOMPARE(commands.at(shortcutsPage).group, QStringLiteral("Guide"));
    QVERIFY(titles.contains("Welcome to Kiv"));
    // Walks back from the end over the unbroken run of "Guide" rows, so firstPage ends on the
    // first of them; the row before it must be a sample.
    qsizetype firstPage = titles.size();
    while (firstPage > 0 && commands.at(firstPage - 1).group == QLatin1String("Guide")) --firstPage;
    QVERIFY(firstPage < titles.size() && firstPage <= shortcutsPage);
    QVERIFY(titles.at(firstPage - 1).startsWith(QLatin1String("Sample: ")));
    // Other open sheets, not the active one, in tab order.
    controller.newPage(QStringLiteral("Two"));
    // Two sheets now share a title. With page 1 active, the rows come from page 0 and page 2, so
    // the active sheet is left out by its position and not by its name.
    controller.newPage(QStringLiteral("Two"));
    controller.switchPage(1);
    titles = titlesOf(editor.screen->buildCommands());
    QCOMPARE(titles.mid(9, 2), (QStringList{"Switch to \"One\"", "Switch to \"Two\""}));
    QCOMPARE(titles.at(11), QStringLiteral("Find and replace"));
  }

  void aboutReachesTheAboutBoxBeforeAGuidePage() {
    ScriptedEditor editor;
    const QList<PaletteCommand> commands = editor.screen->buildCommands();
    QVERIFY(titlesOf(commands).contains("About this guide"));
    // Both "About Kiv" and "About this guide" begin with the query, so the about box has to win
    // the tie through its earlier place in the list.
    const QList<PaletteCommand> found = paletteResults(commands, "About", {});
    QVERIFY(!found.isEmpty());
    QCOMPARE(found.first().title, QStringLiteral("About Kiv"));
  }

  void choosingAnOpenSheetSwitchesToIt() {
    ScriptedEditor editor;
    DocumentController& controller = editor.controller();
    controller.newPage(QStringLiteral("Target"));
    // The new sheet must not be the active one, or it would get no "Switch to" row.
    controller.switchPage(0);
    for (const PaletteCommand& c : editor.screen->buildCommands()) {
      if (c.title == QLatin1String("Switch to \"Target\"")) c.run();
    }
    QCOMPARE(controller.activePage().title, QStringLiteral("Target"));
  }

  void recentFilesAreFoundByTheirFolder() {
    ScriptedEditor editor;
    UiPrefs::instance().setRecentFiles({QStringLiteral("/home/ann/budgets/march.kiv")});
    const QList<PaletteCommand> commands = editor.screen->buildCommands();
    // The title shows just the file name, so "budgets" can match only through the path's folder.
    const QList<PaletteCommand> found = paletteResults(commands, "budgets", {});
    QCOMPARE(titlesOf(found), QStringList{"Open recent: march.kiv"});
    // The preferences are a shared instance, so the list is emptied again for whatever runs later
    // in this process.
    UiPrefs::instance().setRecentFiles({});
  }
};

KIV_TEST_MAIN(CommandPaletteTest)
#include "command_palette_test.moc"
