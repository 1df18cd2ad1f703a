/*
 * Each test writes a damaged settings file into a temporary folder, loads it as at start-up, and
 * checks the values that come back, the copy set aside and the notices raised. The full file is
 * editor_preferences.json, the compact one preferences.json, and the window's own ui_prefs.json.
 * Notices gather in a store shared by all tests, so a test first builds an Interface, which fixes
 * the language and empties that store, then loads, and takes the notices last. The writers of the
 * full and compact services are replaced by lambdas that report success at once, which lets a test
 * count and read what would have been written.
 */
#include <QTemporaryDir>
#include <QTest>

#include "kiv/app/core/i18n/locale_controller.h"
#include "kiv/app/core/services/data_file_notices.h"
#include "kiv/app/core/services/ui_prefs.h"
#include "kiv/app/core/settings/settings_files.h"
#include "support/test_data_folder.h"
#include "support/test_main.h"

using namespace kiv;

// Lets an AppLanguage travel through a QTest data column and come back out of QFETCH.
Q_DECLARE_METATYPE(AppLanguage)

namespace {

// Settings that differ from the defaults in every key, as a user who has been through every tab
// keeps them.
EditorPreferences chosenSettings() {
  // A value equal to its default would weaken the tests, which could no longer tell a key that was
  // reset from one that was kept. A new key in the record needs a differing value here too.
  EditorPreferences p;
  p.decimalPrecision = 6;
  p.stripTrailingZeros = false;
  p.roundingMode = QStringLiteral("floor");
  p.angleUnit = QStringLiteral("rad");
  p.bitwiseWordSize = 8;
  p.cssBaseFontSize = 18;
  p.exactMode = true;
  p.factorDomain = QStringLiteral("real");
  p.thousandsSeparator = QStringLiteral(" ");
  p.decimalSeparator = QStringLiteral(",");
  p.currencyPlacement = QStringLiteral("suffix");
  p.autoCurrencySync = false;
  p.syncFrequency = QStringLiteral("6h");
  // Has to agree with the frequency above, 6 hours being 360 minutes, because the record derives
  // the interval from the frequency on loading.
  p.syncIntervalMins = 360;
  p.customRates.insert(QStringLiteral("USD/MAD"), 10);
  p.themeId = QStringLiteral("nord");
  p.customAccentColor = 0xFF112233;
  p.customSyntaxColors.insert(QStringLiteral("number"), 0xFF445566);
  p.fontFamily = QStringLiteral("Fira Code");
  p.fontSize = 16;
  p.lineHeightMultiplier = 1.4;
  p.windowOpacity = 0.9;
  p.uiScale = 1.25;
  p.autoPairBrackets = false;
  p.evaluateOnType = false;
  p.debounceDelayMs = 120;
  p.copyFormatOnResultClick = QStringLiteral("raw");
  // The test of a cut inside the key bindings searches the written file for this name, so renaming
  // it here means changing that test as well.
  p.keybindings.insert(QStringLiteral("command_palette"), QStringLiteral("Ctrl+Shift+K"));
  // False because the default is true; the same cut test relies on seeing this value return to
  // true.
  p.orbit3dSidePanel = false;
  return p;
}

// A value of another JSON type than the key holds.
Json wrongTypeFor(const Json& value) {
  // Text becomes a number and everything else becomes text, so the result never has the type it
  // replaces: "floor" turns into 7, while 6, true or a map turns into "fast".
  if (value.is_string()) return Json(7);
  return Json("fast");
}

// Serves both to write the full file and to compare records. Comparing whole texts covers every
// key at once, so a key that changed by accident fails a test that was about another one.
std::string jsonText(const Json& json) {
  return dumpIndented(json);
}

// Returns bare file names, which callers join to the folder again before reading. The end of the
// name is chosen while loading, so tests look it up here rather than predict it; an empty list
// means that nothing was set aside.
QStringList setAsideIn(const QString& folder, const QString& name) {
  return QDir(folder).entryList({name + QStringLiteral(".unreadable-*")}, QDir::Files);
}

// The interface in one language, and the notices gathered before it dropped.
struct Interface {
  // Neither callback consults the machine: one gives no value and the other a fixed locale name,
  // so the outcome does not depend on where the tests run.
  LocaleController locale{[] { return std::optional<QString>(); }, [] { return QStringLiteral("en_US"); }};
  // Declared after locale because it refers to it: members are built in this order and destroyed
  // in reverse, so the scope ends while the controller still exists.
  LocaleController::ScopedInstance scope{locale};

