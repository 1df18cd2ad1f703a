/*
 * Runs a table of function bodies through the built engine by two routes and holds both results
 * against a literal answer. A row is saved in the engine, then handed to a LiveFunctionTester as
 * its input. The call the tester writes for itself is read back and put in a sheet by
 * sheetTextOfCall, so both routes evaluate the same call. The engine has to be running before the
 * first row, which initTestCase sees to.
 */
#include <QTest>

#include "kiv/app/features/functions/studio/live_function_tester.h"
#include "kiv/app/features/functions/studio/tester_logic.h"
#include "support/built_engine.h"
#include "support/studio_rig.h"
#include "support/test_data_folder.h"
#include "support/test_main.h"

using namespace kiv;

// A function saved from the studio means in a sheet what the studio's tester shows for it: the
// tester's page and a sheet that calls the saved function give the same answer.
class TesterAndSheetAgreeTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { QVERIFY(test::startBuiltEngine()); }

  void everyBodyGivesTheTestersAnswerInTheSheet() {
    struct Row {
      QString name;
      QStringList params;
      QString body;
      QString answer;  // at the tester's first call, from the parameters' sample values
    };
    // Answers are compared as text, so exact values stay fractions: with m at 70, 70 * 9.80665 is
    // 686.4655, written 1372931/2000. The wave row depends on degrees: with x at 10, sin(x) cos(x)
    // is about 0.171, where radians would give about 0.456.
    const QList<Row> rows = {
        {QStringLiteral("lin"), {QStringLiteral("x")}, QStringLiteral("2 x + 1"), QStringLiteral("21")},
        {QStringLiteral("sq"), {QStringLiteral("x")}, QStringLiteral("3 x^2"), QStringLiteral("300")},
        {QStringLiteral("grav"),
         {QStringLiteral("m")},
         QStringLiteral("m g_force"),
         QStringLiteral("1372931/2000")},
        {QStringLiteral("g2"), {}, QStringLiteral("g_force * 2"), QStringLiteral("196133/10000")},
        {QStringLiteral("wave"),
         {QStringLiteral("x")},
         QStringLiteral("sin(x) cos(x)"),
         QStringLiteral("≈ 0.171")},
        {QStringLiteral("dip"), {QStringLiteral("x")}, QStringLiteral("-(x+1)^2"), QStringLiteral("-121")},
        {QStringLiteral("plane"),
         {QStringLiteral("x"), QStringLiteral("y")},
         QStringLiteral("x + 2 y"),
         QStringLiteral("20")},
        {QStringLiteral("fall"), {QStringLiteral("t")}, QStringLiteral("9.81t"), QStringLiteral("981/20")},
        {QStringLiteral("spin"), {QStringLiteral("s")}, QStringLiteral("2 s + 1"), QStringLiteral("21")},
    };
    for (const Row& row : rows) {
      // The last argument is true for g2 alone, the row with an empty parameter list.
      wire::calls::SaveGlobalFunction::Args saved{
          row.name.toStdString(), {}, row.body.toStdString(), std::nullopt, row.params.isEmpty()};
      for (const QString& param : row.params) saved.params.push_back(param.toStdString());
      QVERIFY(EngineClient::instance().call<wire::calls::SaveGlobalFunction>(saved).hasValue());

      StudioRig rig;
      const SavedFunction function = studioFunction(row.name, row.params, row.body);
      rig.setLibrary({function});
      StudioServices services = rig.services();
      // Replaced before the tester is built, so that it asks the engine and not the rig's own
      // evaluate.
      services.evaluate = StudioServices::standard().evaluate;
      LiveFunctionTester tester(services, &rig.window);
      tester.setInputs(function, nullptr);
      const QString call = tester.callField()->text();
      const QString inSheet = sheetTextOfCall(call, {function}, std::nullopt);
      const DocumentEvaluationResultDto answer = test::builtEngineWholeAnswer(inSheet, "agree");
      // A failed engine call comes back with no lines, and back() on an empty vector is undefined.
      QVERIFY2(!answer.lines.empty(), qPrintable(inSheet));
      const LineResultDto& line = answer.lines.back();
      const QString shown =
          line.is_error && line.error_message ? qtText(*line.error_message) : qtText(line.result);
      QVERIFY2(!line.is_error, qPrintable(inSheet + QStringLiteral(": ") + shown));
      const QString where = row.name + QStringLiteral(": expected ") + row.answer;
      // Both sides are held against the literal, so a wrong answer they share fails too.
      QVERIFY2(tester.shownText() == row.answer,
               qPrintable(where + QStringLiteral(", tester ") + tester.shownText()));
      QVERIFY2(shown == row.answer, qPrintable(where + QStringLiteral(", sheet ") + shown));
    }
  }

 private:
  TestDataFolder m_data;  // the saved functions go to a data folder of this test's own
};

KIV_TEST_MAIN(TesterAndSheetAgreeTest)

#include "tester_and_sheet_agree_test.moc"
