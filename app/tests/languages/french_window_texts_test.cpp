/*
 * Builds the editor screen and the settings dialog under a chosen language and compares the texts
 * in their widget trees with translations written out here. readableTextsOfWindow flattens a tree
 * into a list of strings; the tests then look there for texts that must be present and for English
 * ones that must be gone. The language is set before a window is constructed, so what is tested is
 * the text a window starts with, not a switch while it is open. The tab menu is read after the
 * main window, because reading it opens another page.
 */
#include <QAbstractButton>
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <memory>

#include "kiv/app/core/widgets/title_bar_drag_area.h"
#include "kiv/app/features/editor/tabs/tab_strip.h"
#include "kiv/app/features/editor/views/empty_page_overlay.h"
#include "kiv/app/features/settings/settings_center_dialog.h"
#include "kiv/app/features/status/telemetry_footer.h"
#include "support/footer_chips.h"
#include "support/scripted_editor.h"
#include "support/settings_rig.h"
#include "support/test_main.h"

using namespace kiv;

namespace {

// Every text a person can read in the widget and its children: labels, button captions, chips,
// tooltips, empty-field hints and menu entries.
QStringList readableTextsOfWindow(const QWidget& root) {
  // The checks below are not exclusive, so one widget can add several texts, such as a tooltip and
  // a caption. Visibility is not looked at: hidden widgets count as well. Apart from tooltips,
  // empty texts may enter the list.
  QStringList texts;
  QList<QWidget*> widgets = root.findChildren<QWidget*>();
  // findChildren leaves out the root itself, so it is added by hand. The cast is there because the
  // list holds non-const pointers; the loop reads through const ones.
  widgets.prepend(const_cast<QWidget*>(&root));
  for (const QWidget* widget : widgets) {
    if (!widget->toolTip().isEmpty()) texts << widget->toolTip();
    if (const auto* label = qobject_cast<const QLabel*>(widget)) texts << label->text();
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) texts << button->text();
    if (const auto* field = qobject_cast<const QLineEdit*>(widget)) texts << field->placeholderText();
    if (const auto* search = qobject_cast<const SearchCommandsBox*>(widget)) texts << search->placeholder();
    if (const auto* hints = qobject_cast<const GhostHints*>(widget))
      texts << hints->texts().heading << hints->texts().examples;
    if (const auto* chip = qobject_cast<const TelemetryChip*>(widget))
      texts << chip->label() << chip->value();
    // Menu entries are actions, not child widgets, so this is the step that makes the function
    // work on a QMenu.
    for (const QAction* action : widget->actions())
      texts << action->text().replace(QStringLiteral("&&"), "&");
  }
  return texts;
}

// Matches part of a text, for wording that may stand inside a longer tooltip.
// QStringList::contains, used elsewhere in these tests, wants a whole entry.
bool anyTextContains(const QStringList& texts, const QString& wanted) {
  return std::any_of(texts.begin(), texts.end(), [&](const QString& text) { return text.contains(wanted); });
}

// The texts of the tab menu of the first tab, with a second tab open so that the closing entries
// show too.
QStringList tabMenuTexts(ScriptedEditor& editor) {
  editor.controller().newPage();
  settleFooter();
  auto* strip = editor.screen->findChild<ScratchpadTabStrip*>();
  // With no strip or no menu the list comes back empty, and the caller then fails on the first
  // entry it expects instead of crashing here.
  if (!strip) return {};
  // The guarded pointer turns null if closing the menu already deletes it, and deleting null does
  // nothing. The texts must be copied out before that.
  QPointer<QMenu> menu = strip->showTabContextMenu(0, QPoint(10, 10));
  if (!menu) return {};
  QStringList texts = readableTextsOfWindow(*menu);
  menu->close();
  delete menu.data();
  return texts;
}

}  // namespace

// With French (or Arabic) chosen, the texts that have a translation read in that language in the
// main window, its tab menu and the settings window, while the texts that stay English in every
// language stay so.
class FrenchWindowTextsTest : public QObject {
  Q_OBJECT

