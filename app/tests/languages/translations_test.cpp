/*
 * Holds the translation tables and the lookups built on them to their rules. The table tests walk
 * the rows directly and ask that each key is unique in its table and has a text in each language.
 * The lookup tests then go in by two routes: AppTranslations made for a given language, which
 * needs no shared state, and the translated...Text functions, which read the LocaleController
 * installed by a ScopedInstance. The last test covers the hints of an empty sheet, which are
 * fetched by language and not through a table.
 */
#include <QSet>
#include <QTest>

#include "kiv/app/core/document/editor_texts.h"
#include "kiv/app/core/i18n/app_translations.h"
#include "kiv/app/core/i18n/locale_controller.h"
#include "kiv/app/core/widgets/kit_text.h"
#include "kiv/app/features/editor/views/empty_page_overlay.h"
#include "support/test_main.h"

using namespace kiv;

namespace {

// Every table of interface texts; a window's new table joins this list.
std::vector<const TranslationTable*> everyTranslationTable() {
  return {&AppTranslations::table(), &UiStrings::table(), &kitTranslations()};
}

// A controller at a fixed language that reads and writes no file.
std::unique_ptr<LocaleController> controllerIn(AppLanguage language) {
  auto controller = std::make_unique<LocaleController>([] { return std::optional<QString>(); },
                                                       [] { return QStringLiteral("en_US"); });
  controller->setLanguage(language);
  return controller;
}

}  // namespace

class TranslationsTest : public QObject {
  Q_OBJECT

 private slots:
  // Goes table by table, row by row, language by language. The set of keys starts empty for each
  // table, so one English text may stand in two tables but not twice in the same one.
  void everyKeyHasATextInEveryLanguage() {
    for (const TranslationTable* table : everyTranslationTable()) {
      QSet<QString> keys;
      for (const TranslationRow& row : table->rows()) {
        const QString key = QString::fromUtf8(row.english);
        // Names the table and the key in each failure message, since one loop covers all rows and
        // a bare failure would not tell which row broke.
        const QByteArray where = QByteArray(table->name()) + ": " + row.english;
        QVERIFY2(!key.isEmpty(), where.constData());
        QVERIFY2(!keys.contains(key), ("repeated " + where).constData());
        keys.insert(key);
        for (const AppLanguageInfo& info : appLanguages()) {
          const QString text = rowText(row, info.language);
          QVERIFY2(!text.trimmed().isEmpty(), (where + " in " + info.code).constData());
          if (info.language != AppLanguage::english) {
            // The row has no slot in others for English, so a language's slot is its position less
            // one: position 1 reads others[0]. Looking at the slot itself, past rowText, finds a
            // missing translation even where rowText gives some other non-empty text.
            const char* own = row.others[languagePosition(info.language) - 1];
            QVERIFY2(own && *own, (where + " has no text in " + info.code).constData());
          }
          // A combined text keeps its " / " in every language.
          if (key.contains(QStringLiteral(" / "))) {
            QVERIFY2(text.contains(QStringLiteral(" / ")), (where + " in " + info.code).constData());
          }
        }
      }
    }
  }

  void theSharedTableHoldsTheSixteenTexts() {
    // The whole list is compared in order, so a row added, dropped or moved in the shared table
    // fails here until this list is changed with it.
    const QStringList expected = {"Search commands, samples, help…",
                                  "Keep window on top",
                                  "Show engine details in status bar",
                                  "Clear this sheet",
                                  "About Kiv",
                                  "Or start from",
                                  "Quick Start",
                                  "Samples",
                                  "Open file…",
                                  "Guide",
                                  "Recent files",
                                  "Find in sheet",
                                  "Replace with",
                                  "No results",
                                  "Replace",
                                  "Replace all"};
    QStringList keys;
    for (const TranslationRow& row : UiStrings::table().rows()) keys << QString::fromUtf8(row.english);
    QCOMPARE(keys, expected);
  }

