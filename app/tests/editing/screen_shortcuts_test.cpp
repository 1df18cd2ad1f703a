/*
 * Sends real key presses to the screen, the editor or the palette and checks which layer acts on
 * them. For most tests init() swaps the screen's action for a recorder, so an intent is noted in
 * m_intents and not carried out; the tests that need the real effect remove the recorder first.
 * Rebindings come from m_keybindings, which the screen reads through a callback, so a change to
 * the map takes effect after installShortcuts().
 */
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "kiv/app/app/split_editor_view.h"
#include "kiv/app/core/services/shortcut_service.h"
#include "kiv/app/core/widgets/app_toast.h"
#include "kiv/app/features/command/command_palette.h"
#include "kiv/app/features/editor/views/editor_text_field.h"
#include "kiv/app/features/editor/views/workspace_pane.h"
#include "support/scripted_editor.h"
#include "support/test_main.h"

using namespace kiv;
using I = ShortcutIntent;

namespace {

// A press as Qt reports it: Shift+Tab comes as Backtab, Shift+= as Plus.
void pressAsQtReports(QWidget* target, const KeyActivator& activator) {
  Qt::KeyboardModifiers modifiers;
  if (activator.control) modifiers |= Qt::ControlModifier;
  if (activator.shift) modifiers |= Qt::ShiftModifier;
  if (activator.alt) modifiers |= Qt::AltModifier;
  if (activator.meta) modifiers |= Qt::MetaModifier;
  if (activator.keypad) modifiers |= Qt::KeypadModifier;
  // The shift modifier stays set while the key changes, so Ctrl+Shift+Tab is sent as Backtab with
  // both Control and Shift.
  int key = activator.key;
  if (key == Qt::Key_Tab && activator.shift) key = Qt::Key_Backtab;
  if (key == Qt::Key_Equal && activator.shift) key = Qt::Key_Plus;
  QTest::keyClick(target, static_cast<Qt::Key>(key), modifiers);
}

}  // namespace

