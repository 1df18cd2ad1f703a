/*
 * Drives the tab strip through clicks, drags, wheel turns, keys and its context menu, and checks
 * the outcome in the document controller as well as in the strip. Most tests call makeTabs for a
 * new window with known titles, act on a tab, and call settle so that pending events are handled
 * before the comparison. The collapsed preference and the long-press delay live outside the
 * window, so init sets both before each test. Waits that depend on animations poll with a time
 * limit instead of assuming a duration.
 */
#include <QAbstractAnimation>
#include <QLabel>
#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>
#include <QVariantAnimation>

#include "kiv/app/app/split_editor_view.h"
#include "kiv/app/features/editor/tabs/tab_strip.h"
#include "support/scripted_editor.h"
#include "support/test_main.h"
#include "support/test_patience.h"

using namespace kiv;

// The tab strip and its context menu, driven with real mouse and key events.
class TabStripTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    // Has to come before the editor is built, because a new window takes its collapsed state from
    // this preference.
    UiPrefs::instance().setTabStripCollapsed(false);
    ScratchpadTabStrip::setLongPressDelay(20);
    m_editor = std::make_unique<ScriptedEditor>();
    start();
  }
  void cleanup() {
    m_editor.reset();
    // The delay is static and outlives the editor, so the value a test used is replaced here
    // instead of carrying over.
    ScratchpadTabStrip::setLongPressDelay(-1);
  }

  void showsOneTabPerSheetWithCloseButtonsFromTwoTabs() {
    keepOnly(1);
    QCOMPARE(strip().items().size(), 1);
    // A single sheet offers no close button; the buttons appear once there are two.
    QVERIFY(!strip().itemAt(0)->closeButton().isVisible());
    controller().newPage(QStringLiteral("Second"));
    settle();
    QCOMPARE(strip().items().size(), 2);
    QVERIFY(strip().itemAt(1)->closeButton().isVisible());
    QTest::mouseClick(&strip().itemAt(1)->closeButton(), Qt::LeftButton);
    settle();
    QCOMPARE(controller().pages().size(), 1);
  }

  void aClickSelectsAndASecondWithin300MsRenames() {
    makeTabs({"One", "Two"});
    controller().switchPage(0);
    settle();
    qint64 now = 1000;
    // The strip reads the time from the local variable, so adding to it stands for waiting and the
    // limit can be tested to the millisecond.
    strip().setClock([&now] { return now; });
    clickTab(1);
    QCOMPARE(controller().activeIndex(), 1);
    // The clicks come at 1000 and 1300, exactly 300 ms apart, which still counts as a rename.
    now += 300;
    clickTab(1);
    QCOMPARE(strip().renamingIndex(), std::optional<int>(1));
    TabRenameField* field = strip().itemAt(1)->renameField();
    QVERIFY(field);
    QCOMPARE(field->selectedText(), QStringLiteral("Two"));
    // The title is selected, so typing replaces it, and the spaces around the new name are dropped
    // on commit.
    QTest::keyClicks(field, "  Renamed ");
    QTest::keyClick(field, Qt::Key_Return);
    settle();
    QCOMPARE(controller().pages().at(1).title, QStringLiteral("Renamed"));
    QCOMPARE(strip().renamingIndex(), std::nullopt);
    // 301 ms apart only selects.
    clickTab(0);
    // The first click on this tab was at 1300 and the second comes at 1601, one millisecond too
    // late to rename.
    now += 301;
    clickTab(0);
    QCOMPARE(strip().renamingIndex(), std::nullopt);
  }

  void aBlankNameKeepsTheTitleAndEscapeCancels() {
    makeTabs({"One", "Two"});
    strip().startRename(0, QStringLiteral("One"));
    settle();
    TabRenameField* field = strip().itemAt(0)->renameField();
    QTest::keyClicks(field, "   ");
    QTest::keyClick(field, Qt::Key_Return);
    settle();
    QCOMPARE(controller().pages().at(0).title, QStringLiteral("One"));
    strip().startRename(0, QStringLiteral("One"));
    settle();
    QTest::keyClicks(strip().itemAt(0)->renameField(), "Zed");
    QTest::keyClick(strip().itemAt(0)->renameField(), Qt::Key_Escape);
    settle();
    QCOMPARE(controller().pages().at(0).title, QStringLiteral("One"));
  }

  void theWindowKeysDoNothingWhileRenaming() {
    makeTabs({"One", "Two"});
    controller().switchPage(1);
    strip().startRename(1, QStringLiteral("Two"));
    settle();
    TabRenameField* field = strip().itemAt(1)->renameField();
    // The focused rename field receives these keys, and neither the number of sheets nor the
    // active one may change.
    QTest::keyClick(field, Qt::Key_W, Qt::ControlModifier);
    QTest::keyClick(field, Qt::Key_Left, Qt::AltModifier);
    QTest::keyClick(field, Qt::Key_T, Qt::ControlModifier);
    QCOMPARE(controller().pages().size(), 2);
    QCOMPARE(controller().activeIndex(), 1);
    // The field's own undo.
    QTest::keyClicks(field, "x");
    QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(field->text(), QStringLiteral("Two"));
  }

  void clickingAnotherTabCommitsTheRenameFirst() {
    makeTabs({"One", "Two"});
    strip().startRename(0, QStringLiteral("One"));
    settle();
    TabRenameField* field = strip().itemAt(0)->renameField();
    field->setText(QStringLiteral("First"));
    // The field still holds an uncommitted name. The click has to store it on tab 0 and also
    // select tab 1, so both results are checked.
    clickTab(1);
    settle();
    QCOMPARE(controller().pages().at(0).title, QStringLiteral("First"));
    QCOMPARE(controller().activeIndex(), 1);
  }

  void draggingATabAfterALongPressReordersIt() {
    makeTabs({"A", "B", "C"});
    ScratchpadTabItem* first = strip().itemAt(0);
    const QPoint grab = first->rect().center();
    QTest::mousePress(first, Qt::LeftButton, {}, grab);
    // The wait is three times the 20 ms delay set in init, so the long press has begun before the
    // mouse moves.
    QTest::qWait(60);
    // Past the middle of the last tab, in the dragged tab's coordinates.
    const QPoint target(strip().itemAt(2)->geometry().right() - 2 - first->x(), grab.y());
    QTest::mouseMove(first, target);
    QTest::mouseRelease(first, Qt::LeftButton, {}, target);
    settle();
    QCOMPARE(titles(), (QStringList{"B", "C", "A"}));
  }

  void aQuickClickDoesNotDrag() {
    makeTabs({"A", "B", "C"});
    // At ten seconds the release comes long before a long press could start, so moving over to the
    // third tab reorders nothing.
    ScratchpadTabStrip::setLongPressDelay(10000);
    ScratchpadTabItem* first = strip().itemAt(0);
    QTest::mousePress(first, Qt::LeftButton, {}, first->rect().center());
    QTest::mouseRelease(first, Qt::LeftButton, {}, QPoint(strip().itemAt(2)->geometry().center().x(), 5));
    settle();
    QCOMPARE(titles(), (QStringList{"A", "B", "C"}));
    QCOMPARE(controller().activeIndex(), 0);
  }

  void collapsingIsKeptAcrossRestarts() {
    makeTabs({"A", "B", "C"});
    controller().switchPage(1);
    QTest::mouseClick(&strip().collapseButton(), Qt::LeftButton);
    settle();
    QVERIFY(strip().isCollapsed());
    QCOMPARE(strip().height(), ScratchpadTabStrip::kCollapsedHeight);
    // The position counts from one: index 1 of three sheets reads (2/3).
    QCOMPARE(strip().findChild<QLabel*>("collapsed_position")->text(), QStringLiteral("(2/3)"));
    QCOMPARE(strip().findChild<QLabel*>("collapsed_title")->text(), QStringLiteral("B"));
    // A new window over the same preferences starts collapsed.
    m_editor = std::make_unique<ScriptedEditor>();
    start();
    QVERIFY(strip().isCollapsed());
    QTest::mouseClick(&strip().expander(), Qt::LeftButton);
    settle();
    QVERIFY(!strip().isCollapsed());
    QCOMPARE(strip().height(), ScratchpadTabStrip::kExpandedHeight);
  }

  void theSplitButtonNamesWhatItDoes() {
    makeTabs({"A", "B"});
    // The tooltip names what the next click will do, so it changes as soon as the view is split.
    QCOMPARE(strip().splitButton().toolTip(), QStringLiteral("Split to Right Pane"));
    QTest::mouseClick(&strip().splitButton(), Qt::LeftButton);
    settle();
    QCOMPARE(strip().splitButton().toolTip(), QStringLiteral("Close Split View"));
    QTest::mouseClick(&strip().newTabButton(), Qt::LeftButton);
    settle();
    QCOMPARE(controller().pages().size(), 3);
  }

  void theMenuShowsItsConditionalEntries() {
    keepOnly(1);
    // A sole tab has no entries for closing. The restore entry depends on whether a sheet was
    // closed earlier, so it is asked for rather than assumed.
    QCOMPARE(menuValues(0), QStringList({"split", "pin", "save", "export", "rename"}) + restoreEntry());
    makeTabs({"A", "B", "C"});
    const QStringList common = {"split", "pin", "save", "export", "rename", "-", "close", "close_others"};
    // The first tab has nothing to its left, the last nothing to its right, and only the middle
    // one offers both directions.
    QCOMPARE(menuValues(0), common + QStringList({"close_right", "close_all"}) + restoreEntry());
    QCOMPARE(menuValues(1),
             common + QStringList({"close_right", "close_left", "close_all"}) + restoreEntry());
    QCOMPARE(menuValues(2), common + QStringList({"close_left", "close_all"}) + restoreEntry());
    // Closing C leaves two tabs and a sheet to bring back, so "restore" is written out below.
    // mid(5) skips the five entries that come before the first separator.
    controller().closePage(2);
    settle();
    QCOMPARE(menuValues(0).mid(5),
             (QStringList{"-", "close", "close_others", "close_right", "close_all", "-", "restore"}));
  }

  void theMenuPinsAndClosesOthers() {
    makeTabs({"A", "B", "C", "D"});
    choose(1, QStringLiteral("Pin Tab"));
    QVERIFY(controller().pages().at(1).isPinned);
    QCOMPARE(menuLabels(1).at(1), QStringLiteral("Unpin Tab"));
    closeMenu();
    choose(2, QStringLiteral("Pin Tab"));
    // B and C are pinned by now, so closing the others from A removes only D.
    choose(0, QStringLiteral("Close Other Tabs"));
    QCOMPARE(titles(), (QStringList{"A", "B", "C"}));
    choose(1, QStringLiteral("Unpin Tab"));
    QVERIFY(!controller().pages().at(1).isPinned);
  }

  void theMenuRenamesAndSplits() {
    makeTabs({"A", "B"});
    choose(1, QStringLiteral("Rename Tab"));
    QCOMPARE(strip().renamingIndex(), std::optional<int>(1));
    QCOMPARE(strip().itemAt(1)->renameField()->selectedText(), QStringLiteral("B"));
    // The rename is ended before the menu is used again, so that the split starts from a strip
    // with no open field.
    strip().cancelRename();
    settle();
    choose(1, QStringLiteral("Split to Right Pane"));
    QCOMPARE(controller().detachedIndex(), std::optional<int>(1));
    QCOMPARE(menuLabels(1).first(), QStringLiteral("Close Split View"));
    closeMenu();
    choose(1, QStringLiteral("Close Split View"));
    QCOMPARE(controller().detachedIndex(), std::nullopt);
  }

  void dismissingTheMenuChangesNothing() {
    makeTabs({"A", "B"});
    openMenu(0);
    QTest::keyClick(strip().openMenu(), Qt::Key_Escape);
    settle();
    QCOMPARE(titles(), (QStringList{"A", "B"}));
  }

  // Switching tabs fades the new tab's background in and the old one's out over 120 ms.
  void theActiveLookFadesBetweenTabs() {
    makeTabs({"One", "Two"});
    controller().switchPage(0);
    settle();
    // The colours are read once every fade has ended, however slowly a busy machine runs them.
    const auto fadesRest = [this] {
      for (const QVariantAnimation* fade : strip().findChildren<QVariantAnimation*>()) {
        if (fade->state() == QAbstractAnimation::Running) return false;
      }
      return true;
    };
    QTRY_VERIFY_WITH_TIMEOUT(fadesRest(), kiv::test::patienceMs());
    // Renders the tab afresh at each call, so the pixel shows the background at that moment of the
    // fade.
    const auto corner = [this](int index) {
      ScratchpadTabItem* item = strip().itemAt(index);
      return item->grab().toImage().pixelColor(item->width() - 40, 3);
    };
    const QColor activeFill = corner(0);
    const QColor idleFill = corner(1);
    QVERIFY(activeFill != idleFill);
    controller().switchPage(1);
    // Held at their start, the fades show the old colours however slowly a busy machine runs them.
    QList<QVariantAnimation*> held;
    for (QVariantAnimation* fade : strip().findChildren<QVariantAnimation*>()) {
      if (fade->state() != QAbstractAnimation::Running) continue;
      // Paused before being set back to 0, so no time passes between the two colour checks. Fades
      // that are not running are left alone.
      fade->pause();
      fade->setCurrentTime(0);
      held.push_back(fade);
    }
    QCOMPARE(corner(1), idleFill);
    QCOMPARE(corner(0), activeFill);
    // Resumed from the start, the fades run their full course, and the two tabs end with their
    // colours exchanged.
    for (QVariantAnimation* fade : held) fade->resume();
    QTRY_COMPARE_WITH_TIMEOUT(corner(1), activeFill, kiv::test::patienceMs());
    QTRY_COMPARE_WITH_TIMEOUT(corner(0), idleFill, kiv::test::patienceMs());
  }

  void theWheelScrollsTheTabsSideways() {
    makeTabs({"Alpha sheet", "Beta sheet", "Gamma sheet", "Delta sheet", "Epsilon sheet", "Zeta sheet",
              "Eta sheet", "Theta sheet", "Iota sheet"});
    controller().switchPage(0);
    settle();
    QScrollBar* bar = strip().tabList().horizontalScrollBar();
    QTRY_COMPARE(bar->value(), 0);
    QVERIFY(bar->maximum() > 0);
    QWidget* viewport = strip().tabList().viewport();
    QWheelEvent down(QPointF(10, 10), viewport->mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, -120),
                     Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(viewport, &down);
    // One wheel step of 120 moves the tabs 120 pixels, or to the end if less is left to scroll.
    QCOMPARE(bar->value(), std::min(120, bar->maximum()));
    // Thirty more steps ask for 3600 pixels, which must stop at the maximum. The event is on the
    // stack and can be sent again because sendEvent does not take ownership.
    for (int i = 0; i < 30; ++i) QApplication::sendEvent(viewport, &down);
    QCOMPARE(bar->value(), bar->maximum());
    // A tab chosen with the keyboard scrolls into view: its left edge at the strip's left end.
    controller().switchPage(1);
    QTRY_COMPARE(bar->value(), strip().itemAt(1)->x());
    QWheelEvent up(QPointF(10, 10), viewport->mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, 120),
                   Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    // Two steps back cover up to 240 pixels, more than the second tab's offset, so the bar must
    // stop at 0 and not go below.
    QApplication::sendEvent(viewport, &up);
    QApplication::sendEvent(viewport, &up);
    QCOMPARE(bar->value(), 0);
    controller().switchPage(8);
    QTRY_COMPARE(bar->value(), bar->maximum());
    // A tab already in view does not scroll.
    controller().switchPage(7);
    // There is no change to poll for here, so the test waits long enough for an unwanted scroll to
    // show.
    QTest::qWait(300);
    QCOMPARE(bar->value(), bar->maximum());
  }

  // A language written the other way turns the window's direction: the tabs move to the strip's
  // new start at once, both ways, as the rest of the window does.
  void theTabsFollowANewDirectionAtOnce() {
    keepOnly(1);
    QWidget* window = m_editor->screen->window();
    QWidget* viewport = strip().tabList().viewport();
    for (const Qt::LayoutDirection direction :
         {Qt::RightToLeft, Qt::LeftToRight, Qt::RightToLeft, Qt::LeftToRight}) {
      // The tab is measured right after this call with no events processed in between, which is
      // what makes the move immediate rather than merely eventual.
      window->setLayoutDirection(direction);
      const QRect tab(strip().itemAt(0)->mapTo(viewport, QPoint(0, 0)), strip().itemAt(0)->size());
      if (direction == Qt::LeftToRight) {
        QCOMPARE(tab.left(), 0);
      } else {
        // QRect::right() is the last pixel inside, so a tab flush with a viewport 800 wide ends at
        // 799.
        QCOMPARE(tab.right(), viewport->width() - 1);
      }
    }
  }

 private:
  void start() {
    m_editor->screen->resize(900, 500);
    m_editor->screen->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_editor->screen.get()));
  }
  DocumentController& controller() { return m_editor->controller(); }
  ScratchpadTabStrip& strip() { return m_editor->screen->editorView().tabStrip(); }
  // The second pass handles events that were posted while the first was running.
  static void settle() {
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
  }

  void keepOnly(int count) {
    // Closes from the end, so the sheets that stay keep their indices. With fewer sheets than
    // asked for it does nothing, and makeTabs adds the rest.
    while (controller().pages().size() > count)
      controller().closePage(static_cast<int>(controller().pages().size()) - 1);
    settle();
  }
  // Exactly these sheets, in a window of its own.
  void makeTabs(const QStringList& titles) {
    // Replaces the window made by init, so anything set on the strip itself, such as a clock, has
    // to be set after this call.
    m_editor = std::make_unique<ScriptedEditor>();
    start();
    keepOnly(static_cast<int>(titles.size()));
    for (qsizetype i = 0; i < titles.size(); ++i) {
      // Sheets the new window already has are renamed and the rest are added: with one sheet and
      // the titles A, B, C, the first is renamed and two are created.
      if (i < controller().pages().size()) {
        controller().renamePage(static_cast<int>(i), titles.at(i));
      } else {
        controller().newPage(titles.at(i));
      }
    }
    settle();
    // The parameter hides the method of the same name, hence this->.
    QCOMPARE(this->titles(), titles);
  }
  QStringList restoreEntry() {
    return controller().canRestoreClosedTab() ? QStringList{"-", "restore"} : QStringList{};
  }
  QStringList titles() {
    QStringList list;
    for (const ScratchpadPage& page : controller().pages()) list << page.title;
    return list;
  }
  void clickTab(int index) {
    QTest::mouseClick(strip().itemAt(index), Qt::LeftButton, {}, QPoint(20, 10));
    settle();
  }
  // The menu is read straight after the right click, so it has to be open by then. It stays open,
  // and the caller closes it or picks an entry.
  QMenu* openMenu(int index) {
    ScratchpadTabItem* item = strip().itemAt(index);
    QTest::mouseClick(item, Qt::RightButton, {}, QPoint(20, 10));
    QMenu* menu = strip().openMenu();
    return menu;
  }
  void closeMenu() {
    if (QMenu* menu = strip().openMenu()) menu->close();
    settle();
  }
  QStringList menuValues(int index) {
    QMenu* menu = openMenu(index);
    QStringList values;
    // Entries are told apart by their data and not by their text, which changes with the tab's
    // state, as with Pin and Unpin.
    for (QAction* action : menu->actions())
      values << (action->isSeparator() ? QStringLiteral("-") : action->data().toString());
    closeMenu();
    return values;
  }
  // Unlike menuValues, this leaves the menu open, so callers follow it with closeMenu.
  QStringList menuLabels(int index) {
    QMenu* menu = openMenu(index);
    QStringList labels;
    for (QAction* action : menu->actions()) labels << action->text();
    return labels;
  }
  void choose(int index, const QString& label) {
    QMenu* menu = openMenu(index);
    QVERIFY(menu);
    // The click below is aimed at the entry's place in the menu, so the menu has to be on screen
    // first.
    QTRY_VERIFY(menu->isVisible());
    for (QAction* action : menu->actions()) {
      if (action->text() == label) {
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
        settle();
        // Leaves once the entry has been clicked; reaching the end of the loop means no entry has
        // this label, and the test fails there.
        return;
      }
    }
    QFAIL(qPrintable("no entry " + label));
  }

  std::unique_ptr<ScriptedEditor> m_editor;
};

KIV_TEST_MAIN(TabStripTest)
#include "tab_strip_test.moc"
