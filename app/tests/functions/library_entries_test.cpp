/*
 * Tests what becomes of saved functions that can be read only in part or not at all, and what the
 * user is told. Each test writes a functions.json or gives the engine a listing, starts a
 * FunctionStore and looks at the entries, the files in the folder or the notices. Faults in the
 * library's own file are told through the store's takePendingNotice(), those the engine reports
 * through DataFileNotices, whose content outlives a single test.
 */
#include <QTemporaryDir>
#include <QTest>

#include "kiv/app/core/functions/function_store.h"
#include "kiv/app/core/i18n/locale_controller.h"
#include "kiv/app/core/services/data_file_notices.h"
#include "support/test_data_folder.h"
#include "support/test_main.h"

using namespace kiv;

// Makes the enum usable as a column of a QTest data table; the macro has to stand outside any
// namespace.
Q_DECLARE_METATYPE(AppLanguage)

namespace {

// An engine with nothing of its own, or with the listing it is given; it records what it imports.
struct ListingEngine {
  std::string listing = R"({"version":1,"functions":[]})";
  QStringList imported;
  // The callbacks point to this object, so it has to outlive the store and is declared before it
  // in the tests. The listing is read at each call, so it may be set later.
  FunctionEngine engine() {
    FunctionEngine engine;
    engine.listFunctions = [this] { return listing; };
    engine.deleteFunction = [](const std::string&) {};
    engine.importFunctions = [this](const std::string& json) {
      for (const Json& entry : Json::parse(json)) imported << toQString(entry["name"]);
      return true;
    };
    return engine;
  }
};

// An entry of the library as the application writes it, with every member.
Json fullEntry() {
  // The parameters and both times are each given under two keys, so a test can take one away and
  // leave the other.
  return Json::parse(
      R"({"id":"fn_7_myfn","name":"myfn","parameters":["x"],"params":["x"],"body":"x * 7",)"
      R"("description":"seven times","category":"Custom","isBuiltIn":false,"is_starter":false,)"
      R"("is_constant":false,"createdAt":"2026-01-02T03:04:05.000","created_at":1767319445,)"
      R"("updatedAt":"2026-01-02T03:04:05.000","updated_at":1767319445})");
}

QStringList libraryFilesAside(const QString& folder) {
  return QDir(folder).entryList({QStringLiteral("functions.json.unreadable-*")}, QDir::Files);
}

}  // namespace

// An entry of the library that leaves out optional members is read with their defaults; only an
// entry that cannot be read at all is left out, and the user is told which.
class LibraryEntriesTest : public QObject {
  Q_OBJECT

 private slots:
  // QTest runs init() before each test and each data row. Taking the notices empties them, so none
  // left by an earlier row is seen by the next.
  void init() { DataFileNotices::take(); }

  void anEntryWithoutAnOptionalMemberLoadsWithItsDefault_data() {
    QTest::addColumn<QStringList>("leftOut");
    for (const char* key :
         {"id", "parameters", "params", "description", "category", "isBuiltIn", "is_starter", "is_constant",
          "createdAt", "created_at", "updatedAt", "updated_at"})
      QTest::addRow("without %s", key) << QStringList{key};
    QTest::addRow("with a name, parameters and a body alone")
        << QStringList{"id",          "parameters", "description", "category",  "isBuiltIn", "is_starter",
                       "is_constant", "createdAt",  "created_at",  "updatedAt", "updated_at"};
    QTest::addRow("a constant, with a name and a body alone")
        << QStringList{"id",         "parameters",  "params",    "description", "category",  "isBuiltIn",
                       "is_starter", "is_constant", "createdAt", "created_at",  "updatedAt", "updated_at"};
  }
  void anEntryWithoutAnOptionalMemberLoadsWithItsDefault() {
    QFETCH(QStringList, leftOut);
    const bool noParameters = leftOut.contains("parameters") && leftOut.contains("params");
    const QStringList parameters = noParameters ? QStringList() : QStringList{"x"};
    const QString description = leftOut.contains("description") ? QString() : QStringLiteral("seven times");
    // General is also what the constant without a category gets; Constants is not worked out from
    // its missing parameters.
    const QString category =
        leftOut.contains("category") ? QStringLiteral("General") : QStringLiteral("Custom");
    QTemporaryDir dir;
    Json entry = fullEntry();
    for (const QString& key : leftOut) entry.erase(key.toStdString());
    const QByteArray bytes = QByteArray::fromStdString(dumpIndented(Json::array({entry})));
    writeBytes(dir.filePath(QStringLiteral("functions.json")), bytes);

    ListingEngine engine;
    FunctionStore store(engine.engine(), dir.path());
    store.initialize();

    const std::optional<SavedFunction> myfn = store.findByName(QStringLiteral("myfn"));
    QVERIFY(myfn);
    // The body is kept even in the row without parameters, where x is not declared: loading does
    // not check one against the other.
    QCOMPARE(myfn->body, QStringLiteral("x * 7"));
    QCOMPARE(myfn->parameters, parameters);
    QCOMPARE(myfn->description, description);
    QCOMPARE(myfn->category, category);
    QVERIFY(!myfn->isBuiltIn);
    QVERIFY(!myfn->id.isEmpty());
    QVERIFY(engine.imported.contains(QStringLiteral("myfn")));
    // A missing optional member is no damage, so no copy of the file is set aside and no notice is
    // left.
    QVERIFY(libraryFilesAside(dir.path()).isEmpty());
    QVERIFY(!store.takePendingNotice());
  }

