#include <QtTest>

#include "kiv/app/core/functions/saved_function_check.h"
#include "kiv/app/features/editor/results/result_pill_painter.h"
#include "kiv/app/features/functions/studio/function_editor_dialog.h"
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
  QTest::newRow("unknown unit after a parameter") << "gnn"
                                                  << "q"
                                                  << "q N + 1"
                                                  << "The body of 'gnn' does not read here: ";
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

}  // namespace

// Saving a function the engine keeps but cannot read tells the user where they save it: the
// studio's editor and the badge of a definition line, against the engine library.
class RefusedFunctionRealEngineTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { QVERIFY(test::startBuiltEngine()); }
  // The engine keeps its saved functions between runs: each case starts without its own.
  void init() {
    for (const char* name : {"gnn", "twice", "inv", "sf", "brokenk", "goodk"})
      QVERIFY(EngineClient::instance().call<calls::DeleteGlobalFunction>({name}).hasValue());
  }

  void theStudioNamesWhatTheEngineCannotRead_data() { refusalCases(true); }
  void theStudioNamesWhatTheEngineCannotRead() {
    QFETCH(QString, name);
    QFETCH(QString, parameters);
    QFETCH(QString, body);
    QFETCH(QString, refusal);
    StudioRig rig;
    QTemporaryDir folder;
    FunctionStore store(FunctionEngine::library(), folder.path());
    store.initialize();
    StudioServices services{&store, StudioServices::standard().evaluate};
    FunctionEditorDialog* dialog = FunctionEditorDialog::show(&rig.window, services);
    typeInto(dialog->nameField(), name);
    typeInto(dialog->parametersField(), parameters);
    typeInto(dialog->bodyField(), body);
    clickButton(dialog->saveButton());
    QTRY_VERIFY(rig.window.findChildren<FunctionEditorDialog*>().isEmpty());
    QVERIFY(store.findByName(name));
    const QStringList errors = errorToasts(rig.window);
    if (refusal.isEmpty()) {
      QVERIFY2(errors.isEmpty(), qPrintable(errors.join(" | ")));
    } else {
      QCOMPARE(errors.size(), 1);
      const QString told =
          QStringLiteral("Function \"%1\" is saved, but it cannot be used as it stands: ").arg(name);
      QVERIFY2(errors.first().startsWith(told + refusal), qPrintable(errors.first()));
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
