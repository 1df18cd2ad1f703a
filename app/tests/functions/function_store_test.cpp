/*
 * Tests FunctionStore from its first start to import and export, with a temporary folder for its
 * files and an engine made of callbacks that log each call that succeeds. Apart from the snippet
 * test, each test makes a Rig, calls initialize() on its store and then compares the store's
 * answers, the JSON file or the log with what it expects. Entries are often checked by position,
 * so the order of the library matters too: added entries come first.
 */
#include <QTemporaryDir>
#include <QTest>

#include "kiv/app/core/document/editor_text_controller.h"
#include "kiv/app/core/functions/default_functions.h"
#include "kiv/app/core/functions/function_store.h"
#include "support/test_data_folder.h"
#include "support/test_main.h"

using namespace kiv;

namespace {

// A store over a temporary folder and an engine that logs the calls it gets.
struct Rig {
  // Declared before the store, so that it is destroyed after it, as are the log and the list the
  // callbacks use.
  QTemporaryDir dir;
  QStringList calls;
  std::string engineList =
      R"({"functions":[{"name":"Mine","is_starter":false},{"name":"roi","is_starter":true}]})";
  // Read at each call, so a test can break or mend the engine after the store is made.
  bool failing = false;
  std::unique_ptr<FunctionStore> store;

  // The callbacks hold this, so the Rig must stay where it is while the store lives. A second call
  // would replace the store and leave the earlier reference dangling.
  FunctionStore& make() {
    FunctionEngine engine;
    engine.listFunctions = [this] {
      // Thrown before the call is logged, so a failed call leaves no trace in calls.
      if (failing) throw std::runtime_error("engine gone");
      calls << QStringLiteral("list");
      return engineList;
    };
    engine.deleteFunction = [this](const std::string& name) {
      if (failing) throw std::runtime_error("engine gone");
      calls << QStringLiteral("delete ") + QString::fromStdString(name);
    };
    engine.importFunctions = [this](const std::string& json) {
      if (failing) throw std::runtime_error("engine gone");
      calls << QStringLiteral("import %1").arg(Json::parse(json).size());
      return true;
    };
    store = std::make_unique<FunctionStore>(engine, dir.path());
    return *store;
  }
  QString path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
};

SavedFunction custom(const QString& name, QStringList parameters = {QStringLiteral("x")},
                     const QString& body = QStringLiteral("x + 1")) {
  const QDateTime now = QDateTime::currentDateTime();
  return SavedFunction{QStringLiteral("fn_") + name, name,  parameters, body, {},
                       QStringLiteral("Custom"),     false, now,        now};
}

QStringList namesOf(const QList<SavedFunction>& functions) {
  QStringList names;
  for (const SavedFunction& f : functions) names << f.name;
  return names;
}

}  // namespace

class FunctionStoreTest : public QObject {
  Q_OBJECT

 private slots:
  void aFirstStartWritesTheBuiltInsAndSeedsFromTheEngine() {
    Rig rig;
    FunctionStore& store = rig.make();
    store.initialize();
    QCOMPARE(store.allFunctions(), DefaultFunctions::all());
    QVERIFY(QFile::exists(rig.path("functions.json")));
    QVERIFY(!QFile::exists(rig.path("functions_defaults.json")));
    // The engine's own non-starter entry is no function the library can take (it has no body) and
    // goes; its starters stay.
    QCOMPARE(rig.calls, QStringList({"list", "delete mine", "import 35"}));
    // The second start adds the marker and nothing else.
    Rig again;
    // Moving the file before the second store starts gives that store a library without its
    // marker, which is the case in which the marker gets written.
    QDir().rename(rig.path("functions.json"), again.path("functions.json"));
    FunctionStore& second = again.make();
    second.initialize();
    QCOMPARE(second.allFunctions().size(), 35);
    QCOMPARE(readBytes(again.path("functions_defaults.json")), QByteArray(R"({"version":2})"));
  }

