/*
 * Checks how ShortcutService turns key presses into intents. The fixed table, an ordered list of
 * pairs of KeyActivator and ShortcutIntent, is either used directly or passed through shortcutsFor
 * with the user's stored rebindings, and synthetic key events are then looked up in the result by
 * intentFor. The remaining tests cover the text side: what parseCombination accepts, which stored
 * texts count as rebindings, and what keysFor shows for an id.
 */
#include <QKeyEvent>
#include <QTest>

#include "kiv/app/core/services/shortcut_service.h"
#include "support/test_main.h"

using namespace kiv;
using I = ShortcutIntent;

namespace {

// Modifiers are letters in any order: C control, S shift, A alt, M meta. The braces fill
// KeyActivator by position, so a change to its field order has to be followed here.
KeyActivator combo(int key, const QString& modifiers, bool keypad = false) {
  return {key,
          keypad,
          modifiers.contains('C'),
          modifiers.contains('S'),
          modifiers.contains('A'),
          modifiers.contains('M')};
}

// Builds the event by hand and needs no window or focus. An empty result means that no pair
// matched; the text is what the key would type, which the plus presses supply.
std::optional<I> intentOfPress(const ShortcutTable& table, int key, Qt::KeyboardModifiers modifiers,
                               const QString& text = {}) {
  const QKeyEvent event(QEvent::KeyPress, key, modifiers, text);
  return ShortcutService::intentFor(table, event);
}

}  // namespace

// The window-wide shortcut table, the combination texts and the user's rebindings.
class ShortcutServiceTest : public QObject {
  Q_OBJECT

 private slots:
  // Positions are part of the check, so a pair added or moved in the table means new indexes here,
  // a new count, and a new size in the rebinding test, which starts from the same 54.
  void theFixedTableHasItsPairsInOrder() {
    const ShortcutTable& table = ShortcutService::globalShortcuts();
    QCOMPARE(table.size(), size_t{54});
    QCOMPARE(table.front().first, combo(Qt::Key_F1, ""));
    QCOMPARE(table.front().second, I::openGuide);
    QCOMPARE(table.at(4).first, combo(Qt::Key_P, "M"));
    // The table stores Shift+Tab under Key_Tab, although Qt reports the press as Key_Backtab.
    QCOMPARE(table.at(23).first, combo(Qt::Key_Tab, "CS"));
    QCOMPARE(table.at(23).second, I::previousTab);
    QCOMPARE(table.at(27).first, combo(Qt::Key_F10, ""));
    QCOMPARE(table.at(39).first, combo(Qt::Key_Plus, "M"));
    QCOMPARE(table.at(42).first, combo(Qt::Key_Minus, "C", true));
    QCOMPARE(table.back().first, combo(Qt::Key_P, "MS"));
    QCOMPARE(table.back().second, I::togglePin);
    QCOMPARE(ShortcutService::shortcutsFor({}), table);
    // No combination opens the about box.
    for (const auto& pair : table) QVERIFY(pair.second != I::openAbout);
  }

  void keysForGivesTheDefaultsWithoutRebindings() {
    QStringList keys;
    for (const CustomizableShortcut& shortcut : ShortcutService::customizableShortcuts())
      keys << ShortcutService::keysFor(shortcut.id, {});
    QCOMPARE(keys,
             (QStringList{"Ctrl+,", "Ctrl+T", "Ctrl+W", "F10", "Ctrl+L", "Ctrl+Shift+R", "Ctrl+Shift+P"}));
    // An id outside the customizable ones gets an empty text even when a binding is stored for it.
    QCOMPARE(ShortcutService::keysFor("undo", {{"undo", "Ctrl+U"}}), QString());
  }