  // The entries that read are kept; the file as it was is set aside and the notice names the others.
  void onlyABrokenEntryIsLeftOutAndNamed() {
    QTemporaryDir dir;
    Json broken = fullEntry();
    broken["name"] = "two words";
    // One good entry, one with a space in its name and one that is no object. The notice gives the
    // second by its name; the third has none and appears by its place counted from 1, as #3.
    const Json list = Json::array({fullEntry(), broken, Json(7)});
    const QByteArray bytes = QByteArray::fromStdString(dumpIndented(list));
    writeBytes(dir.filePath(QStringLiteral("functions.json")), bytes);

    ListingEngine engine;
    FunctionStore store(engine.engine(), dir.path());
    store.initialize();

    QVERIFY(store.findByName(QStringLiteral("myfn")));
    const QStringList aside = libraryFilesAside(dir.path());
    QCOMPARE(aside.size(), 1);
    // The file set aside has to match byte for byte what was on disk, so that the entries left out
    // can still be found there.
    QCOMPARE(readBytes(dir.filePath(aside.first())), bytes);
    QCOMPARE(
        store.takePendingNotice().value_or(QString()),
        QStringLiteral("These saved functions could not be read and were left out: \"two words\", #3. The "
                       "file as it was is kept as ") +
            aside.first() + QLatin1Char('.'));
  }

  // What the engine could not read of its own file reaches the user once, in the interface language.
  void theEnginesLeftOutFunctionsAreTold_data() {
    QTest::addColumn<AppLanguage>("language");
    QTest::addColumn<QString>("notice");
    QTest::newRow("in English")
        << AppLanguage::english
        << "These saved functions could not be read and were left out: \"broken\", #4. "
           "The file as it was is kept as saved_functions.json.unreadable-1767319445.";
    QTest::newRow("in French") << AppLanguage::french
                               << "Ces fonctions enregistrées n'ont pas pu être lues et ont été écartées : "
                                  "\"broken\", #4. Le fichier tel qu'il était est conservé sous le nom "
                                  "saved_functions.json.unreadable-1767319445.";
  }
  void theEnginesLeftOutFunctionsAreTold() {
    QFETCH(AppLanguage, language);
    QFETCH(QString, notice);
    LocaleController locale([] { return std::optional<QString>(); }, [] { return QStringLiteral("en_US"); });
    // Notices are worded in the language of the current instance. The scope is declared after the
    // controller, so it ends before the controller does.
    LocaleController::ScopedInstance scope(locale);
    locale.setLanguage(language);
    QTemporaryDir dir;
    ListingEngine engine;
    Json listing = Json::parse(R"({"version":1,"functions":[],"unread":{"functions":[]}})");
    listing["unread"]["functions"].push_back({{"position", 2}, {"name", "broken"}, {"reason", "no body"}});
    listing["unread"]["functions"].push_back({{"position", 4}, {"name", nullptr}, {"reason", "no object"}});
    listing["unread"]["kept_as"] = "saved_functions.json.unreadable-1767319445";
    engine.listing = listing.dump();
    FunctionStore store(engine.engine(), dir.path());
    store.initialize();
    QCOMPARE(DataFileNotices::take(), QStringList{notice});
    // The engine lists the same faults again, but they have been told already, so a second sync
    // adds no notice.
    store.syncToEngine();
    QVERIFY(DataFileNotices::take().isEmpty());
  }

  // The engine's file read not at all (a version past every integer, a time past every double) is
  // set aside whole by the engine, and the user is told as for the library's own file.
  void theEnginesUnreadableFileIsTold_data() {
    QTest::addColumn<QString>("keptAs");
    QTest::addColumn<QString>("notice");
    QTest::newRow("moved aside") << "saved_functions.json.unreadable-1767319445"
                                 << "Your saved functions file could not be read. It was moved to "
                                    "saved_functions.json.unreadable-1767319445";
    QTest::newRow("kept in place")
        << ""
        << "Your saved functions file cannot be read. Changes are kept in memory only";
  }
  void theEnginesUnreadableFileIsTold() {
    QFETCH(QString, keptAs);
    QFETCH(QString, notice);
    LocaleController locale([] { return std::optional<QString>(); }, [] { return QStringLiteral("en_US"); });
    LocaleController::ScopedInstance scope(locale);
    QTemporaryDir dir;
    ListingEngine engine;
    Json listing = Json::parse(R"({"version":1,"functions":[],"unread":{"functions":[]}})");
    // With a file name here the notice says where the file was moved; with null it says that
    // changes are kept in memory only.
    listing["unread"]["kept_as"] = keptAs.isEmpty() ? Json(nullptr) : jsonString(keptAs);
    // This member marks the whole file as unread, so the notice speaks of the file and not of
    // single functions. The text of the error does not appear in it.
    listing["unread"]["file"] = "Failed to parse functions file: number overflow";
    engine.listing = listing.dump();
    FunctionStore store(engine.engine(), dir.path());
    store.initialize();
    QCOMPARE(DataFileNotices::take(), QStringList{notice});
    store.syncToEngine();
    QVERIFY(DataFileNotices::take().isEmpty());
  }
};

// No widget is made here, so the tests can run without a GUI application. The moc output is
// included below because the class with Q_OBJECT stands in a .cpp file.
KIV_TEST_GUILESS_MAIN(LibraryEntriesTest)
#include "library_entries_test.moc"