  void aLibraryIsLoadedUpgradedAndRefreshed() {
    Rig rig;
    SavedFunction tip = DefaultFunctions::all()[5];
    tip.body = QStringLiteral("bill");
    // Two of these four entries load: the number is no object and "bad name" has a space in it.
    // The altered tip is one of the 35 built-ins, so the library ends up with 1 + 35 = 36.
    Json list = Json::array({custom(QStringLiteral("mine")).toJson(), tip.toJson(), Json(3),
                             Json::parse(R"({"name": "bad name", "body": "1"})")});
    writeBytes(rig.path("functions.json"), QByteArray::fromStdString(list.dump()));
    FunctionStore& store = rig.make();
    store.initialize();
    // Loaded entries first, the built-in's own definition back, the missing built-ins appended once.
    QCOMPARE(store.allFunctions().size(), 36);
    QCOMPARE(store.allFunctions()[0].name, QStringLiteral("mine"));
    QCOMPARE(store.allFunctions()[1].body, QStringLiteral("bill * (pct / 100)"));
    QVERIFY(QFile::exists(rig.path("functions_defaults.json")));
  }

  void anEmptyOrInvalidFileKeepsTheBuiltInsUnwritten() {
    Rig rig;
    // A file with an empty list is not treated as a first start: the 35 built-ins are there in
    // memory, but nothing is written back and the bytes stay "[]".
    writeBytes(rig.path("functions.json"), "[]");
    FunctionStore& store = rig.make();
    store.initialize();
    QCOMPARE(store.allFunctions().size(), 35);
    QCOMPARE(readBytes(rig.path("functions.json")), QByteArray("[]"));
  }

  // Library changes mirror; search and category changes only notify.
  void onlyLibraryChangesReachTheEngine() {
    Rig rig;
    FunctionStore& store = rig.make();
    store.initialize();
    rig.calls.clear();
    int notified = 0;
    QObject::connect(&store, &FunctionStore::changed, [&notified] { ++notified; });
    store.setSearchQuery(QStringLiteral("ti"));
    store.setSearchQuery(QStringLiteral("tip"));
    store.setCategory(QStringLiteral("finance"));
    QCOMPARE(notified, 3);
    QVERIFY(rig.calls.isEmpty());
    // Query and category both have to match, and the category does so without regard to case:
    // "finance" finds what is filed under "Finance".
    QCOMPARE(namesOf(store.filteredFunctions()), QStringList({"tip"}));

    // The new TIP takes the place of the built-in tip, since names match without case. The count
    // stays 35, and the engine gets the new list without a delete before it.
    store.addFunction(custom(QStringLiteral("TIP")));
    QCOMPARE(store.allFunctions()[0].name, QStringLiteral("TIP"));
    QCOMPARE(store.allFunctions().size(), 35);
    QCOMPARE(rig.calls, QStringList({"import 35"}));
    rig.calls.clear();
    store.deleteFunction(QStringLiteral("fn_TIP"));
    // The delete goes out under the lower-case name and before the import. The built-in tip that
    // was replaced does not come back, so 35 - 1 = 34 entries are left.
    QCOMPARE(rig.calls, QStringList({"delete tip", "import 34"}));
    const Json saved = Json::parse(readBytes(rig.path("functions.json")).toStdString());
    QCOMPARE(int(saved.size()), 34);
  }

  void whenTheEngineFailsTheLibraryStillWorks() {
    Rig rig;
    rig.failing = true;
    FunctionStore& store = rig.make();
    store.initialize();
    // An exception from a callback ends in a false return, not in a throw. The start above and the
    // change below go on without the engine.
    QVERIFY(!store.syncToEngine());
    store.addFunction(custom(QStringLiteral("f")));
    QCOMPARE(store.allFunctions().size(), 36);
    rig.failing = false;
    QVERIFY(store.syncToEngine());
    QCOMPARE(rig.calls.first(), QStringLiteral("list"));
  }