  void parsesCombinationTexts_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("modifiers");
    // A plus is both the separator and a possible key: at the end of "Ctrl++" it is the key.
    QTest::newRow("Ctrl++") << "Ctrl++" << true << int(Qt::Key_Plus) << "C";
    QTest::newRow("Ctrl+Shift++") << "Ctrl+Shift++" << true << int(Qt::Key_Plus) << "CS";
    // Here a key follows, so the doubled plus only separates and the result is Ctrl+A. In the next
    // row A is already the key, and the closing plus makes the text invalid.
    QTest::newRow("Ctrl++A") << "Ctrl++A" << true << int(Qt::Key_A) << "C";
    QTest::newRow("Ctrl+A++") << "Ctrl+A++" << false << 0 << "";
    QTest::newRow("F12") << "F12" << true << int(Qt::Key_F12) << "";
    QTest::newRow("Shift+F1") << "Shift+F1" << true << int(Qt::Key_F1) << "S";
    QTest::newRow("f05") << "f05" << true << int(Qt::Key_F5) << "";
    QTest::newRow("Alt+A") << "Alt+A" << true << int(Qt::Key_A) << "A";
    QTest::newRow("Cmd+Option+Up") << "Cmd+Option+Up" << true << int(Qt::Key_Up) << "AM";
    QTest::newRow("spaced lower case") << "  ctrl + alt + t " << true << int(Qt::Key_T) << "CA";
    QTest::newRow("Ctrl+,") << "Ctrl+," << true << int(Qt::Key_Comma) << "C";
    QTest::newRow("control twice") << "Control+Ctrl+=" << true << int(Qt::Key_Equal) << "C";
    // Function keys run from F1 to F12, with or without modifiers; 13 and 0 fall outside. Rejected
    // rows carry 0 and an empty text merely as fillers that are not compared.
    QTest::newRow("F13") << "F13" << false << 0 << "";
    QTest::newRow("Ctrl+F13") << "Ctrl+F13" << false << 0 << "";
    QTest::newRow("F0") << "Ctrl+F0" << false << 0 << "";
    // A letter needs control, alt or meta; shift alone is not enough, though it is for a function
    // key.
    QTest::newRow("Shift+X") << "Shift+X" << false << 0 << "";
    QTest::newRow("lone X") << "X" << false << 0 << "";
    QTest::newRow("Ctrl+Plus") << "Ctrl+Plus" << false << 0 << "";
    QTest::newRow("Ctrl+A+B") << "Ctrl+A+B" << false << 0 << "";
    QTest::newRow("Ctrl+") << "Ctrl+" << false << 0 << "";
    QTest::newRow("empty") << "" << false << 0 << "";
    QTest::newRow("blank") << "   " << false << 0 << "";
  }
  void parsesCombinationTexts() {
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(int, key);
    QFETCH(QString, modifiers);
    const std::optional<KeyActivator> parsed = ShortcutService::parseCombination(text);
    // A failed QCOMPARE leaves the function, so the value below is read only when there is one.
    QCOMPARE(parsed.has_value(), valid);
    if (valid) QCOMPARE(*parsed, combo(key, modifiers));
  }

  // Seven stored entries, none of which takes effect. " Ctrl+T " is the default of new_page once
  // trimmed, refresh_fx is blank, undo is not customizable and Shift+X does not parse. The first
  // three are well-formed combinations and are passed over as well, so toggle_pin still shows
  // Ctrl+Shift+P.
  void rebindingsThatRestateOrAreIgnoredLeaveTheTable() {
    const Keybindings stored = {
        {"toggle_pin", "Ctrl+P"}, {"cycle_theme", "Ctrl+T"}, {"clear_document", "Ctrl+Shift+L"},
        {"new_page", " Ctrl+T "}, {"refresh_fx", "   "},     {"undo", "Ctrl+U"},
        {"close_page", "Shift+X"}};
    QVERIFY(ShortcutService::effectiveOverrides(stored).isEmpty());
    QCOMPARE(ShortcutService::shortcutsFor(stored), ShortcutService::globalShortcuts());
    QCOMPARE(ShortcutService::keysFor("toggle_pin", stored), QStringLiteral("Ctrl+Shift+P"));
  }

  void aRebindingReplacesEveryCombinationOfItsIntent() {
    const Keybindings stored = {{"cycle_theme", " ctrl + alt + t "}};
    // The stored text is shown trimmed at the ends but otherwise as the user wrote it, with its
    // lower case and inner blanks.
    QCOMPARE(ShortcutService::keysFor("cycle_theme", stored), QStringLiteral("ctrl + alt + t"));
    const ShortcutTable table = ShortcutService::shortcutsFor(stored);
    // Three pairs go and one is appended at the end: 54 - 3 + 1 = 52.
    QCOMPARE(table.size(), size_t{52});
    QCOMPARE(table.back(), std::make_pair(combo(Qt::Key_T, "CA"), I::cycleTheme));
    QCOMPARE(intentOfPress(table, Qt::Key_F10, {}), std::nullopt);
    QCOMPARE(intentOfPress(table, Qt::Key_T, Qt::ControlModifier | Qt::ShiftModifier), std::nullopt);
    QCOMPARE(intentOfPress(table, Qt::Key_T, Qt::ControlModifier | Qt::AltModifier), I::cycleTheme);
  }

  void aRebindingTakesItsCombinationFromAnotherIntent() {
    const ShortcutTable table = ShortcutService::shortcutsFor({{"new_page", "Ctrl+K"}});
    // Ctrl+K moves to the new page, while the command palette keeps its other combinations, Meta+K
    // and Ctrl+P. The defaults of new_page, Ctrl+T and Ctrl+N, are gone because a rebinding
    // replaces them and does not add to them.
    QCOMPARE(intentOfPress(table, Qt::Key_K, Qt::ControlModifier), I::newPage);
    QCOMPARE(intentOfPress(table, Qt::Key_K, Qt::MetaModifier), I::openCommandPalette);
    QCOMPARE(intentOfPress(table, Qt::Key_P, Qt::ControlModifier), I::openCommandPalette);
    QCOMPARE(intentOfPress(table, Qt::Key_T, Qt::ControlModifier), std::nullopt);
    QCOMPARE(intentOfPress(table, Qt::Key_N, Qt::ControlModifier), std::nullopt);
  }

  void theLaterOfTwoEqualRebindingsKeepsTheCombination() {
    const ShortcutTable table =
        ShortcutService::shortcutsFor({{"new_page", "Ctrl+J"}, {"close_page", "Ctrl+J"}});
    QCOMPARE(intentOfPress(table, Qt::Key_J, Qt::ControlModifier), I::closePage);
    // newPage ends up with no combination at all: its rebinding removed the defaults, and Ctrl+J
    // then went to closePage. The defaults do not come back.
    for (const auto& pair : table) QVERIFY(pair.second != I::newPage);
  }

  // Qt names some presses by what they type; each still reaches its pair.
  void keyPressesAsQtReportsThem() {
    const ShortcutTable& table = ShortcutService::globalShortcuts();
    // On layouts where plus is typed with Shift, the event carries that modifier too, and it must
    // still zoom in.
    QCOMPARE(intentOfPress(table, Qt::Key_Plus, Qt::ControlModifier | Qt::ShiftModifier, "+"), I::zoomIn);
    QCOMPARE(intentOfPress(table, Qt::Key_Plus, Qt::ControlModifier, "+"), I::zoomIn);
    QCOMPARE(intentOfPress(table, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier), I::previousTab);
    // The keypad modifier selects the pairs marked as keypad in the table, such as the Ctrl and
    // minus pair at position 42.
    QCOMPARE(intentOfPress(table, Qt::Key_Minus, Qt::ControlModifier | Qt::KeypadModifier), I::zoomOut);
    QCOMPARE(intentOfPress(table, Qt::Key_0, Qt::MetaModifier | Qt::KeypadModifier), I::resetZoom);
    // The plus of the keypad is not the "+" key.
    QCOMPARE(intentOfPress(table, Qt::Key_Plus, Qt::ControlModifier | Qt::KeypadModifier), std::nullopt);
    // Modifiers must match exactly: Ctrl+K has a pair, but with Alt added it finds none.
    QCOMPARE(intentOfPress(table, Qt::Key_K, Qt::ControlModifier | Qt::AltModifier), std::nullopt);
  }
};

KIV_TEST_MAIN(ShortcutServiceTest)
#include "shortcut_service_test.moc"
