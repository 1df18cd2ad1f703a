#include <QTest>

#include "kiv/app/core/functions/saved_function_check.h"
#include "kiv/app/features/editor/results/result_pill_painter.h"
#include "kiv/app/features/functions/studio/function_card.h"
#include "kiv/app/features/functions/studio/function_editor_dialog.h"
#include "kiv/app/features/functions/studio/function_pack_dialog.h"
#include "kiv/app/features/functions/studio/function_studio_window.h"
#include "support/built_engine.h"
#include "support/studio_rig.h"
#include "support/test_main.h"

using namespace kiv;

namespace {

QStringList errorToasts(const QWidget& window) {
  QStringList messages;
  for (ToastWidget* toast : window.findChildren<ToastWidget*>())
    if (toast->isError() && !toast->isDismissed()) messages << toast->message();
  return messages;
}

// The body's reading on a sheet with nothing bound: what the engine keeps but cannot read.
void refusalCases(bool constants = false) {
  QTest::addColumn<QString>("name");
  QTest::addColumn<QString>("parameters");
  QTest::addColumn<QString>("body");
  QTest::addColumn<QString>("refusal");  // the start of the engine's words; empty: it reads
  QTest::newRow("no reading wherever it is called") << "nread"
                                                    << "q"
                                                    << "q 5"
                                                    << "The body of 'nread' does not read here: ";
  // Read where it is called, on a sheet that binds N, the body reads: no refusal, though an empty
  // sheet binds nothing.
  QTest::newRow("a name bound where it is called") << "gnn"
                                                   << "q"
                                                   << "q N + 1" << QString();
  QTest::newRow("reads") << "twice"
                         << "q"
                         << "q * 2" << QString();
  QTest::newRow("reads, fails on zeros") << "inv"
                                         << "q"
                                         << "1 / q" << QString();
  QTest::newRow("a parameter of each case") << "sf"
                                            << "m, A"
                                            << "m A" << QString();
  if (!constants) return;
  // A constant whose value fails is left out of every sheet.
  QTest::newRow("a constant that fails") << "brokenk" << QString() << "undefined_q_name + 1"
                                         << "Undefined variable: 'undefined_q_name'";
  QTest::newRow("a constant that reads") << "goodk" << QString() << "2 * 3" << QString();
}

// A window, and the studio's services over a library of its own that the engine library mirrors.
struct RealLibrary {
  StudioRig rig;
  QTemporaryDir folder;
  FunctionStore store{FunctionEngine::library(), folder.path()};
  StudioServices services{&store, StudioServices::standard().evaluate};

  RealLibrary() { store.initialize(); }
};

// Whether an error told of the saved function `name` with the engine's words starting `refusal`.
bool told(const QStringList& errors, const QString& name, const QString& refusal) {
  const QString notice =
      QStringLiteral("Function \"%1\" is saved, but it cannot be used as it stands: ").arg(name) + refusal;
  return std::any_of(errors.begin(), errors.end(),
                     [&](const QString& error) { return error.startsWith(notice); });
}

}  // namespace

// Saving a function the engine keeps but cannot read tells the user where they save it: the
// studio's editor and the badge of a definition line, against the engine library.
class RefusedFunctionRealEngineTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { QVERIFY(test::startBuiltEngine()); }
  // The engine keeps its saved functions between runs: each case starts without its own.
  void init() {
    for (const char* name : {"gnn", "nread", "twice", "inv", "sf", "brokenk", "goodk", "gnn_copy",
                             "nread_copy", "twice_copy", "inv_copy", "sf_copy", "brokenk_copy", "goodk_copy"})
      QVERIFY(EngineClient::instance().call<calls::DeleteGlobalFunction>({name}).hasValue());
  }

  void theStudioNamesWhatTheEngineCannotRead_data() { refusalCases(true); }
  void theStudioNamesWhatTheEngineCannotRead() {
    QFETCH(QString, name);
    QFETCH(QString, parameters);
    QFETCH(QString, body);
    QFETCH(QString, refusal);
    RealLibrary library;
    FunctionEditorDialog* dialog = FunctionEditorDialog::show(&library.rig.window, library.services);
    typeInto(dialog->nameField(), name);
    typeInto(dialog->parametersField(), parameters);
    typeInto(dialog->bodyField(), body);
    clickButton(dialog->saveButton());
    QTRY_VERIFY(library.rig.window.findChildren<FunctionEditorDialog*>().isEmpty());
    QVERIFY(library.store.findByName(name));
    const QStringList errors = errorToasts(library.rig.window);
    QCOMPARE(errors.size(), refusal.isEmpty() ? 0 : 1);
    if (!refusal.isEmpty()) QVERIFY2(told(errors, name, refusal), qPrintable(errors.join(" | ")));
  }

  // The studio's duplicate and a pack's import add saved functions too: each names what the engine
  // cannot read as the editor does.
  void theDuplicateAndTheImportNameWhatTheEngineCannotRead_data() { refusalCases(true); }
  void theDuplicateAndTheImportNameWhatTheEngineCannotRead() {
    QFETCH(QString, name);
    QFETCH(QString, parameters);
    QFETCH(QString, body);
    QFETCH(QString, refusal);
    RealLibrary library;
    Json entry = Json::object();
    entry["name"] = name.toStdString();
    entry["parameters"] = Json::array();
    for (const QString& parameter : parameters.split(QLatin1Char(','), Qt::SkipEmptyParts))
      entry["parameters"].push_back(parameter.trimmed().toStdString());
    entry["body"] = body.toStdString();
    FunctionPackDialog* pack = FunctionPackDialog::show(&library.rig.window, library.services);
    pack->importField()->setPlainText(QString::fromStdString(Json::array({entry}).dump()));
    pack->executeImport();
    QVERIFY(library.store.findByName(name));

    FunctionStudioWindow* studio =
        FunctionStudioWindow::show(&library.rig.window, library.services, [](const QString&) {});
    QVERIFY(studio->cardFor(name));
    clickButton(studio->cardFor(name)->button("duplicate"));
    const QString copy = name + QStringLiteral("_copy");
    QVERIFY(library.store.findByName(copy));

    const QStringList errors = errorToasts(library.rig.window);
    QCOMPARE(errors.size(), refusal.isEmpty() ? 0 : 2);
    if (refusal.isEmpty()) return;
    for (const QString& saved : {name, copy}) {
      QString words = refusal;
      words.replace(QLatin1Char('\'') + name + QLatin1Char('\''),
                    QLatin1Char('\'') + saved + QLatin1Char('\''));
      QVERIFY2(told(errors, saved, words), qPrintable(errors.join(" | ")));
    }
  }

  void theBadgeSaverAnswersWhatTheEngineCannotRead_data() { refusalCases(); }
  void theBadgeSaverAnswersWhatTheEngineCannotRead() {
    QFETCH(QString, name);
    QFETCH(QString, parameters);
    QFETCH(QString, body);
    QFETCH(QString, refusal);
    FunctionStore::instance().initialize();
    const std::optional<QString> answer =
        saveFunctionToLibrary(name + QLatin1Char('(') + parameters + QLatin1Char(')'), body);
    QVERIFY(FunctionStore::instance().findByName(name));
    QCOMPARE(answer.has_value(), !refusal.isEmpty());
    if (answer) QVERIFY2(answer->startsWith(refusal), qPrintable(*answer));
  }
};

KIV_TEST_MAIN(RefusedFunctionRealEngineTest)

#include "refused_function_real_engine_test.moc"