  void namesAreMatchedWithoutCase() {
    Rig rig;
    FunctionStore& store = rig.make();
    store.initialize();
    // The argument list plays no part in the lookup, so "TIP(a, b)" finds tip. This is a copy,
    // which stays valid while later calls change the list.
    const SavedFunction tip = *store.findByName(QStringLiteral("TIP(a, b)"));
    QVERIFY(store.nameExists(QStringLiteral("tip(a, b)")));
    // With its own id passed as the exception, an entry does not clash with itself, as when it is
    // edited under its old name.
    QVERIFY(!store.nameExists(QStringLiteral("tip(a, b)"), tip.id));
    store.addFunction(custom(QStringLiteral("tip_copy")));
    store.addFunction(custom(QStringLiteral("TIP_COPY2")));
    // tip_copy is taken and so, without regard to case, is tip_copy2; the first free name is
    // tip_copy3.
    store.duplicateFunction(tip);
    QCOMPARE(store.allFunctions()[0].name, QStringLiteral("tip_copy3"));
    QVERIFY(!store.allFunctions()[0].isBuiltIn);
    store.promoteInlineFunction(
        *SavedFunction::tryParseDefinition(QStringLiteral("Tip(a) = a * 2 // twice")));
    // The definition updates the entry of the same name, which keeps its id; the text after //
    // becomes the description.
    const SavedFunction promoted = *store.findByName(QStringLiteral("tip"));
    QCOMPARE(promoted.id, tip.id);
    QCOMPARE(promoted.body, QStringLiteral("a * 2"));
    QCOMPARE(promoted.description, QStringLiteral("twice"));
  }

  void categoriesAreDistinctWithoutCase() {
    Rig rig;
    FunctionStore& store = rig.make();
    store.initialize();
    QCOMPARE(store.categories(), QStringList({"All", "Constants", "Conversions", "Finance", "Geometry",
                                              "Health", "Math", "Physics"}));
  }

  void snippetsSelectTheirArguments() {
    EditorTextController editor;
    FunctionStore::insertSnippetIntoController(editor, QStringLiteral("tip(bill, pct)"));
    QCOMPARE(editor.text(), QStringLiteral("tip(bill, pct)"));
    // Offsets 4 to 13 cover "bill, pct" between the parentheses, so typing replaces the arguments.
    QCOMPARE(editor.selection().base, 4);
    QCOMPARE(editor.selection().extent, 13);
    editor.setValue(QStringLiteral("1 + "), TextSelection::collapsed(4));
    FunctionStore::insertSnippetIntoController(editor, QStringLiteral("pi_const()"));
    // Inserted at 4, the ten characters end at 14. With no arguments to select, the caret goes
    // between the parentheses, at 13.
    QCOMPARE(editor.selection().base, 13);
    QCOMPARE(editor.selection().extent, 13);
    editor.setValue(QString(), TextSelection::collapsed(0));
    FunctionStore::insertSnippetIntoController(editor, QStringLiteral("f(x) = x"));
    // A definition has no arguments to fill in, so the position is the end of its 8 characters.
    QCOMPARE(editor.selection().base, 8);
  }

  void packsRoundTripUnderEachRule() {
    Rig rig;
    FunctionStore& store = rig.make();
    store.initialize();
    const QString pack = store.exportToJson();
    const Json parsed = Json::parse(pack.toStdString());
    QCOMPARE(toQString(parsed["schema"]), QStringLiteral("kiv_function_pack_v1"));
    QCOMPARE(parsed["count"].get<int>(), 35);
    // The category matches without regard to case; nine of the built-ins are Finance entries.
    const Json finance = Json::parse(store.exportToJson(QStringLiteral("finance")).toStdString());
    QCOMPARE(finance["count"].get<int>(), 9);
    QCOMPARE(int(finance["functions"].size()), 9);

    // Every entry of the pack is already in the library, so merge counts 35 updates and
    // skipExisting counts 35 skips.
    FunctionImportResult merged = store.importFromJson(pack, FunctionImportConflictResolution::merge);
    QCOMPARE(merged.updated, 35);
    QCOMPARE(merged.imported, 0);
    QCOMPARE(store.allFunctions()[0].id, QStringLiteral("builtin_roi"));
    FunctionImportResult skipped = store.importFromJson(pack, FunctionImportConflictResolution::skipExisting);
    QCOMPARE(skipped.skipped, 35);
  }