 private slots:
  void theMainWindowReadsFrench() {
    // Declared before the editor, so it is destroyed after it and its locale outlives the widgets.
    test::SettingsRig rig;
    // Must come before the editor is built, since the test is about the texts a window is created
    // with.
    rig.locale.setLanguage(AppLanguage::french);
    ScriptedEditor editor;
    editor.screen->resize(1200, 700);
    editor.screen->show();
    QVERIFY(QTest::qWaitForWindowExposed(editor.screen.get()));
    settleFooter();
    // Taken before the tab menu is opened: tabMenuTexts adds a second page, while the start panel
    // and the empty sheet hints are wanted as they are at start.
    const QStringList window = readableTextsOfWindow(*editor.screen);
    const QStringList french = {
        "Nouvelle page (Ctrl+T)",                 // tab strip
        "Diviser vers le volet droit",            // tab strip's split button
        "Centre de Paramètres (Ctrl+,)",          // title bar and status bar
        "Studio de fonctions (Ctrl+F)",           // title bar
        "Réduire",                                // title bar
        "Fermer",                                 // title bar
        "Agrandir",                               // title bar
        "Rechercher commandes, exemples, aide…",  // title bar search
        "Lignes",                                 // status bar
        "Onglets",                                // status bar
        "Ou commencer par",                       // start panel
        "Démarrage rapide",                       // start panel
        "Essayez de taper :",                     // empty sheet hints
    };
    // A partial match is enough here, so a translation may be surrounded by other text.
    for (const QString& text : french) QVERIFY2(anyTextContains(window, text), qPrintable(text));
    const QStringList english = {
        "New Scratchpad (Ctrl+T)", "Split to Right Pane", "Settings Center (Ctrl+,)", "Lines", "Tabs",
        "Or start from",           "Quick Start"};
    // Whole entries are compared here, because short words such as Lines or Tabs could also be
    // part of longer texts that rightly stay English.
    for (const QString& text : english) QVERIFY2(!window.contains(text), qPrintable(text));
    // Texts that are English in every language.
    QVERIFY(anyTextContains(window, "Guide & help (F1)"));

    const QStringList menu = tabMenuTexts(editor);
    const QStringList frenchMenu = {"Diviser vers le volet droit",
                                    "Épingler l'onglet",
                                    "Enregistrer dans un fichier (Ctrl+S)",
                                    "Enregistrer sous (avec les résultats calculés)",
                                    "Renommer l'onglet",
                                    "Fermer la page (Ctrl+W)",
                                    "Fermer les autres pages",
                                    "Fermer les pages à droite",
                                    "Fermer toutes les pages"};
    // Menu entries must match in full, including the shortcut in brackets.
    for (const QString& text : frenchMenu) QVERIFY2(menu.contains(text), qPrintable(text));
    // Two entries whose French wording was found above must not show up in English beside it.
    QVERIFY(!menu.contains("Pin Tab"));
    QVERIFY(!menu.contains("Close All Tabs"));
  }

  void theSettingsWindowReadsFrench() {
    test::SettingsRig rig;
    rig.locale.setLanguage(AppLanguage::french);
    SettingsCenterDialog dialog(rig.settings());
    dialog.resize(820, 720);
    // The qualified call reaches QWidget's own show() whatever the dialog class declares under
    // that name.
    dialog.QWidget::show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    const QStringList window = readableTextsOfWindow(dialog);
    const QStringList french = {
        "Centre de Préférences et Paramètres",
        "Personnalisez le moteur de calcul, le formatage, les thèmes et l'éditeur",
        "Calcul",
        "Formatage",
        "Devises & FX",
        "Apparence",
        "Éditeur & Raccourcis",
        "Langue",
        "À propos",
        "Rétablir les valeurs par défaut",
        "Exporter JSON",
        "Importer JSON",
        "Terminé",
        "Langue et Région",
        "Choisissez la langue de l'interface et du calcul naturel.",
        "Rechercher une langue...",
    };
    // Unlike in the main window, the whole text must match, so even a changed full stop or
    // ellipsis makes this fail.
    for (const QString& text : french) QVERIFY2(window.contains(text), qPrintable(text));
    const QStringList english = {"Full-Control Settings Center", "Done", "Language & Region",
                                 "Search languages..."};
    for (const QString& text : english) QVERIFY2(!window.contains(text), qPrintable(text));
    // The rest of the page is English in every language.
    QVERIFY(window.contains("Available Languages (20)"));
    QVERIFY(window.contains("Natural-Language Calculation Preview"));
  }

  void arabicReadsArabicRightToLeft() {
    test::SettingsRig rig;
    rig.locale.setLanguage(AppLanguage::arabic);
    ScriptedEditor editor;
    editor.screen->resize(1200, 700);
    editor.screen->show();
    QVERIFY(QTest::qWaitForWindowExposed(editor.screen.get()));
    settleFooter();
    const QStringList window = readableTextsOfWindow(*editor.screen);
    // The shortcut stays in Latin letters inside the Arabic text, so it is part of the expected
    // string.
    QVERIFY(anyTextContains(window, QStringLiteral("ورقة جديدة (Ctrl+T)")));
    QVERIFY(anyTextContains(window, QStringLiteral("مركز الإعدادات (Ctrl+,)")));
    const QStringList menu = tabMenuTexts(editor);
    QVERIFY(menu.contains(QStringLiteral("تثبيت التبويب")));
    QVERIFY(menu.contains(QStringLiteral("إغلاق كل التبويبات")));

    // This dialog is never shown: its texts are read straight after construction, so they have to
    // be set by then.
    SettingsCenterDialog dialog(rig.settings());
    const QStringList settings = readableTextsOfWindow(dialog);
    QVERIFY(settings.contains(QStringLiteral("مركز الإعدادات الشامل")));
    QVERIFY(settings.contains(QStringLiteral("اللغة والمنطقة")));
  }
};

KIV_TEST_MAIN(FrenchWindowTextsTest)
#include "french_window_texts_test.moc"
