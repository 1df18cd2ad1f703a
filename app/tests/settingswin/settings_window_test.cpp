/*
 * Drives the settings window as a user would, by clicking and typing into widgets found by object
 * name, and then reads the result from the stored preferences and from the texts on screen. The
 * dialog sits in a modal barrier over a host window, and the rig supplies the settings service,
 * the locale and the outcome of a rate refresh. Most checks follow a click at once; where a dialog
 * closes or a refresh ends later, the event loop has to run first, so those checks retry. Object
 * names and message texts are therefore part of what is tested: renaming a control or rewording a
 * message breaks the lookup or the comparison.
 */
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFontDatabase>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>

#include "kiv/app/core/i18n/app_language.h"
#include "kiv/app/core/settings/settings_files.h"
#include "kiv/app/core/widgets/app_toast.h"
#include "kiv/app/core/widgets/control_wheel_guard.h"
#include "kiv/app/features/settings/color_picker_dialog.h"
#include "kiv/app/features/settings/settings_center_dialog.h"
#include "kiv/app/features/settings/settings_style.h"
#include "kiv/app/features/settings/settings_tabs.h"
#include "support/settings_rig.h"
#include "support/test_main.h"
#include "support/test_patience.h"

using namespace kiv;

namespace {

// The settings window opened over a host window, on a rig of its own.
struct WindowRig {
  // Declared before the host so that it is destroyed after it: the dialog under the host uses the
  // rig's settings until it goes.
  test::SettingsRig rig;
  QWidget host;
  // A guarded pointer, which becomes null when the barrier is deleted.
  QPointer<ModalBarrier> barrier;
  SettingsCenterDialog* dialog = nullptr;

  WindowRig() {
    host.resize(1000, 800);
    host.show();
    // Created without a parent. Showing it in the barrier places it under the host, which is why
    // lookups can start from there and also reach toasts and nested dialogs.
    dialog = new SettingsCenterDialog(rig.settings());
    ModalBarrierOptions options;
    options.panelSize = QSize(820, 720);
    barrier = ModalBarrier::show(&host, dialog, options);
  }

  // Looks for a push button unless another type is named. The type must match too: a label asked
  // for as a button is not found.
  template <class T = QPushButton>
  T* find(const QString& name) const {
    // A missing widget gives null. The warning comes first because callers often use the result at
    // once, and the log then still tells which name was wanted.
    T* widget = host.findChild<T*>(name);
    if (!widget) qWarning() << "no widget named" << name;
    return widget;
  }
  bool selected(const QString& name) const { return find<QWidget>(name)->property("selected").toBool(); }
  QString text(const QString& name) const { return find<QLabel>(name)->text(); }
  QStringList toasts() const {
    QStringList messages;
    // A dismissed toast can still be a child of the host, so only those not dismissed count as
    // shown.
    for (ToastWidget* toast : host.findChildren<ToastWidget*>()) {
      if (!toast->isDismissed()) messages << toast->message();
    }
    return messages;
  }
  void clearToasts() {
    // Deleted at once rather than later, so that the next call of toasts() sees only messages
    // raised after this point.
    for (ToastWidget* toast : host.findChildren<ToastWidget*>()) delete toast;
  }
};

}  // namespace