  void badEntriesAreReportedAndTheRestImported() {
    Rig rig;
    FunctionStore& store = rig.make();
    store.initialize();
    // Of the eight entries a1 is imported, A1 is skipped as the same name in another case, and six
    // are rejected: 1 + 1 + 6 = 8. Positions in the messages count from 1, so the bare 5 is #2.
    const FunctionImportResult result = store.importFromJson(
        QStringLiteral(
            R"([{"name": "a1", "body": "1"}, 5, {"name": "9x", "body": "1"}, {"name": "e", "body": " "},
          {"name": "p", "params": ["x", "X"], "body": "x"}, {"name": "q", "params": ["x-y"], "body": "1"},
          {"name": "t", "created_at": 9000000000000000000, "body": "1"}, {"name": "A1", "body": "2"}])"),
        FunctionImportConflictResolution::skipExisting);
    QCOMPARE(result.imported, 1);
    QCOMPARE(result.skipped, 1);
    QCOMPARE(result.rejected, 6);
    QCOMPARE(result.errors.size(), 6);
    QCOMPARE(result.errors[0], QStringLiteral("Item #2 is not a valid JSON object."));
    QCOMPARE(result.errors[1], QStringLiteral("Function #3 has invalid name \"9x\"."));
    QCOMPARE(result.errors[2], QStringLiteral("Function \"e\" has an empty expression body."));
    QCOMPARE(result.errors[3], QStringLiteral("Function \"p\" has duplicate parameter \"X\"."));
    QCOMPARE(result.errors[4], QStringLiteral("Function \"q\" has invalid parameter \"x-y\"."));
    QVERIFY(result.errors[5].startsWith(QStringLiteral("Failed to parse function #7: ")));
    QCOMPARE(store.allFunctions()[0].name, QStringLiteral("a1"));
  }

  void constantsAndSingleObjectsAreAccepted() {
    Rig rig;
    FunctionStore& store = rig.make();
    store.initialize();
    // A constants map needs only names and numbers: the number becomes the body as text, and
    // description and category are filled in.
    FunctionImportResult r = store.importFromJson(QStringLiteral(R"({"constants": {"my_k": 3.14}})"),
                                                  FunctionImportConflictResolution::merge);
    QCOMPARE(r.imported, 1);
    const SavedFunction k = *store.findByName(QStringLiteral("my_k"));
    QCOMPARE(k.body, QStringLiteral("3.14"));
    QCOMPARE(k.description, QStringLiteral("Constant"));
    QCOMPARE(k.category, QStringLiteral("Constants"));
    r = store.importFromJson(QStringLiteral(R"({"name": "sq", "params": "x", "body": "x^2"})"),
                             FunctionImportConflictResolution::merge);
    QCOMPARE(r.imported, 1);
  }

  // Replacing everything needs at least one good entry; bad text never empties the library.
  void replaceAllEmptiesOnlyForAcceptedEntries() {
    Rig rig;
    FunctionStore& store = rig.make();
    store.initialize();
    rig.calls.clear();
    FunctionImportResult r = store.importFromJson(QStringLiteral(R"([{"name": "1x", "body": "1"}, 7])"),
                                                  FunctionImportConflictResolution::overwriteAll);
    // Neither entry is accepted: "1x" starts with a digit and 7 is no object. So the library is
    // left alone and the engine is not called.
    QCOMPARE(r.rejected, 2);
    QCOMPARE(store.allFunctions().size(), 35);
    QVERIFY(rig.calls.isEmpty());
    r = store.importFromJson(QStringLiteral("{nope"), FunctionImportConflictResolution::overwriteAll);
    QVERIFY(r.errors[0].startsWith(QStringLiteral("Invalid JSON format: ")));
    r = store.importFromJson(QStringLiteral(R"({"other": 1})"),
                             FunctionImportConflictResolution::overwriteAll);
    QCOMPARE(r.errors[0],
             QStringLiteral("JSON must contain a list of functions, a pack with a \"functions\" or "
                            "\"constants\" array/map, or a single function object."));
    QCOMPARE(store.allFunctions().size(), 35);
    r = store.importFromJson(QStringLiteral(R"([{"name": "only", "body": "1"}, {"name": "", "body": "2"}])"),
                             FunctionImportConflictResolution::overwriteAll);
    // One accepted entry is enough to replace all 35; the entry with the empty name is counted as
    // rejected but does not stop the import.
    QCOMPARE(r.imported, 1);
    QCOMPARE(r.rejected, 1);
    QCOMPARE(namesOf(store.allFunctions()), QStringList({"only"}));
    QCOMPARE(int(Json::parse(readBytes(rig.path("functions.json")).toStdString()).size()), 1);
  }
};

KIV_TEST_MAIN(FunctionStoreTest)
#include "function_store_test.moc"