  // Has to run before the test loads anything. Notices left by an earlier test would otherwise
  // join the list that is compared in full, and sentences could come out in the wrong language.
  explicit Interface(AppLanguage language) {
    locale.setLanguage(language);
    DataFileNotices::take();
  }
};

// The notice sentences in the two languages the tests read.
QString badKeysNotice(AppLanguage language, const QString& keys, const QString& aside) {
  // The sentences are spelled out instead of being fetched from the translations, so a changed or
  // missing translation fails the test. The caller puts the quotation marks around the keys.
  // Passing both arguments in one arg() call fills them in a single pass, so a percent sign inside
  // a key is not taken for a placeholder.
  if (language == AppLanguage::french)
    return QStringLiteral(
               "Ces paramètres n'ont pas pu être lus et ont été réinitialisés : %1. Le fichier tel "
               "qu'il était est conservé sous le nom %2.")
        .arg(keys, aside);
  return QStringLiteral(
             "These settings could not be read and were reset: %1. The file as it was is kept as %2.")
      .arg(keys, aside);
}

// The key is the last member that was read whole, not the one the cut fell in. That one is named
// by a separate sentence placed before this one in the same notice.
QString brokenAfterNotice(AppLanguage language, const QString& key, const QString& aside) {
  if (language == AppLanguage::french)
    return QStringLiteral(
               "Votre fichier de paramètres est endommagé après %1 ; les paramètres qui suivent ont "
               "été réinitialisés. Le fichier tel qu'il était est conservé sous le nom %2.")
        .arg(key, aside);
  return QStringLiteral(
             "Your settings file is damaged after %1; the settings that follow it were reset. The file as it "
             "was is kept as %2.")
      .arg(key, aside);
}

// The compact file has its own wording, "theme preferences" instead of "settings", so a notice
// that blames the wrong file does not pass.
QString compactBadKeysNotice(AppLanguage language, const QString& keys, const QString& aside) {
  if (language == AppLanguage::french)
    return QStringLiteral(
               "Ces préférences de thème n'ont pas pu être lues et ont été réinitialisées : %1. Le "
               "fichier tel qu'il était est conservé sous le nom %2.")
        .arg(keys, aside);
  return QStringLiteral(
             "These theme preferences could not be read and were reset: %1. The file as it was is kept as "
             "%2.")
      .arg(keys, aside);
}

// The full settings file of a folder loaded as at start-up, with what the service wrote in its place.
struct Loaded {
  EditorPreferences preferences;
  // One entry for each call of the full file's writer, in order. An empty list means that loading
  // left the file as it was.
  QList<QByteArray> writtenFull;
};

// Both writers are replaced before loadPreferences() runs, because loading a damaged file writes
// its replacement straight away. The compact service is declared first so that it outlives the
// settings service built on it.
Loaded loadFullFile(const QString& folder) {
  PreferencesService compact(folder);
  // Drops the bytes: what happens to the compact file's content is checked by tests that use that
  // service directly.
  compact.writer = [](const QString&, const QByteArray&) {
    return QtFuture::makeReadyFuture(WriteOutcome::success());
  };
  SettingsService files(compact, folder);
  Loaded loaded;
  files.writer = [&loaded](const QString&, const QByteArray& bytes) {
    loaded.writtenFull << bytes;
    // A future that is already finished, so the write counts as done without an event loop having
    // to run.
    return QtFuture::makeReadyFuture(WriteOutcome::success());
  };
  loaded.preferences = files.loadPreferences();
  return loaded;
}

// Streams a single value per row, so the calling _data function must have declared the language as
// its one column.
void addLanguageRows(const char* what) {
  QTest::addRow("%s, in English", what) << AppLanguage::english;
  QTest::addRow("%s, in French", what) << AppLanguage::french;
}

// Loads the settings file of that name from folder as at start-up.
void loadDamagedSettingsFile(const QString& folder, const QString& name) {
  // The name decides which reader is used; a name other than the two tested here goes through the
  // full load.
  if (name == QLatin1String("ui_prefs.json")) {
    const QString path = QDir(folder).filePath(name);
    UiPrefs prefs([path] { return std::optional<QString>(path); });
    // The answer is not used. Asking for one value ensures the file has been read by now, whether
    // that happens at construction or on first use.
    prefs.showLineNumbers();
  } else if (name == QLatin1String("preferences.json")) {
    PreferencesService compact(folder);
    compact.writer = [](const QString&, const QByteArray&) {
      return QtFuture::makeReadyFuture(WriteOutcome::success());
    };
    compact.load();
  } else {
    loadFullFile(folder);
  }
}

}  // namespace

// One damaged value in a settings file resets that value alone: every other key that reads is
// kept, the file as it was is set aside, and the notice, in the interface language, names the key.
class DamagedSettingsFilesTest : public QObject {
  Q_OBJECT