  void looksTextsUpByTheirEnglishForm() {
    // The language comes with the AppTranslations argument, so these lookups need no installed
    // controller.
    QCOMPARE(UiStrings::ui(AppTranslations(AppLanguage::french), QStringLiteral("Replace all")),
             QStringLiteral("Tout remplacer"));
    QCOMPARE(UiStrings::ui(AppTranslations(AppLanguage::german), QStringLiteral("Replace all")),
             QStringLiteral("Alle ersetzen"));
    QCOMPARE(UiStrings::ui(AppTranslations(AppLanguage::english), QStringLiteral("Replace all")),
             QStringLiteral("Replace all"));
    // A text that is not a key comes back unchanged, in every language.
    QCOMPARE(UiStrings::ui(AppTranslations(AppLanguage::french), QStringLiteral("Not a key")),
             QStringLiteral("Not a key"));
  }

  void theWindowSizeTextSplitsIntoItsTwoLabels() {
    const AppTranslations english(AppLanguage::english);
    QCOMPARE(english.maximizeWindowLabel(), QStringLiteral("Maximize"));
    QCOMPARE(english.restoreWindowLabel(), QStringLiteral("Restore"));
    QCOMPARE(english.languageSettingsTitle(), QStringLiteral("Language & Region"));
    const AppTranslations german(AppLanguage::german);
    QCOMPARE(german.maximizeWindowLabel(), QStringLiteral("Maximieren"));
    QCOMPARE(german.restoreWindowLabel(), QStringLiteral("Wiederherstellen"));
    // English and German are checked word for word above. The loop holds each language to a weaker
    // rule, that no slash of the combined text is left over in either label.
    for (const AppLanguageInfo& info : appLanguages()) {
      const AppTranslations texts(info.language);
      QVERIFY2(!texts.maximizeWindowLabel().contains(QLatin1Char('/')), info.code);
      QVERIFY2(!texts.restoreWindowLabel().contains(QLatin1Char('/')), info.code);
    }
  }

  void windowsReadTheCurrentLanguage() {
    // The scope is declared after the controller and so is destroyed before it; the other order
    // would leave the installed instance referring to a controller that is gone.
    auto controller = controllerIn(AppLanguage::french);
    LocaleController::ScopedInstance scope(*controller);
    QVERIFY(AppTranslations::of().language() == AppLanguage::french);
    QCOMPARE(translatedKitText("Close"), QStringLiteral("Fermer"));
    QCOMPARE(translatedKitText("Settings Center (Ctrl+,)"), QStringLiteral("Centre de Paramètres (Ctrl+,)"));
    // The kit falls back to the shared texts, and to the English text itself.
    QCOMPARE(translatedKitText("Keep window on top"), QStringLiteral("Garder la fenêtre au premier plan"));
    // The language is French here, yet the English key comes back, because no French text is found
    // for it.
    QCOMPARE(translatedKitText("Guide & help (F1)"), QStringLiteral("Guide & help (F1)"));
    QCOMPARE(translatedEditorText("Find in sheet"), QStringLiteral("Rechercher dans la feuille"));
    // The language is read at each lookup: the same key that gave "Fermer" above now gives
    // "Close", with no new scope.
    controller->setLanguage(AppLanguage::english);
    QCOMPARE(translatedKitText("Close"), QStringLiteral("Close"));
  }

  void theEmptySheetHintsExistInEveryLanguage() {
    QSet<QString> headings;
    for (const AppLanguageInfo& info : appLanguages()) {
      const GhostHintTexts texts = ghostHintTextsFor(info.language);
      QVERIFY2(!texts.heading.isEmpty(), info.code);
      headings.insert(texts.heading);
      QCOMPARE(texts.examples.size(), 5);
      // The first example has to be the language's own sampleExpression, so a change to one must
      // reach the other. The last one is a word in that language, such as "summe" in German.
      QCOMPARE(texts.examples.first(), sampleExpression(info.language));
      QVERIFY2(!texts.examples.last().isEmpty(), info.code);
    }
    QCOMPARE(ghostHintTextsFor(AppLanguage::german).heading, QStringLiteral("Probieren Sie:"));
    QCOMPARE(ghostHintTextsFor(AppLanguage::german).examples.last(), QStringLiteral("summe"));
    QCOMPARE(ghostHintTextsFor(AppLanguage::french).heading, QStringLiteral("Essayez de taper :"));
    // Two languages may share a heading, so the set is held to at least 16 different headings and
    // not to the number of languages. If many languages were left with one common heading, they
    // would fall together into one entry and fail here.
    QVERIFY(headings.size() > 15);
  }
};

KIV_TEST_GUILESS_MAIN(TranslationsTest)
#include "translations_test.moc"