// Every window-wide shortcut, fixed and rebound, reaches its intent through real key presses, in
// the order of precedence: the editor's own keys, the editor view's table, then the screen's.
class ScreenShortcutsTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    m_editor = std::make_unique<ScriptedEditor>();
    // Both callbacks refer to members of this test object, which outlives the editor. The bindings
    // are handed over as they stand at the time of each call.
    screen().setKeybindingsSource([this] { return m_keybindings; });
    screen().setIntentRunner([this](I intent) { m_intents.append(intent); });
    screen().resize(1000, 600);
    screen().show();
    QVERIFY(QTest::qWaitForWindowExposed(&screen()));
  }
  void cleanup() {
    // The editor goes first, as its callbacks use the two containers below. Emptying those lets
    // the next test start with the default bindings and no recorded intents.
    m_editor.reset();
    m_intents.clear();
    m_keybindings.clear();
  }

  void everyFixedCombinationReachesItsIntent() {
    screen().setFocus();
    for (const auto& [activator, intent] : ShortcutService::globalShortcuts()) {
      // Cleared for each combination, so the comparison also fails when a press triggers an intent
      // twice or a second one with it.
      m_intents.clear();
      pressAsQtReports(&screen(), activator);
      QCOMPARE(m_intents, QList<I>{intent});
    }
  }

  void everyRebindingReachesItsIntentAndTheDefaultsNoLonger() {
    m_keybindings = {{"open_settings", "Ctrl+Alt+1"}, {"new_page", "Ctrl+Alt+2"},
                     {"close_page", "Ctrl+Alt+3"},    {"cycle_theme", "Ctrl+Alt+4"},
                     {"clear_document", "F7"},        {"refresh_fx", "Alt+R"},
                     {"toggle_pin", "Meta+Alt+P"}};
    // The map was filled after the screen was set up, so the shortcuts have to be built again from
    // it.
    screen().installShortcuts();
    for (const auto& [id, text] : m_keybindings) {
      const CustomizableShortcut* definition = ShortcutService::definitionFor(id);
      m_intents.clear();
      pressAsQtReports(&screen(), *ShortcutService::parseCombination(text));
      QCOMPARE(m_intents, QList<I>{definition->intent});
      m_intents.clear();
      // All seven rebindings are in force by now, so a default combination must neither reach its
      // former intent nor any other.
      pressAsQtReports(&screen(), *ShortcutService::parseCombination(definition->defaultCombination));
      QVERIFY2(m_intents.isEmpty(), qPrintable(id));
    }
  }

  void keysTheEditorLeavesReachTheScreen() {
    editor().setFocus();
    QTest::keyClick(&editor(), Qt::Key_K, Qt::ControlModifier);
    QTest::keyClick(&editor(), Qt::Key_F1);
    QTest::keyClick(&editor(), Qt::Key_L, Qt::ControlModifier);
    QTest::keyClick(&editor(), Qt::Key_Plus, Qt::ControlModifier | Qt::ShiftModifier);
    // The list is compared in order: one intent for each of the four presses, with none lost or
    // doubled.
    QCOMPARE(m_intents, (QList<I>{I::openCommandPalette, I::openGuide, I::clearDocument, I::zoomIn}));
  }

  void theEditorAndTheViewComeFirst() {
    editor().setFocus();
    // Gives the editor something to undo, so that Ctrl+Z has work to do there.
    typeInto(editor(), "1");
    const int pages = static_cast<int>(m_editor->controller().pages().size());
    // Ctrl+Z is the editor's own undo; Ctrl+T, Ctrl+W and Ctrl+Tab belong to the view's table.
    QTest::keyClick(&editor(), Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(&editor(), Qt::Key_T, Qt::ControlModifier);
    QCOMPARE(m_editor->controller().pages().size(), pages + 1);
    QTest::keyClick(&editor(), Qt::Key_W, Qt::ControlModifier);
    QCOMPARE(m_editor->controller().pages().size(), pages);
    // None of the three keys got as far as the screen, whose intents would have been recorded.
    QVERIFY(m_intents.isEmpty());
    // Elsewhere in the screen Ctrl+Z is the screen's undo of a clear.
    screen().setFocus();
    QTest::keyClick(&screen(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(m_intents, QList<I>{I::undo});
  }

  void theGoToLineKeyOpensThePaletteReadyForALine() {
    // With an empty runner the screen carries out its intents itself, which this test needs for
    // the palette to open.
    screen().setIntentRunner({});
    typeInto(editor(), "1\n2\n3\n4");
    editor().setFocus();
    QTest::keyClick(&editor(), Qt::Key_G, Qt::ControlModifier);
    CommandPalette* palette = screen().window()->findChild<CommandPalette*>();
    QVERIFY(palette);
    QCOMPARE(palette->searchField().text(), QStringLiteral(":"));
    QCOMPARE(palette->emptyHint(), QStringLiteral("Type a line number, e.g. :12"));
    // While the palette is open the window's shortcuts leave its keys alone.
    const int pages = static_cast<int>(m_editor->controller().pages().size());
    QTest::keyClick(&palette->searchField(), Qt::Key_T, Qt::ControlModifier);
    QCOMPARE(m_editor->controller().pages().size(), pages);
    // The field already holds ":", so this makes it ":2".
    QTest::keyClicks(&palette->searchField(), "2");
    QTest::keyClick(&palette->searchField(), Qt::Key_Return);
    QTRY_COMPARE(m_editor->controller().pane(kiv::EditorPane::Main).activeLine(), 1);
  }

  // Clearing the sheet and undoing at once shows two toasts: the second stacks above the first,
  // so the clear's text and its "Undo" button stay in sight.
  void aClearAndItsUndoShowTwoToastsApart() {
    screen().setIntentRunner({});
    editor().setFocus();
    typeInto(editor(), "1\n2");
    QTest::keyClick(&editor(), Qt::Key_L, Qt::ControlModifier);
    // Sent straight after the clear, with no wait, so that the first toast is still up when the
    // second arrives.
    QTest::keyClick(&editor(), Qt::Key_Z, Qt::ControlModifier);
    QList<ToastWidget*> toasts;
    for (ToastWidget* toast : screen().window()->findChildren<ToastWidget*>()) {
      if (!toast->isDismissed()) toasts << toast;
    }
    QStringList messages;
    for (const ToastWidget* toast : toasts) messages << toast->message();
    QCOMPARE(messages.size(), 2);
    QVERIFY2(messages.first().startsWith(QStringLiteral("Sheet cleared")), qPrintable(messages.join(" | ")));
    // Retried because the toasts may need a moment to reach their places.
    QTRY_VERIFY(!toasts.first()->box().intersects(toasts.last()->box()));
    // y grows downwards, so this holds when the clear's box ends higher on the screen than the
    // other one begins.
    QVERIFY(toasts.first()->box().bottom() < toasts.last()->box().top());
    auto* action = toasts.first()->findChild<QPushButton*>(QStringLiteral("toastAction"));
    QVERIFY(action && action->isVisible());
    // Takes the second toast's whole geometry, not just its box, and maps the button to window
    // coordinates for the comparison.
    QVERIFY(!toasts.last()->geometry().intersects(
        QRect(action->mapTo(screen().window(), QPoint()), action->size())));
  }

 private:
  // Valid only between init() and cleanup(), while m_editor holds an editor.
  EditorScreen& screen() { return *m_editor->screen; }
  EditorTextField& editor() { return screen().editorView().mainPane().editor(); }

  std::unique_ptr<ScriptedEditor> m_editor;
  // The intents in the order in which the screen ran them, filled by the recorder set in init().
  QList<I> m_intents;
  Keybindings m_keybindings;
};

// The class with Q_OBJECT is defined in this source file, so the moc output has to be included
// after it.
KIV_TEST_MAIN(ScreenShortcutsTest)
#include "screen_shortcuts_test.moc"