 private slots:
  // QTest calls this before the test of the same name and then runs that test once per row. The
  // rows come from the record's own JSON, so a key added to the record gets its two rows without a
  // change here.
  void aWronglyTypedKeyAloneIsReset_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<AppLanguage>("language");
    // Kept in a variable because items() refers to the object it is called on; looping over a
    // temporary's items would read a destroyed object.
    const Json keys = chosenSettings().toJson();
    for (const auto& [key, value] : keys.items()) {
      QTest::addRow("%s, in English", key.c_str()) << QString::fromStdString(key) << AppLanguage::english;
      QTest::addRow("%s, in French", key.c_str()) << QString::fromStdString(key) << AppLanguage::french;
    }
  }
  // Damages one key and leaves the rest as chosen, then follows the damage through each result:
  // the loaded record, the copy set aside, the replacement written and the notice.
  void aWronglyTypedKeyAloneIsReset() {
    QFETCH(QString, key);
    QFETCH(AppLanguage, language);
    Interface ui(language);
    QTemporaryDir dir;
    const std::string name = key.toStdString();
    Json file = chosenSettings().toJson();
    file[name] = wrongTypeFor(file[name]);
    // Kept to compare with the copy set aside, which must match byte for byte and not just hold
    // the same values.
    const QByteArray bytes = QByteArray::fromStdString(jsonText(file));
    writeBytes(dir.filePath(QStringLiteral("editor_preferences.json")), bytes);

    const Loaded loaded = loadFullFile(dir.path());

    // The key takes its default; a key that the record derives from another keeps its value.
    Json expected = chosenSettings().toJson();
    // The general case: the damaged key returns to its default and everything else stays as
    // chosen. The two lines below adjust this for keys that depend on one another.
    expected[name] = EditorPreferences().toJson()[name];
    // The interval follows the frequency. When "6h" is lost, the default frequency gives 60
    // minutes, although the file still holds a readable 360.
    if (key == QLatin1String("syncFrequency")) expected["syncIntervalMins"] = 60;
    // Undoes the default set above for derived keys. With syncIntervalMins holding "fast", the
    // intact "6h" still yields 360, so no value is lost. The file is nevertheless set aside and
    // the key named, as the checks below show.
    if (key == QLatin1String("thousandsSeparator") || key == QLatin1String("syncIntervalMins"))
      expected[name] = chosenSettings().toJson()[name];
    QCOMPARE(jsonText(loaded.preferences.toJson()), jsonText(expected));

    const QStringList aside = setAsideIn(dir.path(), QStringLiteral("editor_preferences.json"));
    QCOMPARE(aside.size(), 1);
    QCOMPARE(readBytes(dir.filePath(aside.first())), bytes);
    // One load makes one write, and that write holds exactly the record that was returned. Parsing
    // and dumping it again removes differences in layout.
    QCOMPARE(loaded.writtenFull.size(), 1);
    QCOMPARE(jsonText(Json::parse(loaded.writtenFull.first().toStdString())),
             jsonText(loaded.preferences.toJson()));
    // The whole list is compared, so a second notice about the same file would fail as well.
    QCOMPARE(DataFileNotices::take(),
             QStringList{badKeysNotice(language, QLatin1Char('"') + key + QLatin1Char('"'), aside.first())});
  }

  // The members read whole before the cut are kept; those after it take the compact file's values
  // or, where it has none, their defaults.
  void aFileCutShortKeepsWhatCameBeforeTheCut_data() {
    QTest::addColumn<AppLanguage>("language");
    addLanguageRows("cut inside the key bindings");
  }
  void aFileCutShortKeepsWhatCameBeforeTheCut() {
    QFETCH(AppLanguage, language);
    Interface ui(language);
    QTemporaryDir dir;
    const QByteArray whole = QByteArray::fromStdString(jsonText(chosenSettings().toJson()));
    // Keeps the opening quotation mark and four letters, so the text ends in "comm, inside a name
    // within the nested map. The map has been opened but no entry of it is complete.
    const QByteArray cut = whole.left(whole.indexOf("\"command_palette\"") + 5);
    writeBytes(dir.filePath(QStringLiteral("editor_preferences.json")), cut);

    const Loaded loaded = loadFullFile(dir.path());

    // Every value written before the cut is expected as chosen. There is no compact file in this
    // folder, so the lost values can come from the defaults alone.
    EditorPreferences expected = chosenSettings();
    expected.keybindings.clear();
    // The one chosen value besides the key bindings that is expected back at its default, which
    // rests on the order in which the record is written.
    expected.orbit3dSidePanel = true;
    QCOMPARE(jsonText(loaded.preferences.toJson()), jsonText(expected.toJson()));
    const QStringList aside = setAsideIn(dir.path(), QStringLiteral("editor_preferences.json"));
    QCOMPARE(aside.size(), 1);
    QCOMPARE(readBytes(dir.filePath(aside.first())), cut);
    QCOMPARE(loaded.writtenFull.size(), 1);
    // The member the cut fell in is named as well.
    const QString named =
        language == AppLanguage::french
            ? QStringLiteral(
                  "Ces paramètres n'ont pas pu être lus et ont été réinitialisés : "
                  "\"keybindings\". ")
            : QStringLiteral("These settings could not be read and were reset: \"keybindings\". ");
    QCOMPARE(DataFileNotices::take(),
             QStringList{named + brokenAfterNotice(language, QStringLiteral("\"copyFormatOnResultClick\""),
                                                   aside.first())});
  }

  void aFileCutShortTakesTheCompactFileAfterTheCut() {
    Interface ui(AppLanguage::english);
    QTemporaryDir dir;
    const EditorPreferences chosen = chosenSettings();
    // Written from the same record as the full file, so a key present in both has one value, and
    // the expected result does not depend on which file gave it.
    writeBytes(dir.filePath(QStringLiteral("preferences.json")),
               QByteArray::fromStdString(dumpCompact(userPreferencesToJson(chosen.toUserPreferences()))));
    const QByteArray whole = QByteArray::fromStdString(jsonText(chosen.toJson()));
    // Cuts just before the key's opening quotation mark, so the full file does not even mention
    // fontSize. The expected 16 can therefore come from the compact file alone.
    writeBytes(dir.filePath(QStringLiteral("editor_preferences.json")),
               whole.left(whole.indexOf("\"fontSize\"")));

    const Loaded loaded = loadFullFile(dir.path());

    // The look comes whole from the compact file; what neither file holds takes its default.
    EditorPreferences expected;
    const UserPreferences look = chosen.toUserPreferences();
    expected.themeId = look.themeId;
    expected.customAccentColor = look.customAccentColor;
    expected.fontFamily = look.fontFamily;
    expected.fontSize = look.fontSize;
    expected.lineHeightMultiplier = look.lineHeightMultiplier;
    expected.decimalPrecision = look.decimalPrecision;
    expected.exactMode = look.exactMode;
    expected.factorDomain = look.factorDomain;
    expected.uiScale = look.uiScale;
    QCOMPARE(jsonText(loaded.preferences.toJson()), jsonText(expected.toJson()));
    QCOMPARE(DataFileNotices::take().size(), 1);
  }

  void anUnknownKeyIsLeftAloneAndNothingIsSetAside_data() {
    QTest::addColumn<AppLanguage>("language");
    addLanguageRows("a key of a later version");
  }
  void anUnknownKeyIsLeftAloneAndNothingIsSetAside() {
    QFETCH(AppLanguage, language);
    Interface ui(language);
    QTemporaryDir dir;
    Json file = chosenSettings().toJson();
    // The record has no place for this key, so a load that wrote the file again would drop it.
    // That is why the checks below insist on no write as well as no copy and no notice.
    file["aKeyOfALaterVersion"] = "fast";
    writeBytes(dir.filePath(QStringLiteral("editor_preferences.json")),
               QByteArray::fromStdString(jsonText(file)));

    const Loaded loaded = loadFullFile(dir.path());

    QCOMPARE(jsonText(loaded.preferences.toJson()), jsonText(chosenSettings().toJson()));
    QVERIFY(setAsideIn(dir.path(), QStringLiteral("editor_preferences.json")).isEmpty());
    QVERIFY(loaded.writtenFull.isEmpty());
    QVERIFY(DataFileNotices::take().isEmpty());
  }

  void aWindowPreferencesFileCutShortKeepsWhatCameBeforeTheCut() {
    Interface ui(AppLanguage::english);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ui_prefs.json"));
    // Ends inside the second path. The first path, /home/a.kiv, is complete, but the list that
    // holds it is not.
    const QByteArray cut =
        "{\"showLineNumbers\":false,\"alwaysOnTop\":true,\"recentFiles\":[\"/home/a.kiv\",\"/ho";
    writeBytes(path, cut);

    UiPrefs prefs([path] { return std::optional<QString>(path); });

    QCOMPARE(prefs.showLineNumbers(), false);
    QCOMPARE(prefs.alwaysOnTop(), true);
    // The list is dropped as a whole: an entry read completely is not kept when the list around it
    // breaks off.
    QCOMPARE(prefs.recentFiles(), QStringList());
    const QStringList aside = setAsideIn(dir.path(), QStringLiteral("ui_prefs.json"));
    QCOMPARE(aside.size(), 1);
    QCOMPARE(readBytes(dir.filePath(aside.first())), cut);
    // The sentence about the list comes before the one about the cut, and the cut is placed after
    // alwaysOnTop, the last member that was read whole.
    QCOMPARE(DataFileNotices::take(),
             QStringList{
                 QStringLiteral("These window preferences could not be read and were reset: "
                                "\"recentFiles\". Your window preferences file is damaged after "
                                "\"alwaysOnTop\"; the preferences that follow it were reset. The file as it "
                                "was is kept as ") +
                 aside.first() + QLatin1Char('.')});
  }

  void aWronglyTypedCompactKeyAloneIsReset_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<AppLanguage>("language");
    const Json keys = userPreferencesToJson(chosenSettings().toUserPreferences());
    for (const auto& [key, value] : keys.items()) {
      QTest::addRow("%s, in English", key.c_str()) << QString::fromStdString(key) << AppLanguage::english;
      QTest::addRow("%s, in French", key.c_str()) << QString::fromStdString(key) << AppLanguage::french;
    }
  }
  // Works on the compact service alone, with no full file involved, and captures its writes
  // instead of dropping them.
  void aWronglyTypedCompactKeyAloneIsReset() {
    QFETCH(QString, key);
    QFETCH(AppLanguage, language);
    Interface ui(language);
    QTemporaryDir dir;
    const std::string name = key.toStdString();
    const UserPreferences chosen = chosenSettings().toUserPreferences();
    Json file = userPreferencesToJson(chosen);
    file[name] = wrongTypeFor(file[name]);
    const QByteArray bytes = QByteArray::fromStdString(dumpCompact(file));
    writeBytes(dir.filePath(QStringLiteral("preferences.json")), bytes);

    PreferencesService compact(dir.path());
    QList<QByteArray> written;
    // The parameter hides the outer variable of the same name: here it is what the service writes,
    // not the damaged content put on disk above.
    compact.writer = [&written](const QString&, const QByteArray& bytes) {
      written << bytes;
      return QtFuture::makeReadyFuture(WriteOutcome::success());
    };
    const UserPreferences loaded = compact.load();

    // Needs no exceptions, unlike the test of the full file: whichever compact key is damaged, it
    // alone returns to its default.
    Json expected = userPreferencesToJson(chosen);
    expected[name] = userPreferencesToJson(UserPreferences())[name];
    QCOMPARE(jsonText(userPreferencesToJson(loaded)), jsonText(expected));
    const QStringList aside = setAsideIn(dir.path(), QStringLiteral("preferences.json"));
    QCOMPARE(aside.size(), 1);
    QCOMPARE(readBytes(dir.filePath(aside.first())), bytes);
    QCOMPARE(written.size(), 1);
    QCOMPARE(jsonText(Json::parse(written.first().toStdString())), jsonText(expected));
    QCOMPARE(DataFileNotices::take(),
             QStringList{
                 compactBadKeysNotice(language, QLatin1Char('"') + key + QLatin1Char('"'), aside.first())});
  }

  // Nesting past what any reader walks safely: the file is set aside with its notice and the
  // settings start from what else there is, at every start.
  void aDeeplyNestedFileIsSetAsideWithoutCrashing_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    // Wraps the number 1 in the given number of levels. With two levels, an object gives
    // {"a":{"a":1}} and an array gives [[1]].
    const auto nested = [](const char* open, const char* close, int levels) {
      return QByteArray(open).repeated(levels) + "1" + QByteArray(close).repeated(levels);
    };
    // Each file gets the same four shapes, because each is read by its own path. A reader that
    // called itself once per level would run out of stack at these depths.
    for (const char* name : {"preferences.json", "editor_preferences.json", "ui_prefs.json"}) {
      QTest::addRow("%s, 100,000 objects", name) << name << nested("{\"a\":", "}", 100'000);
      QTest::addRow("%s, 100,000 arrays", name) << name << nested("[", "]", 100'000);
      // The file opens with a member that is perfectly readable, so the depth is met only after
      // reading has begun.
      QTest::addRow("%s, 60,000 objects under a key", name)
          << name << QByteArray("{\"fontSize\":14,\"a\":") + nested("{\"a\":", "}", 60'000) + "}";
      // Nothing is closed here, so the file is both too deep and cut short, and code that repairs
      // a cut has to cope with the depth too.
      QTest::addRow("%s, 100,000 objects cut short", name) << name << QByteArray("{\"a\":").repeated(100'000);
    }
  }
  void aDeeplyNestedFileIsSetAsideWithoutCrashing() {
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    Interface ui(AppLanguage::english);
    QTemporaryDir dir;
    const QString path = dir.filePath(name);
    writeBytes(path, bytes);

    if (name == QLatin1String("ui_prefs.json")) {
      UiPrefs prefs([path] { return std::optional<QString>(path); });
      // Compares with an instance that has no file at all, so the default need not be repeated
      // here.
      QCOMPARE(prefs.showLineNumbers(), UiPrefs([] { return std::optional<QString>(); }).showLineNumbers());
    } else {
      // Also used for preferences.json. With no full file in the folder, the full load turns to
      // the compact one, which is how that file comes to be read and set aside.
      const Loaded loaded = loadFullFile(dir.path());
      QCOMPARE(loaded.preferences.angleUnit, EditorPreferences().angleUnit);
    }
    const QStringList aside = setAsideIn(dir.path(), name);
    QCOMPARE(aside.size(), 1);
    QCOMPARE(readBytes(dir.filePath(aside.first())), bytes);
    const QStringList notices = DataFileNotices::take();
    QCOMPARE(notices.size(), 1);
    // The wording differs between the files, so the test just asks that the single notice tells
    // the user which copy was kept.
    QVERIFY2(notices.first().contains(aside.first()), qPrintable(notices.first()));
  }

  // A value of the right type that is none of the choices offered takes its default, and the notice
  // names it; so does an entry of a map that cannot be used.
  void aValueThatIsNoOfferedChoiceIsResetAndNamed_data() {
    // The value is raw JSON text, parsed before it is put into the file. The third column is the
    // name the notice must show: the key itself, or key and entry joined by a dot when the fault
    // lies in a map, as in customRates.USD/MAD.
    QTest::addColumn<QString>("key");
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<QString>("named");
    QTest::newRow("angle unit") << "angleUnit" << QByteArray(R"("radians")") << "angleUnit";
    QTest::newRow("rounding") << "roundingMode" << QByteArray(R"("nearest")") << "roundingMode";
    QTest::newRow("theme") << "themeId" << QByteArray(R"("no-such-theme")") << "themeId";
    // A whole number like the valid sizes, so a check of the type alone would let it through.
    QTest::newRow("word size") << "bitwiseWordSize" << QByteArray("12") << "bitwiseWordSize";
    QTest::newRow("sync frequency") << "syncFrequency" << QByteArray(R"("2h")") << "syncFrequency";
    QTest::newRow("decimal separator") << "decimalSeparator" << QByteArray(R"(";")") << "decimalSeparator";
    QTest::newRow("copy format") << "copyFormatOnResultClick" << QByteArray(R"("html")")
                                 << "copyFormatOnResultClick";
    QTest::newRow("accent") << "customAccentColor" << QByteArray("-5") << "customAccentColor";
    QTest::newRow("pinned rate as text")
        << "customRates" << QByteArray(R"({"USD/MAD":"ten"})") << "customRates.USD/MAD";
    // The rate is a usable number; the fault lies in the entry's name, which is not a pair written
    // like USD/MAD.
    QTest::newRow("pinned rate of no pair")
        << "customRates" << QByteArray(R"({"dollars":10})") << "customRates.dollars";
    QTest::newRow("syntax colour as text")
        << "customSyntaxColors" << QByteArray(R"({"number":"red"})") << "customSyntaxColors.number";
  }
  void aValueThatIsNoOfferedChoiceIsResetAndNamed() {
    QFETCH(QString, key);
    QFETCH(QByteArray, value);
    QFETCH(QString, named);
    Interface ui(AppLanguage::english);
    QTemporaryDir dir;
    Json file = chosenSettings().toJson();
    file[key.toStdString()] = Json::parse(value.toStdString());
    writeBytes(dir.filePath(QStringLiteral("editor_preferences.json")),
               QByteArray::fromStdString(jsonText(file)));

    const Loaded loaded = loadFullFile(dir.path());

    Json expected = chosenSettings().toJson();
    // This holds for the map rows too: their one entry is the faulty one, so dropping it leaves a
    // map like the default. That good entries beside a bad one survive is tested with the
    // oversized numbers further down.
    expected[key.toStdString()] = EditorPreferences().toJson()[key.toStdString()];
    if (key == QLatin1String("syncFrequency")) expected["syncIntervalMins"] = 60;
    QCOMPARE(jsonText(loaded.preferences.toJson()), jsonText(expected));
    const QStringList aside = setAsideIn(dir.path(), QStringLiteral("editor_preferences.json"));
    QCOMPARE(aside.size(), 1);
    QCOMPARE(DataFileNotices::take(),
             QStringList{badKeysNotice(AppLanguage::english, QLatin1Char('"') + named + QLatin1Char('"'),
                                       aside.first())});
  }

  void aCompactValueThatIsNoOfferedChoiceIsResetAndNamed() {
    Interface ui(AppLanguage::english);
    QTemporaryDir dir;
    Json file = userPreferencesToJson(chosenSettings().toUserPreferences());
    // Text, as the key requires, so the file parses and the type fits; what fails is the choice
    // itself.
    file["factorDomain"] = "imaginary";
    writeBytes(dir.filePath(QStringLiteral("preferences.json")),
               QByteArray::fromStdString(dumpCompact(file)));
    PreferencesService compact(dir.path());
    compact.writer = [](const QString&, const QByteArray&) {
      return QtFuture::makeReadyFuture(WriteOutcome::success());
    };
    QCOMPARE(compact.load().factorDomain, UserPreferences().factorDomain);
    const QStringList aside = setAsideIn(dir.path(), QStringLiteral("preferences.json"));
    QCOMPARE(aside.size(), 1);
    QCOMPARE(DataFileNotices::take(),
             QStringList{compactBadKeysNotice(AppLanguage::english, QStringLiteral("\"factorDomain\""),
                                              aside.first())});
  }

  // A key of the full file that does not read but that the compact file gives keeps the compact
  // file's value: the notice says so, and does not call it reset.
  void aKeyTakenFromTheCompactFileIsNotCalledReset() {
    Interface ui(AppLanguage::english);
    QTemporaryDir dir;
    const EditorPreferences chosen = chosenSettings();
    writeBytes(dir.filePath(QStringLiteral("preferences.json")),
               QByteArray::fromStdString(dumpCompact(userPreferencesToJson(chosen.toUserPreferences()))));
    Json file = chosen.toJson();
    // Text that looks like the right number is still the wrong type. The compact file holds
    // decimalPrecision as 6 but has no angle unit, so the two damaged keys must end differently.
    file["decimalPrecision"] = "6";
    file["angleUnit"] = 7;
    writeBytes(dir.filePath(QStringLiteral("editor_preferences.json")),
               QByteArray::fromStdString(jsonText(file)));

    const Loaded loaded = loadFullFile(dir.path());

    // The default is 4, so 6 shows that a stored value was used; the notice below shows that it
    // came from the compact file and not from reading the text "6" as a number.
    QCOMPARE(loaded.preferences.decimalPrecision, 6);
    QCOMPARE(loaded.preferences.angleUnit, EditorPreferences().angleUnit);
    const QStringList aside = setAsideIn(dir.path(), QStringLiteral("editor_preferences.json"));
    QCOMPARE(aside.size(), 1);
    // One notice covers both outcomes, first the keys that were reset, then those taken from the
    // other file, with the kept copy named once at the end.
    QCOMPARE(
        DataFileNotices::take(),
        QStringList{QStringLiteral("These settings could not be read and were reset: \"angleUnit\". These "
                                   "settings could not be read and were taken from your theme preferences "
                                   "file: \"decimalPrecision\". The file as it was is kept as ") +
                    aside.first() + QLatin1Char('.')});
  }

  // A file that ends inside a number may have lost its last digits ("decimalPrecision": 1 of a
  // 12): that value takes its default and is named, with the place where the file breaks off.
  void aNumberTheCutMayHaveShortenedIsResetAndNamed() {
    Interface ui(AppLanguage::english);
    QTemporaryDir dir;
    // No comma, space or brace follows the 1, so nothing shows that the number was complete, even
    // though 1 would be a valid value by itself.
    const QByteArray cut = "{\"angleUnit\": \"rad\", \"decimalPrecision\": 1";
    writeBytes(dir.filePath(QStringLiteral("editor_preferences.json")), cut);

    const Loaded loaded = loadFullFile(dir.path());

    QCOMPARE(loaded.preferences.angleUnit, QStringLiteral("rad"));
    QCOMPARE(loaded.preferences.decimalPrecision, EditorPreferences().decimalPrecision);
    const QStringList aside = setAsideIn(dir.path(), QStringLiteral("editor_preferences.json"));
    QCOMPARE(aside.size(), 1);
    QCOMPARE(readBytes(dir.filePath(aside.first())), cut);
    QCOMPARE(
        DataFileNotices::take(),
        QStringList{QStringLiteral("These settings could not be read and were reset: \"decimalPrecision\". "
                                   "Your settings file is damaged after \"angleUnit\"; the settings that "
                                   "follow it were reset. The file as it was is kept as ") +
                    aside.first() + QLatin1Char('.')});
  }

  // What matters is the last byte. If it belongs to the number, more digits may have followed: 2
  // may have been 20, and 14.2 may have been 14.25. A space or a comma after 14 proves that the
  // number had ended, so it is kept.
  void aCompactNumberTheCutMayHaveShortenedIsReset_data() {
    QTest::addColumn<QByteArray>("cut");
    QTest::addColumn<bool>("shortened");
    QTest::newRow("cut after a digit") << QByteArray(R"({"themeId":"nord","fontSize":2)") << true;
    QTest::newRow("cut in the fraction") << QByteArray(R"({"themeId":"nord","fontSize":14.2)") << true;
    QTest::newRow("cut after the number's end") << QByteArray(R"({"themeId":"nord","fontSize":14 )") << false;
    QTest::newRow("cut after the comma") << QByteArray(R"({"themeId":"nord","fontSize":14,)") << false;
  }
  void aCompactNumberTheCutMayHaveShortenedIsReset() {
    QFETCH(QByteArray, cut);
    QFETCH(bool, shortened);
    Interface ui(AppLanguage::english);
    QTemporaryDir dir;
    writeBytes(dir.filePath(QStringLiteral("preferences.json")), cut);
    PreferencesService compact(dir.path());
    compact.writer = [](const QString&, const QByteArray&) {
      return QtFuture::makeReadyFuture(WriteOutcome::success());
    };
    const UserPreferences loaded = compact.load();
    QCOMPARE(loaded.themeId, QStringLiteral("nord"));
    QCOMPARE(loaded.fontSize, shortened ? UserPreferences().fontSize : 14.0);
    const QStringList notices = DataFileNotices::take();
    QCOMPARE(notices.size(), 1);
    // The place of the cut moves with the outcome: a doubtful number does not count as read, so
    // the damage is placed after themeId, while a finished one counts and the damage comes after
    // fontSize.
    const QString cutAt = shortened
                              ? QStringLiteral(
                                    "reset: \"fontSize\". Your theme preferences file is "
                                    "damaged after \"themeId\";")
                              : QStringLiteral("Your theme preferences file is damaged after \"fontSize\";");
    QVERIFY2(notices.first().contains(cutAt), qPrintable(notices.first()));
  }
  // A key the full file does not name takes the window's own default, whatever the compact file
  // holds for it (it writes every key of its own record, its defaults too); nothing was lost.
  void aKeyTheFileDoesNotNameTakesTheWindowsDefault_data() {
    // The expected value is JSON text, so a string carries its own quotation marks.
    QTest::addColumn<QByteArray>("full");
    QTest::addColumn<QByteArray>("compact");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    const QByteArray compactDefaults = QByteArray::fromStdString(dumpCompact(userPreferencesToJson({})));
    QTest::newRow("theme alone, compact defaults")
        << QByteArray(R"({"themeId":"nord"})") << compactDefaults << "exactMode"
        << "false";
    QTest::newRow("theme alone, the theme kept")
        << QByteArray(R"({"themeId":"nord"})") << compactDefaults << "themeId"
        << "\"nord\"";
    // The compact file offers 9, but the full file is intact and merely silent about the key, so
    // the window's default of 4 is expected.
    QTest::newRow("angle alone, places in the compact file")
        << QByteArray(R"({"angleUnit":"rad"})") << QByteArray(R"({"decimalPrecision":9,"fontSize":20})")
        << "decimalPrecision"
        << "4";
    // The one row whose full file holds a faulty value, the separator "x"; it therefore also
    // expects a notice.
    QTest::newRow("grouping named by its text")
        << QByteArray(R"({"thousandsSeparatorChar":"x"})") << QByteArray(R"({"thousandsSeparator":false})")
        << "thousandsSeparatorChar"
        << "\"\"";
  }
  void aKeyTheFileDoesNotNameTakesTheWindowsDefault() {
    QFETCH(QByteArray, full);
    QFETCH(QByteArray, compact);
    QFETCH(QString, key);
    QFETCH(QString, value);
    Interface ui(AppLanguage::english);
    QTemporaryDir dir;
    writeBytes(dir.filePath(QStringLiteral("editor_preferences.json")), full);
    writeBytes(dir.filePath(QStringLiteral("preferences.json")), compact);

    const Loaded loaded = loadFullFile(dir.path());

    QCOMPARE(QString::fromStdString(loaded.preferences.toJson()[key.toStdString()].dump()), value);
    // Found by searching for the faulty separator with its quotation marks, so a new row with
    // another bad value needs this test widened. In the remaining rows a missing key must raise no
    // notice.
    const bool badValue = full.contains("\"x\"");
    QCOMPARE(DataFileNotices::take().size(), badValue ? 1 : 0);
  }

  // A number too large for a double is that key's fault alone: the others are kept, and the
  // notice names it. One too small reads as zero, as the JSON reader has always read it.
  void aNumberTooLargeForADoubleResetsOnlyItsKey_data() {
    // Unlike the table of unoffered choices, the named column already includes the quotation
    // marks, because one row names two keys. The last two columns are JSON text.
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("named");
    QTest::addColumn<QString>("decimalPrecision");
    QTest::addColumn<QString>("rates");
    QTest::newRow("places") << QByteArray(R"({"decimalPrecision": 1e400, "angleUnit": "rad"})")
                            << "\"decimalPrecision\""
                            << "4"
                            << "{}";
    // The same fault with a line break before the number, a sign, a fraction and a capital E, so
    // finding the key that owns the number cannot depend on tidy spacing.
    QTest::newRow("negative, spaced out")
        << QByteArray("{\"decimalPrecision\" :\n -2.5E+999 ,\"angleUnit\":\"rad\"}") << "\"decimalPrecision\""
        << "4"
        << "{}";
    // Too large by its digits alone: four hundred sevens are close to 7.8e399, while a double ends
    // near 1.8e308.
    QTest::newRow("four hundred digits")
        << QByteArray(R"({"angleUnit":"rad","decimalPrecision":)") + QByteArray(400, '7') + "}"
        << "\"decimalPrecision\""
        << "4"
        << "{}";
    // Here just one entry of the map goes. The rate 0.5 beside it and the 9 decimal places are
    // kept, and the notice names the entry and not the whole map.
    QTest::newRow("a pinned rate")
        << QByteArray(
               R"({"angleUnit":"rad","decimalPrecision":9,"customRates":{"USD/MAD":1e400,"USD/EUR":0.5}})")
        << "\"customRates.USD/MAD\""
        << "9"
        << R"({"USD/EUR":0.5})";
    QTest::newRow("two at once") << QByteArray(
                                        R"({"angleUnit":"rad","decimalPrecision":1e400,"fontSize":9e9999})")
                                 << "\"decimalPrecision\", \"fontSize\""
                                 << "4"
                                 << "{}";
    // 1e-400 lies below the smallest double and becomes 0, which is accepted as a value: no key is
    // named and the file stays in place.
    QTest::newRow("too small") << QByteArray(R"({"angleUnit":"rad","decimalPrecision":1e-400})") << ""
                               << "0"
                               << "{}";
  }
  void aNumberTooLargeForADoubleResetsOnlyItsKey() {
    QFETCH(QByteArray, file);
    QFETCH(QString, named);
    QFETCH(QString, decimalPrecision);
    QFETCH(QString, rates);
    Interface ui(AppLanguage::english);
    QTemporaryDir dir;
    writeBytes(dir.filePath(QStringLiteral("editor_preferences.json")), file);

    const Loaded loaded = loadFullFile(dir.path());

    // Each row's file sets the angle unit, in one case after the oversized number, so this shows
    // that neighbours on either side survive.
    QCOMPARE(loaded.preferences.angleUnit, QStringLiteral("rad"));
    const Json json = loaded.preferences.toJson();
    QCOMPARE(QString::fromStdString(json["decimalPrecision"].dump()), decimalPrecision);
    QCOMPARE(QString::fromStdString(json["customRates"].dump()), rates);
    const QStringList aside = setAsideIn(dir.path(), QStringLiteral("editor_preferences.json"));
    // With no key named, the test ends here after checking that there is no copy and no notice;
    // the checks below need a copy to exist.
    if (named.isEmpty()) {
      QVERIFY(aside.isEmpty());
      QVERIFY(DataFileNotices::take().isEmpty());
      return;
    }
    QCOMPARE(aside.size(), 1);
    QCOMPARE(readBytes(dir.filePath(aside.first())), file);
    QCOMPARE(DataFileNotices::take(), QStringList{badKeysNotice(AppLanguage::english, named, aside.first())});
  }

  // A file that breaks off inside a member's value (a map, a list, a text or a number) names that
  // member, in each of the settings files, beside the place where it breaks off.
  void aCutInsideAValueNamesItsKey_data() {
    // The notice column leaves out the closing sentence about the kept copy, because that name is
    // known only after loading; the test appends it.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("notice");
    QTest::newRow("a pinned rate")
        << "editor_preferences.json" << QByteArray(R"({"angleUnit": "rad", "customRates": {"USD/MAD": 1)")
        << "These settings could not be read and were reset: \"customRates\". Your "
           "settings file is damaged after \"angleUnit\"; the settings that follow it "
           "were reset.";
    // The rate 10 is complete this time, yet the notice is the same as in the row above: the map
    // was never closed, so it is reset as a whole.
    QTest::newRow("after a whole rate")
        << "editor_preferences.json" << QByteArray(R"({"angleUnit": "rad", "customRates": {"USD/MAD": 10,)")
        << "These settings could not be read and were reset: \"customRates\". "
           "Your settings file is damaged after \"angleUnit\"; the settings that "
           "follow it were reset.";
    QTest::newRow("a theme name")
        << "preferences.json" << QByteArray(R"({"fontSize":14,"themeId":"no)")
        << "These theme preferences could not be read and were reset: \"themeId\". "
           "Your theme preferences file is damaged after \"fontSize\"; the preferences "
           "that follow it were reset.";
    QTest::newRow("the split")
        << "ui_prefs.json" << QByteArray(R"({"showLineNumbers":false,"splitRatio": 0)")
        << "These window preferences could not be read and were reset: \"splitRatio\". "
           "Your window preferences file is damaged after \"showLineNumbers\"; the "
           "preferences that follow it were reset.";
    // This file is complete, so the notice names the key without a sentence about where the file
    // is damaged, and nothing after the key is reported as lost.
    QTest::newRow("the split too large")
        << "ui_prefs.json" << QByteArray(R"({"showLineNumbers":false,"splitRatio":1e400,"alwaysOnTop":true})")
        << "These window preferences could not be read and were reset: \"splitRatio\".";
  }
  void aCutInsideAValueNamesItsKey() {
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, notice);
    Interface ui(AppLanguage::english);
    QTemporaryDir dir;
    writeBytes(dir.filePath(name), bytes);

    // Picks the reader by file name, so one table can cover all three files.
    loadDamagedSettingsFile(dir.path(), name);

    const QStringList aside = setAsideIn(dir.path(), name);
    QCOMPARE(aside.size(), 1);
    QCOMPARE(readBytes(dir.filePath(aside.first())), bytes);
    QCOMPARE(DataFileNotices::take(), QStringList{notice + QStringLiteral(" The file as it was is kept as ") +
                                                  aside.first() + QLatin1Char('.')});
  }

  void aWindowPreferenceTooLargeLeavesTheOthers() {
    Interface ui(AppLanguage::english);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ui_prefs.json"));
    // The same content as the last row of the table above; there the notice's wording is checked,
    // here the values that remain.
    writeBytes(path, R"({"showLineNumbers":false,"splitRatio":1e400,"alwaysOnTop":true})");
    UiPrefs prefs([path] { return std::optional<QString>(path); });
    QCOMPARE(prefs.showLineNumbers(), false);
    QCOMPARE(prefs.alwaysOnTop(), true);
    // A split that cannot be used reads as no value at all, not as zero.
    QCOMPARE(prefs.splitRatio(), std::optional<double>());
    QCOMPARE(DataFileNotices::take().size(), 1);
  }
};

// The moc file is included below because the class with Q_OBJECT is defined in this source file
// and not in a header; without it the class's meta-object code would be missing at link time.
KIV_TEST_GUILESS_MAIN(DamagedSettingsFilesTest)
#include "damaged_settings_files_test.moc"