// Each slot that needs the whole window builds its own WindowRig, so preferences changed in one do
// not reach the next. The clipboard belongs to the application and is shared, so a slot sets its
// content before it imports.
class SettingsWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void opensOnTheCalculationTabAndSwitchesTabs() {
    WindowRig w;
    QCOMPARE(w.dialog->activeTab(), 0);
    QVERIFY(w.selected("settings_tab_0"));
    QCOMPARE(SettingsCenterDialog::tabLabel(2), QString("Currency & FX"));
    // The labels run from 0 to 6; an index past the end gives an empty string.
    QCOMPARE(SettingsCenterDialog::tabLabel(7), QString());
    for (int i = 0; i < SettingsCenterDialog::kTabCount; ++i) {
      w.find(QStringLiteral("settings_tab_%1").arg(i))->click();
      QCOMPARE(w.dialog->activeTab(), i);
      QVERIFY(w.selected(QStringLiteral("settings_tab_%1").arg(i)));
      // The reset button acts on the open tab, and the About tab has nothing to reset.
      QCOMPARE(w.find("settings_reset")->isEnabled(), i != SettingsCenterDialog::kAboutTab);
    }
    // Both buttons ask for closing through the same signal, so two clicks must be counted as two.
    QSignalSpy closing(w.dialog, &SettingsCenterDialog::closeRequested);
    w.find("settings_done")->click();
    w.find("settings_close")->click();
    QCOMPARE(closing.count(), 2);
  }

  void calculationControlsCallTheirSetters() {
    WindowRig w;
    w.find("precision_chip_10")->click();
    QCOMPARE(w.rig.prefs().decimalPrecision, 10);
    QVERIFY(w.selected("precision_chip_10"));
    QCOMPARE(w.text("precision_badge"), QString("10 places"));
    // Seven places is a value that only the slider offers here: no chip stands for it, so the chip
    // chosen before must lose its mark.
    w.find<QSlider>("precision_slider")->setValue(7);
    QCOMPARE(w.rig.prefs().decimalPrecision, 7);
    for (const char* chip :
         {"precision_chip_4", "precision_chip_6", "precision_chip_10", "precision_chip_15"}) {
      QVERIFY(!w.selected(chip));
    }
    // The list has no entry for 7 either. It then has no current index and shows the value as its
    // placeholder, instead of keeping an entry that is no longer true.
    QCOMPARE(w.find<QComboBox>("precision_list")->currentIndex(), -1);
    QCOMPARE(w.find<QComboBox>("precision_list")->placeholderText(), QString("7 digits"));
    w.find<QCheckBox>("exact_switch")->click();
    QVERIFY(w.rig.prefs().exactMode);
    QCOMPARE(w.text("exact_badge"), QString::fromUtf8("⅓ Exact Active"));
    w.find("domain_rational")->click();
    QCOMPARE(w.rig.prefs().factorDomain, QString("rational"));
    w.find("rounding_floor")->click();
    QCOMPARE(w.rig.prefs().roundingMode, QString("floor"));
    w.find("angle_rad")->click();
    QCOMPARE(w.rig.prefs().angleUnit, QString("rad"));
    w.find("width_64")->click();
    QCOMPARE(w.rig.prefs().bitwiseWordSize, 64);
    // The widths exclude each other: choosing one must also unmark the one that was selected
    // before.
    QVERIFY(w.selected("width_64") && !w.selected("width_32"));
    w.find<QCheckBox>("orbit_switch")->click();
    QVERIFY(!w.rig.prefs().orbit3dSidePanel);
    // The tab's reset keeps exact mode and the factorisation domain.
    w.find("settings_reset")->click();
    QCOMPARE(w.rig.prefs().decimalPrecision, 4);
    QCOMPARE(w.rig.prefs().roundingMode, QString("half_up"));
    QCOMPARE(w.rig.prefs().bitwiseWordSize, 32);
    QVERIFY(w.rig.prefs().orbit3dSidePanel);
    QVERIFY(w.rig.prefs().exactMode);
    QCOMPARE(w.rig.prefs().factorDomain, QString("rational"));
  }

  void formattingShowsConflictsAndLivePreviews() {
    WindowRig w;
    w.dialog->setActiveTab(1);
    // isHidden() tells whether the widget itself was hidden, whatever the state of its parents, so
    // the check does not depend on the window being exposed.
    QVERIFY(w.find<QWidget>("separator_conflict")->isHidden());
    QCOMPARE(w.text("format_sample_0"), QString("$1,254,390.5"));
    w.find("thousands_1")->click();  // the dot, as the decimal separator
    QCOMPARE(w.rig.prefs().thousandsSeparator, QString("."));
    QVERIFY(!w.find<QWidget>("separator_conflict")->isHidden());
    QVERIFY(w.text("separator_conflict_text").contains("identical (\".\")"));
    // The comma becomes the decimal separator while the dot stays between thousands. The two
    // differ again, so the warning goes, and the sample reads -4.321,875.
    w.find("decimal_1")->click();
    QVERIFY(w.find<QWidget>("separator_conflict")->isHidden());
    QCOMPARE(w.text("format_sample_3"), QString("-4.321,875"));
    // The last choice stores no grouping at all, so the digits run together.
    w.find("thousands_4")->click();
    QCOMPARE(w.text("format_sample_2"), QString("9876543"));
    w.find("settings_reset")->click();
    QCOMPARE(w.rig.prefs().thousandsSeparator, QString(","));
    QCOMPARE(w.rig.prefs().decimalSeparator, QString("."));
  }

  void currencyPinsRatesAndFollowsTheSyncSwitch() {
    WindowRig w;
    w.dialog->setActiveTab(2);
    QVERIFY(!w.find<QWidget>("rates_empty")->isHidden());
    QVERIFY(w.find("rates_clear")->isHidden());
    // The fields start filled in with USD, MAD and 10, so the first click already pins a rate.
    w.find("pin_button")->click();
    QCOMPARE(w.rig.prefs().customRates.value("USD/MAD"), 10.0);
    QCOMPARE(w.text("rate_left"), QString("1 USD ="));
    QCOMPARE(w.text("rate_right"), QString("10.0000 MAD"));
    // Pinning empties the rate but keeps the currencies. That is why a second click, with nothing
    // typed, is refused for its rate.
    QCOMPARE(w.find<QLineEdit>("pin_rate")->text(), QString());
    QCOMPARE(w.find<QLineEdit>("pin_base")->text(), QString("USD"));
    w.find("pin_button")->click();  // no rate now
    QCOMPARE(w.text("pin_error"), QString("Rate must be a valid positive number"));
    // Differs from the base only in case and must count as the same currency. The rate is made
    // valid first, so that the error can come only from the pair.
    w.find<QLineEdit>("pin_target")->setText("usd");
    w.find<QLineEdit>("pin_rate")->setText("3");
    w.find("pin_button")->click();
    QCOMPARE(w.text("pin_error"), QString("Please specify distinct base and target currencies"));
    // The two refused attempts left the first pin in place, so there is still something to clear.
    QVERIFY(!w.find("rates_clear")->isHidden());
    w.find("rates_clear")->click();
    QVERIFY(w.rig.prefs().customRates.isEmpty());
    QVERIFY(w.find("rates_clear")->isHidden());

    // Switching the sync off also stores the manual frequency and disables the timed choices;
    // manual stays enabled and marked.
    w.find<QCheckBox>("sync_switch")->click();
    QVERIFY(!w.rig.prefs().autoCurrencySync);
    QCOMPARE(w.rig.prefs().syncFrequency, QString("manual"));
    QVERIFY(!w.find("frequency_15m")->isEnabled());
    QVERIFY(w.find("frequency_manual")->isEnabled() && w.selected("frequency_manual"));
    // Switching it on again selects one hour, since manual was only the result of switching off.
    w.find<QCheckBox>("sync_switch")->click();
    QVERIFY(w.selected("frequency_1h"));
    // The link goes one way: choosing manual while the sync is on leaves the switch on.
    w.find("frequency_manual")->click();
    QVERIFY(w.rig.prefs().autoCurrencySync);
    QVERIFY(w.selected("frequency_manual"));

    // The refresh button reports through the controller's status text.
    w.rig.refresh = {RateRefreshOutcome::State::Failed, QStringLiteral("offline")};
    // The result arrives through the event loop, so the lines right after the click see the busy
    // state: button disabled, text changed, status in the accent role.
    w.find("force_refresh")->click();
    QVERIFY(!w.find("force_refresh")->isEnabled());
    QCOMPARE(w.find("force_refresh")->text(), QString("Refreshing..."));
    QCOMPARE(w.text("fx_status"), QString("Contacting foreign exchange providers..."));
    QCOMPARE(w.find<QLabel>("fx_status")->property("role").toString(), QString("accent"));
    // Retrying runs the event loop until the refresh has ended; only then are the button and the
    // error role checked.
    QTRY_VERIFY_WITH_TIMEOUT(!w.rig.settings().isRefreshingFx(), kiv::test::patienceMs());
    QVERIFY(w.find("force_refresh")->isEnabled());
    QVERIFY(w.text("fx_status").contains("Failed") || w.text("fx_status").contains("Error"));
    QCOMPARE(w.find<QLabel>("fx_status")->property("role").toString(), QString("error"));

    // Typed field text survives switching tabs.
    w.find<QLineEdit>("pin_base")->setText("EUR");
    w.dialog->setActiveTab(0);
    w.dialog->setActiveTab(2);
    QCOMPARE(w.find<QLineEdit>("pin_base")->text(), QString("EUR"));
  }

  void theRightToLeftTagKeepsClearOfTheLanguageName() {
    WindowRig w;
    w.dialog->setActiveTab(5);
    QPushButton* tile = w.find(QStringLiteral("language_ar"));
    QVERIFY(tile && tile->isVisible());
    QLabel* tag = nullptr;
    QLabel* name = nullptr;
    // The tile's labels are told apart by their text: the tag reads RTL and the name is the
    // language's own.
    for (QLabel* label : tile->findChildren<QLabel*>()) {
      if (label->text() == QLatin1String("RTL")) tag = label;
      if (label->text() == QString::fromUtf8(languageInfo(AppLanguage::arabic).nativeName)) name = label;
    }
    QVERIFY(tag && name);
    const QRect tagBox = tag->geometry();
    const QRect nameBox = name->geometry();
    // The tag may stand on either side of the name, and the difference is positive only on the
    // side where the gap is. QRect::right() is the last pixel inside the box, hence the 1 taken
    // off: a box ending at 39 and one starting at 46 have 6 free pixels between them.
    const int gap = std::max(tagBox.left() - nameBox.right(), nameBox.left() - tagBox.right()) - 1;
    QVERIFY2(gap >= 6, qPrintable(QString::number(gap)));
  }

  void theFiveFontFamiliesAreOfferedAndAMissingOneSaysWhatStandsIn() {
    WindowRig w;
    w.dialog->setActiveTab(3);
    const QStringList five = {"JetBrains Mono", "Cascadia Code", "Fira Code", "Consolas", "Inter"};
    QCOMPARE(SettingsTabAppearance::offeredFontFamilies(), five);
    for (const QString& family : five) {
      QPushButton* chip = w.find(QStringLiteral("font_") + family);
      QVERIFY2(chip && chip->isVisible(), qPrintable(family));
      // Each chip is drawn in the face the editor would use for the family.
      QCOMPARE(chip->font().family(), SettingsTabAppearance::editorFaceFor(family));
      // Which families exist depends on the machine, so each chip is checked against the font
      // database: a tool tip appears exactly when the family is missing.
      const bool installed = QFontDatabase::hasFamily(family);
      QCOMPARE(chip->toolTip().isEmpty(), installed);
      if (!installed)
        QVERIFY2(chip->toolTip().contains(QFontInfo(chip->font()).family()), qPrintable(family));
    }
    // Choosing a family that is not installed here says which face the editor shows instead.
    QString missing;
    // Any missing family serves; the loop keeps the last one it meets.
    for (const QString& family : five) {
      if (!QFontDatabase::hasFamily(family)) missing = family;
    }
    // With nothing missing, the rest of the slot cannot run. The checks on the chips above have
    // been made by then.
    if (missing.isEmpty()) QSKIP("all five families are installed here");
    w.find(QStringLiteral("font_") + missing)->click();
    // The preference keeps the family that was chosen, not the face that stands in for it.
    QCOMPARE(w.rig.prefs().fontFamily, missing);
    QVERIFY(w.selected(QStringLiteral("font_") + missing));
    auto* note = w.find<QLabel>(QStringLiteral("font_fallback_note"));
    QVERIFY(note->isVisible());
    QCOMPARE(note->text(), missing + QStringLiteral(" is not installed here: the editor shows it in ") +
                               SettingsTabAppearance::editorFaceFor(missing) + u'.');
  }

  void appearanceControlsAndRefreshingWritesNothingBack() {
    WindowRig w;
    w.dialog->setActiveTab(3);
    QCOMPARE(w.text("font_size_readout"), QString("14.5 pt"));
    // Unrelated changes refresh the sliders without storing the slider's rounded size.
    w.find("preset_nord")->click();
    QCOMPARE(w.rig.prefs().themeId, QString("nord"));
    QCOMPARE(w.rig.prefs().fontSize, 14.5);
    QCOMPARE(w.rig.prefs().lineHeightMultiplier, 1.6);
    QCOMPARE(w.text("line_height_readout"), QString("1.60x"));
    QSlider* size = w.find<QSlider>("font_size_slider");
    size->setValue(1);
    // Step 1 is 11 + 13/24, about 11.54, which the readout rounds to 11.5 while the preference
    // keeps the full value. The comparison allows for floating-point error.
    QVERIFY(qAbs(w.rig.prefs().fontSize - (11 + 13.0 / 24)) < 1e-9);
    QCOMPARE(w.text("font_size_readout"), QString("11.5 pt"));
    QCOMPARE(size->maximum(), 24);
    QCOMPARE(SettingsTabAppearance::fontSizeAt(24), EditorPreferences::kMaxFontSize);
    QCOMPARE(SettingsTabAppearance::fontSizeAt(0), EditorPreferences::kMinFontSize);

    w.find<QSlider>("scale_slider")->setValue(7);
    QCOMPARE(w.rig.prefs().uiScale, 2.0);
    QVERIFY(!w.find("scale_reset")->isHidden());
    w.find("scale_reset")->click();
    QCOMPARE(w.rig.prefs().uiScale, 1.0);
    QVERIFY(w.find("scale_reset")->isHidden());
    // Set through the service, not the slider. The slider moves to position 4 to follow it, and
    // 1.3 must still be stored afterwards: following a change must not count as a new choice by
    // the user.
    w.rig.settings().setUiScale(1.3);
    QCOMPARE(w.text("scale_readout"), QString("130%"));
    QCOMPARE(w.find<QSlider>("scale_slider")->value(), 4);
    QCOMPARE(w.rig.prefs().uiScale, 1.3);

    w.find<QSlider>("opacity_slider")->setValue(15);
    QVERIFY(qAbs(w.rig.prefs().windowOpacity - 0.85) < 1e-9);
    QCOMPARE(w.text("opacity_readout"), QString("85%"));

    // A token colour from the picker; the preset's own colour removes the override again.
    QVERIFY(w.find("reset_tokens")->isHidden());
    w.find("token_number")->click();
    auto* picker = w.host.findChild<ColorPickerDialog*>();
    QVERIFY(picker);
    // Choosing a swatch only changes the picker's selection; apply() hands it over, and the retry
    // below waits for it to be stored.
    picker->chooseSwatch(0);
    picker->apply();
    QTRY_VERIFY(w.rig.prefs().customSyntaxColors.contains("number"));
    QCOMPARE(w.rig.prefs().customSyntaxColors.value("number"), 0xFF38BDF8u);
    QVERIFY(!w.find("reset_tokens")->isHidden());
    // The first picker may outlive its apply() for a while. Waiting until it is gone, or until
    // another is found first, keeps the next lookup from returning the old one. The pointer is
    // only compared here, never followed.
    QTRY_VERIFY(!w.host.findChild<ColorPickerDialog*>() || w.host.findChild<ColorPickerDialog*>() != picker);
    w.find("token_number")->click();
    picker = w.host.findChild<ColorPickerDialog*>();
    QVERIFY(picker);
    // Applying the default colour must remove the entry for the token, not store the default as an
    // override. The button that resets the tokens hides once no override is left.
    picker->resetToDefault();
    picker->apply();
    QTRY_VERIFY(!w.rig.prefs().customSyntaxColors.contains("number"));
    QVERIFY(w.find("reset_tokens")->isHidden());

    w.find("settings_reset")->click();
    QCOMPARE(w.rig.prefs().themeId, QString("obsidian"));
    QCOMPARE(w.rig.prefs().fontSize, 14.5);
    QCOMPARE(w.rig.prefs().windowOpacity, 1.0);
    // The reset must also reach the window: the last opacity in the rig's list is the full one
    // again.
    QCOMPARE(w.rig.opacities.back(), 1.0);
  }

  void theColourPickerKeepsTheLastValidSelection() {
    QWidget host;
    host.resize(600, 500);
    host.show();
    // The arguments are the current colour, the default that resetToDefault() returns to, and the
    // title.
    ColorPickerDialog picker(QColor::fromRgba(0xFFFACC15u), QColor::fromRgba(0xFF123456u), "Pick");
    QCOMPARE(picker.markedSwatch(), 11);
    QCOMPARE(picker.hexText(), QString("FACC15"));
    auto* hex = picker.findChild<QLineEdit*>("picker_hex");
    // With the whole text selected, the first typed key replaces it, so the field holds only what
    // is typed next.
    hex->selectAll();
    QTest::keyClicks(hex, "GG8800");
    QCOMPARE(picker.hexError(), QString("Invalid 6-digit hex"));
    // G is no hexadecimal digit. The field shows an error, but the selection stays at the last
    // valid colour, so applying now would not hand over a broken one.
    QCOMPARE(picker.selectedColor().rgba(), 0xFFFACC15u);
    // A swatch rewrites the field and clears its error.
    picker.chooseSwatch(13);
    QCOMPARE(picker.hexText(), QString("34D399"));
    QVERIFY(picker.hexError().isEmpty());
    hex->selectAll();
    // Leading number signs are dropped and lower case is accepted. The colour matches no swatch,
    // so the marked index is -1.
    QTest::keyClicks(hex, "##ff8800");
    QCOMPARE(picker.selectedColor().rgba(), 0xFFFF8800u);
    QCOMPARE(picker.markedSwatch(), -1);
    picker.resetToDefault();
    QCOMPARE(picker.selectedColor().rgba(), 0xFF123456u);
    std::optional<QColor> result;
    // The signal carries a colour after apply() and an empty optional after cancel().
    connect(&picker, &ColorPickerDialog::finished, [&](std::optional<QColor> c) { result = c; });
    picker.apply();
    QVERIFY(result && result->rgba() == 0xFF123456u);

    // A colour with transparency keeps its alpha until another is chosen.
    ColorPickerDialog translucent(QColor::fromRgba(0x80112233u), QColor(), "Pick");
    // The field shows the six digits of red, green and blue only; the alpha of 0x80 survives in
    // the selected colour.
    QCOMPARE(translucent.hexText(), QString("112233"));
    QCOMPARE(translucent.selectedColor().rgba(), 0x80112233u);
    // Starts with a colour, so that finding it empty at the end proves the signal was sent.
    std::optional<QColor> cancelled = QColor(Qt::red);
    connect(&translucent, &ColorPickerDialog::finished, [&](std::optional<QColor> c) { cancelled = c; });
    translucent.cancel();
    QVERIFY(!cancelled);
  }

  void editorKeysAreValidatedAndDefaultsSaySo() {
    WindowRig w;
    w.dialog->setActiveTab(4);
    w.find<QCheckBox>("evaluate_switch")->click();
    QVERIFY(!w.rig.prefs().evaluateOnType);
    QCOMPARE(w.text("timing_chip"), QString("Manual (Enter)"));
    // With evaluation on Enter the delay means nothing, so its row is hidden. Its value is kept:
    // switching back on shows 50 ms again.
    QVERIFY(w.find<QWidget>("delay_row")->isHidden());
    w.find<QCheckBox>("evaluate_switch")->click();
    QCOMPARE(w.text("timing_chip"), QString("50 ms"));
    w.find<QSlider>("delay_slider")->setValue(0);
    // Zero is a valid delay and is shown as 0 ms, not as manual evaluation.
    QCOMPARE(w.rig.prefs().debounceDelayMs, 0);
    QCOMPARE(w.text("timing_chip"), QString("0 ms"));
    w.find("copy_raw")->click();
    QCOMPARE(w.rig.prefs().copyFormatOnResultClick, QString("raw"));

    QCOMPARE(w.find("keys_new_page")->text(), QString("Ctrl+T"));
    // Four ways to be refused: Shift as the only modifier, a letter with no modifier, two keys
    // after the modifier, and a modifier with no key.
    for (const char* refused : {"Shift+K", "K", "Ctrl+K+L", "Ctrl+"}) {
      w.find("keys_new_page")->click();
      auto* field = w.find<QLineEdit>("keybinding_field");
      field->setText(QString::fromLatin1(refused));
      w.find("keybinding_save")->click();
      QCOMPARE(w.text("keybinding_error"),
               QString("Use a modifier with a key, e.g. Ctrl+Alt+K, or a function key like F9."));
      w.find("keybinding_cancel")->click();
      // The closed editor can linger until the event loop runs. Without the wait, the next round
      // might find the old field instead of the new one.
      QTRY_VERIFY(!w.host.findChild<QLineEdit*>("keybinding_field"));
    }
    QVERIFY(w.rig.prefs().keybindings.isEmpty());
    w.find("keys_new_page")->click();
    // Surrounding spaces are trimmed, but the case is stored and shown as typed.
    w.find<QLineEdit>("keybinding_field")->setText("  ctrl+alt+k  ");
    w.find("keybinding_save")->click();
    QCOMPARE(w.rig.prefs().keybindings.value("new_page"), QString("ctrl+alt+k"));
    QCOMPARE(w.find("keys_new_page")->text(), QString("ctrl+alt+k"));
    QVERIFY(w.toasts().isEmpty());
    QTRY_VERIFY(!w.host.findChild<QLineEdit*>("keybinding_field"));

    // Ctrl+T was the theme shortcut's earlier default: stored, but it says that it takes no effect.
    w.find("keys_cycle_theme")->click();
    w.find<QLineEdit>("keybinding_field")->setText("Ctrl+T");
    w.find("keybinding_save")->click();
    QCOMPARE(w.rig.prefs().keybindings.value("cycle_theme"), QString("Ctrl+T"));
    // The button shows the key that works, F10, while the preference holds the one that was typed.
    // The toast explains the difference.
    QCOMPARE(w.find("keys_cycle_theme")->text(), QString("F10"));
    QCOMPARE(w.toasts().size(), 1);
    QVERIFY(w.toasts().first().startsWith("No effect: Ctrl+T"));

    // This clears every changed shortcut at once; the tab's own reset below then restores the copy
    // format.
    w.find("keys_reset")->click();
    QVERIFY(w.rig.prefs().keybindings.isEmpty());
    w.find("settings_reset")->click();
    QCOMPARE(w.rig.prefs().copyFormatOnResultClick, QString("formatted"));
  }

  // Scrolling the page over a drop-down or a slider leaves its setting alone: the wheel turn goes on
  // to the page, which scrolls; only a control the user has focused takes wheel turns.
  void theWheelChangesAControlOnlyWhileItHasTheFocus_data() {
    // Each row names a tab and a control on it. The value must be able to move in the direction of
    // the wheel turn, so a control that starts at the end of its range would fail the last part.
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("name");
    QTest::newRow("scale drop-down") << 3 << "scale_list";
    QTest::newRow("scale slider") << 3 << "scale_slider";
    QTest::newRow("font size") << 3 << "font_size_slider";
    QTest::newRow("decimal precision") << 0 << "precision_slider";
    QTest::newRow("evaluation delay") << 4 << "delay_slider";
  }
  void theWheelChangesAControlOnlyWhileItHasTheFocus() {
    QFETCH(int, tab);
    QFETCH(QString, name);
    guardControlWheel();  // as the application does at start
    WindowRig w;
    // A low host makes the pages taller than their view; the check on the scroll range below
    // depends on it.
    w.host.resize(1000, 560);  // every page scrolls
    QVERIFY(QTest::qWaitForWindowExposed(&w.host));
    // A widget has the keyboard focus only in the active window, and hasFocus() is tested later.
    QApplication::setActiveWindow(&w.host);
    w.dialog->setActiveTab(tab);
    auto* page = qobject_cast<QScrollArea*>(w.dialog->tab(tab));
    auto* control = w.find<QWidget>(name);
    QTRY_VERIFY(control->isVisible());
    // Strong focus comes from Tab or a click. Qt's wheel focus would also give it on a wheel turn,
    // and the turn would then change the value after all.
    QCOMPARE(control->focusPolicy(), Qt::StrongFocus);
    // The control in the middle of the page's view, with room to scroll either way.
    QScrollBar* scroll = page->verticalScrollBar();
    QVERIFY(scroll->maximum() > 0);
    page->ensureWidgetVisible(control, 0, page->viewport()->height() / 2);
    QCoreApplication::processEvents();
    // Reads a slider's value or a drop-down's index, so the same steps serve both kinds of
    // control.
    const auto value = [&] {
      if (auto* slider = qobject_cast<QSlider*>(control)) return slider->value();
      return qobject_cast<QComboBox*>(control)->currentIndex();
    };
    // Comparing the whole export shows a change to any exported preference, not only to the one
    // behind this control.
    const auto settings = [&] { return SettingsService::exportJson(w.rig.prefs()); };
    const int before = value();
    const QString stored = settings();
    // Turned the way the page can still scroll, and handed on from the control through its parents
    // until one takes it, as the application does with a turn of the real wheel.
    const int turn = scroll->value() < scroll->maximum() ? -120 : 120;
    const auto wheel = [&] {
      // The position is relative to the widget that gets the event, so it is mapped to the parent
      // at each step up.
      QPointF at = control->rect().center();
      for (QWidget* widget = control; widget; widget = widget->parentWidget()) {
        // An angle of 120 is one notch of an ordinary wheel; a negative one turns towards the user
        // and scrolls down.
        QWheelEvent event(at, widget->mapToGlobal(at), QPoint(), QPoint(0, turn), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(widget, &event);
        // Stops at the first widget that accepts the turn, or at a window, beyond which a turn is
        // not passed on.
        if (event.isAccepted() || widget->isWindow()) return;
        at = widget->mapToParent(at);
      }
    };
    const int scrolled = scroll->value();
    wheel();
    QCOMPARE(value(), before);
    QCOMPARE(settings(), stored);
    // The turn must not have given the control the focus either, or a second turn would change the
    // setting.
    QVERIFY(!control->hasFocus());
    QVERIFY2(scroll->value() != scrolled, "the page did not scroll");

    control->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(control->hasFocus());
    // Centred again, and the position read only afterwards, so that scrolling caused by the focus
    // change is not taken for the wheel's work.
    page->ensureWidgetVisible(control, 0, page->viewport()->height() / 2);
    QCoreApplication::processEvents();
    const int pageAt = scroll->value();
    wheel();
    QVERIFY(value() != before);
    QVERIFY(settings() != stored);
    // The focused control accepts the turn, so it goes no further and the page stays where it is.
    QCOMPARE(scroll->value(), pageAt);
  }

  // A combination the editor runs itself never reaches a window-wide shortcut: it is refused with
  // the editor's use, and the same letter with other modifiers is free.
  void theShortcutEditorRefusesTheEditorsOwnKeys() {
    WindowRig w;
    w.dialog->setActiveTab(4);
    // Each pair holds a combination and the use named in the refusal. The one in lower case shows
    // that the comparison ignores case while the message repeats the keys as typed.
    const QList<std::pair<const char*, const char*>> refused = {{"Ctrl+S", "Save"},
                                                                {"ctrl+shift+s", "Save As"},
                                                                {"Ctrl+H", "Find and Replace"},
                                                                {"Alt+Left", "Move Tab Left"},
                                                                {"Ctrl+Shift+Tab", "Previous Tab"},
                                                                {"Ctrl+W", "Close Sheet"},
                                                                {"Ctrl+C", "Copy"},
                                                                {"Ctrl+V", "Paste"},
                                                                {"Ctrl+Right", "Next Word"}};
    for (const auto& [keys, use] : refused) {
      w.find("keys_open_settings")->click();
      w.find<QLineEdit>("keybinding_field")->setText(QString::fromLatin1(keys));
      w.find("keybinding_save")->click();
      QCOMPARE(w.text("keybinding_error"),
               QString::fromLatin1(keys) + QStringLiteral(" is already the editor's key for ") +
                   QString::fromLatin1(use) + QStringLiteral(". Choose another combination."));
      w.find("keybinding_cancel")->click();
      QTRY_VERIFY(!w.host.findChild<QLineEdit*>("keybinding_field"));
    }
    QVERIFY(w.rig.prefs().keybindings.isEmpty());
    // A shortcut's own default is no conflict with itself.
    w.find("keys_close_page")->click();
    w.find<QLineEdit>("keybinding_field")->setText("Ctrl+W");
    w.find("keybinding_save")->click();
    QTRY_VERIFY(!w.host.findChild<QLineEdit*>("keybinding_field"));
    w.find("keys_open_settings")->click();
    // Ctrl+S and Ctrl+Shift+S are taken, but the match is on the whole combination, so this one is
    // stored.
    w.find<QLineEdit>("keybinding_field")->setText("Ctrl+Alt+S");
    w.find("keybinding_save")->click();
    QTRY_VERIFY(!w.host.findChild<QLineEdit*>("keybinding_field"));
    QCOMPARE(w.rig.prefs().keybindings.value("open_settings"), QString("Ctrl+Alt+S"));
    QCOMPARE(w.find("keys_open_settings")->text(), QString("Ctrl+Alt+S"));
  }

  void languageSearchAndRightToLeft() {
    WindowRig w;
    w.dialog->setActiveTab(5);
    QCOMPARE(w.text("language_list_title"), QString("Available Languages (20)"));
    w.find<QLineEdit>("language_search")->setText("ar");
    // The search narrows the list from 20 languages to 2, and the title counts the matches.
    QCOMPARE(w.text("language_list_title"), QString("Available Languages (2)"));
    // A tile that no longer matches may be deleted or merely hidden; either will do, and the retry
    // allows for a late removal.
    QTRY_VERIFY(!w.host.findChild<QPushButton*>("language_en") ||
                w.host.findChild<QPushButton*>("language_en")->isHidden());
    w.find("language_ar")->click();
    QCOMPARE(w.rig.locale.currentLanguage(), AppLanguage::arabic);
    // Choosing the language turns the open window round at once, without reopening it.
    QCOMPARE(w.dialog->layoutDirection(), Qt::RightToLeft);
    QCOMPARE(w.text("language_preview_line"),
             QString("Kiv automatically understands math expressions written in Arabic:"));
    QCOMPARE(w.text("language_sample"), sampleExpression(AppLanguage::arabic));
    QCOMPARE(w.text("settings_title"), QString::fromUtf8("مركز الإعدادات الشامل"));
    w.find("settings_reset")->click();
    QCOMPARE(w.rig.locale.currentLanguage(), AppLanguage::english);
    QCOMPARE(w.dialog->layoutDirection(), Qt::LeftToRight);
    // The reset returns the language and the direction but leaves the typed search alone, since it
    // is no setting.
    QCOMPARE(w.find<QLineEdit>("language_search")->text(), QString("ar"));
  }

  void exportAndImportGoThroughTheClipboard() {
    WindowRig w;
    w.rig.settings().setDecimalPrecision(9);
    w.find("settings_export")->click();
    const QString exported = QGuiApplication::clipboard()->text();
    QCOMPARE(exported, SettingsService::exportJson(w.rig.prefs()));
    QCOMPARE(w.toasts(), QStringList{"Copied to clipboard: Settings JSON"});
    w.clearToasts();

    // Changed after the export, so that the 9 found below can only come from the import.
    w.rig.settings().setDecimalPrecision(2);
    // White space before the opening brace must not hide the JSON.
    QGuiApplication::clipboard()->setText("\n   " + exported);
    w.find("settings_import")->click();
    QCOMPARE(w.rig.prefs().decimalPrecision, 9);
    QCOMPARE(w.toasts(), QStringList{"Settings successfully imported!"});
    w.clearToasts();

    // A valid array, but settings are an object, so this counts as no JSON found.
    QGuiApplication::clipboard()->setText("[1, 2]");
    w.find("settings_import")->click();
    QCOMPARE(w.toasts(), QStringList{"No valid JSON found in clipboard"});
    w.clearToasts();
    // Starts like an object but breaks off, which is reported as malformed and not as missing.
    QGuiApplication::clipboard()->setText("{\"decimalPrecision\": ");
    w.find("settings_import")->click();
    QCOMPARE(w.toasts(), QStringList{"Import failed: Malformed JSON"});
    w.clearToasts();
    // Well-formed JSON with the wrong type for a number gets the same message. The import changes
    // nothing: the precision is still 9.
    QGuiApplication::clipboard()->setText("{\"decimalPrecision\": \"nine\"}");
    w.find("settings_import")->click();
    QCOMPARE(w.toasts(), QStringList{"Import failed: Malformed JSON"});
    QCOMPARE(w.rig.prefs().decimalPrecision, 9);
    w.clearToasts();
    // An empty object is a valid import. Settings it does not name take their defaults instead of
    // keeping their present values, so the 9 is lost.
    QGuiApplication::clipboard()->setText("{}");
    w.find("settings_import")->click();
    QVERIFY(w.rig.prefs() == EditorPreferences());
    QCOMPARE(w.toasts(), QStringList{"Settings successfully imported!"});
  }
};

// The class is declared in a source file, so its generated meta-object code is included at the
// end, after the class it refers to.
KIV_TEST_MAIN(SettingsWindowTest)
#include "settings_window_test.moc"
