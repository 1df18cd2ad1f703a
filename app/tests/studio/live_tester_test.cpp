/*
 * Tests the studio's live tester on two levels: the plain functions that choose sample values,
 * compose a sheet and take a call apart, and the widget that joins them. A widget case builds a
 * StudioRig, gives its services and window to a LiveFunctionTester, then sets a target function or
 * edits a field. The rig keeps the evaluated sheets in `evaluated` and the inserted texts in
 * `inserted`, so a case can compare what was sent as well as what is shown. Results are read right
 * after the input, without waiting.
 */
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include "kiv/app/core/widgets/metric_badge.h"
#include "kiv/app/features/functions/studio/live_function_tester.h"
#include "kiv/app/features/functions/studio/tester_logic.h"
#include "support/studio_rig.h"
#include "support/test_main.h"

using namespace kiv;

class LiveTesterTest : public QObject {
  Q_OBJECT

 private slots:
  // The rows pin the edges of the name rule. Interest_RATE still gives 0.05, so neither case nor a
  // leading part hides "rate". But "ab" gives 10 although "b" gives 20, so that letter counts only
  // as the whole name. Names without a rule of their own, such as x, get 10.
  void sampleValuesFollowTheParameterNames_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("sample");
    const QList<QPair<const char*, const char*>> rows = {
        {"rate", "0.05"}, {"r", "0.05"},      {"years", "5"},  {"n", "5"},          {"t", "5"},
        {"cost", "100"},  {"revenue", "150"}, {"gain", "150"}, {"radius", "10"},    {"height", "1.75"},
        {"h", "1.75"},    {"weight", "70"},   {"m", "70"},     {"velocity", "15"},  {"a", "10"},
        {"b", "20"},      {"ab", "10"},       {"x", "10"},     {"Principal", "10"}, {"Interest_RATE", "0.05"},
    };
    // The parameter name doubles as the row's tag, so a failing row names the parameter at fault.
    for (const auto& [name, sample] : rows)
      QTest::newRow(name) << QString::fromLatin1(name) << QString::fromLatin1(sample);
  }
  void sampleValuesFollowTheParameterNames() {
    QFETCH(QString, name);
    QFETCH(QString, sample);
    QCOMPARE(sampleValueForParam(name), sample);
  }

  void theSheetLeavesOutTheTargetsNameInAnyCaseAndCountsItsDefinitionLine() {
    const QList<SavedFunction> library = {studioFunction("Sq", {"x"}, "x^2"),
                                          studioFunction("pi2", {}, "6.28"),
                                          studioFunction("cube", {"x"}, "x^3")};
    const TesterPage sheet = composeTesterPage(library, studioFunction("sq", {"y"}, "y*y"), "sq(3)");
    QCOMPARE(sheet.text, QStringLiteral("pi2() = 6.28\ncube(x) = x^3\nsq(y) = y*y\nsq(3)"));
    QCOMPARE(sheet.definitionLine, std::optional<int>(2));
    // Without a target there is no definition to point at, so the line is nullopt rather than 0,
    // which would mean the first line.
    const TesterPage bare = composeTesterPage({}, std::nullopt, "2 + 2");
    QCOMPARE(bare.text, QStringLiteral("2 + 2"));
    QCOMPARE(bare.definitionLine, std::nullopt);
  }

  // Only commas at the top level of the call separate arguments; those inside parentheses,
  // brackets or quotes belong to the argument around them.
  void argumentsAreSplitAtEveryComma() {
    QCOMPARE(argumentsOfCall(" f(7, 8) "), QStringList({"7", "8"}));
    // A nested call or a list stays one argument.
    QCOMPARE(argumentsOfCall("f(g(1, 2), 3)"), QStringList({"g(1, 2)", "3"}));
    QCOMPARE(argumentsOfCall("f([1, 2], \"a, b\")"), QStringList({"[1, 2]", "\"a, b\""}));
    // An empty pair of parentheses yields no arguments at all, not one empty argument.
    QCOMPARE(argumentsOfCall("f()"), QStringList());
    // Text without an opening parenthesis and a later closing one gives an empty list: here they
    // stand in the wrong order, and in the next check the closing one is absent.
    QCOMPARE(argumentsOfCall(")f("), QStringList());
    QCOMPARE(argumentsOfCall("f(1, 2"), QStringList());
    // The way back from fields to call trims each argument and writes 0 for an empty one, so the
    // call keeps its number of arguments.
    QCOMPARE(callFromArguments("f", {" 1 ", "", "x"}), QStringLiteral("f(1, 0, x)"));
  }

  void withoutATargetTheCallIsTwoPlusTwo() {
    StudioRig rig;
    LiveFunctionTester tester(rig.services(), &rig.window);
    tester.show();
    QCOMPARE(tester.callField()->text(), QStringLiteral("2 + 2"));
    QCOMPARE(tester.callField()->placeholderText(), QStringLiteral("e.g. roi(150, 100)"));
    QVERIFY(tester.definitionStrip()->isHidden());
    QVERIFY(!tester.modeButton());
    // The line break before the call shows that the rig's library lines precede it; with an empty
    // library the sheet would be the bare "2 + 2".
    QVERIFY(rig.evaluated.last().endsWith(QStringLiteral("\n2 + 2")));
    // The rig answers a call with "r:" and the call's text, and reports a fixed latency, so both
    // can be compared exactly.
    QCOMPARE(tester.shownText(), QStringLiteral("r:2 + 2"));
    QCOMPARE(tester.latencyBadge()->value(), QStringLiteral("42µs"));
  }

  void aConstantIsCalledByItsNameWithoutFields() {
    StudioRig rig;
    LiveFunctionTester tester(rig.services(), &rig.window);
    // The second argument receives inserted text. Passing nullptr leaves the tester without an
    // insert button, while the missing mode button comes from the function having no parameters.
    tester.setInputs(studioFunction("golden", {}, "1.618"), nullptr);
    QCOMPARE(tester.callField()->text(), QStringLiteral("golden()"));
    QVERIFY(tester.paramFields().isEmpty());
    QVERIFY(!tester.modeButton());
    QVERIFY(!tester.insertButton());
  }

  void typingIntoAParameterFieldRewritesTheCall() {
    StudioRig rig;
    LiveFunctionTester tester(rig.services(), &rig.window);
    tester.show();
    tester.setInputs(studioFunction("roi", {"gain", "cost"}, "(gain - cost) / cost * 100"), rig.recorder());
    // The first call is built from the sample values, 150 for gain and 100 for cost, in the order
    // of the parameters.
    QCOMPARE(tester.callField()->text(), QStringLiteral("roi(150, 100)"));
    QCOMPARE(tester.callField()->placeholderText(), QStringLiteral("roi(gain, cost)"));
    QLineEdit* gain = tester.paramFields().at(0);
    gain->setFocus();
    // Selecting the text first makes the typed digits replace the sample 150 instead of being
    // added to it.
    gain->selectAll();
    QTest::keyClicks(gain, "200");
    QCOMPARE(tester.callField()->text(), QStringLiteral("roi(200, 100)"));
    QCOMPARE(tester.shownText(), QStringLiteral("r:roi(200, 100)"));
    // An emptied field counts as 0.
    QLineEdit* cost = tester.paramFields().at(1);
    cost->setFocus();
    cost->selectAll();
    QTest::keyClick(cost, Qt::Key_Backspace);
    QCOMPARE(tester.callField()->text(), QStringLiteral("roi(200, 0)"));
    // The sheet holds the library (without roi) and the definition line before the call.
    QVERIFY(rig.evaluated.last().endsWith(
        QStringLiteral("roi(gain, cost) = (gain - cost) / cost * 100\nroi(200, 0)")));
  }

  void theModeButtonCopiesTheCallsArgumentsIntoTheFields() {
    StudioRig rig;
    LiveFunctionTester tester(rig.services(), &rig.window);
    tester.show();
    tester.setInputs(studioFunction("f", {"a", "b", "c"}, "a+b+c"), nullptr);
    // The label names the mode a click leads to, not the current one: "Code" while the fields are
    // in use, "Params" while the call is typed by hand.
    QCOMPARE(tester.modeButton()->options().label, QStringLiteral("Code"));
    clickButton(tester.modeButton());
    QVERIFY(!tester.usesParamFields());
    QCOMPARE(tester.modeButton()->options().label, QStringLiteral("Params"));
    tester.callField()->setFocus();
    tester.callField()->selectAll();
    // Only two arguments are typed for three parameters, which sets up the partial copy checked
    // below.
    QTest::keyClicks(tester.callField(), "f(7, 8)");
    QCOMPARE(tester.paramFields().at(0)->text(), QStringLiteral("10"));  // the call alone changed
    // Going back fills the fields from the call by position: 7 and 8 replace the first two, the
    // third has no argument and keeps its 10. The call is then rebuilt from all three fields.
    clickButton(tester.modeButton());
    QVERIFY(tester.usesParamFields());
    QCOMPARE(tester.paramFields().at(0)->text(), QStringLiteral("7"));
    QCOMPARE(tester.paramFields().at(1)->text(), QStringLiteral("8"));
    QCOMPARE(tester.paramFields().at(2)->text(), QStringLiteral("10"));
    QCOMPARE(tester.callField()->text(), QStringLiteral("f(7, 8, 10)"));
  }

  void aNewBodyKeepsTheFieldsAndOnlyEvaluatesAgain() {
    StudioRig rig;
    LiveFunctionTester tester(rig.services(), &rig.window);
    tester.setInputs(studioFunction("f", {"x"}, "x+1"), nullptr);
    tester.paramFields().at(0)->setText(QStringLiteral("3"));
    // Counted after the edit, so evaluations caused by the edit stay out of the comparison and the
    // new body must account for exactly one.
    const int before = int(rig.evaluated.size());
    tester.setInputs(studioFunction("f", {"x"}, "x+2"), nullptr);
    QCOMPARE(tester.paramFields().at(0)->text(), QStringLiteral("3"));
    QCOMPARE(rig.evaluated.size(), before + 1);
    QVERIFY(rig.evaluated.last().endsWith(QStringLiteral("f(x) = x+2\nf(3)")));
  }

  void aDefinitionErrorIsReportedEvenWhenTheCallEvaluates() {
    StudioRig rig;
    LiveFunctionTester tester(rig.services(), &rig.window);
    // The rig fails the definition line because of "bad" in the body, while the call still
    // evaluates. The error therefore has to win over a good result, yet the latency stays.
    tester.setInputs(studioFunction("f", {"x"}, "bad + x"), nullptr);
    QCOMPARE(tester.shownText(), QStringLiteral("Definition error: Evaluation error: bad"));
    QVERIFY(!tester.copyButton());
    QCOMPARE(tester.latencyBadge()->value(), QStringLiteral("42µs"));
  }

  void aFailedEvaluationShowsItsTextWithoutLatency() {
    StudioRig rig;
    // Must be set before the tester exists, because the constructor already evaluates the default
    // call.
    rig.failure = QStringLiteral("Engine not ready");
    LiveFunctionTester tester(rig.services(), &rig.window);
    QCOMPARE(tester.shownText(), QStringLiteral("Engine not ready"));
    QVERIFY(!tester.latencyBadge());
  }

  void aBlankCallClearsEverythingAndInsertsNothing() {
    StudioRig rig;
    LiveFunctionTester tester(rig.services(), &rig.window);
    tester.show();
    tester.setInputs(studioFunction("golden", {}, "1.618"), rig.recorder());
    QVERIFY(tester.latencyBadge());
    tester.callField()->setFocus();
    tester.callField()->selectAll();
    // The space replaces the selected call, so the field is blank but not empty; the tester must
    // treat both alike.
    QTest::keyClick(tester.callField(), Qt::Key_Space);
    QCOMPARE(tester.shownText(), QStringLiteral("—"));
    QVERIFY(!tester.latencyBadge());
    clickButton(tester.insertButton());
    QVERIFY(rig.inserted.isEmpty());
    tester.callField()->setText(QStringLiteral("golden()"));
    clickButton(tester.insertButton());
    // The field holds "golden()", but a constant is inserted by its bare name.
    QCOMPARE(rig.inserted, QStringList({"golden"}));
  }

  // The tester calls a constant with empty parentheses; a sheet reads it by its bare name.
  void aConstantsEmptyCallBecomesItsNameInTheSheet_data() {
    QTest::addColumn<QString>("call");
    QTest::addColumn<QString>("sheet");
    QTest::newRow("the target") << "golden()"
                                << "golden";
    // The name is matched without regard to case or to spaces around the parentheses, and the
    // result takes the saved spelling: Golden becomes golden.
    QTest::newRow("spaces and case") << "2 * Golden ( ) + G_FORCE()"
                                     << "2 * golden + g_force";
    // In its own spelling "e" would be the constant e, not the saved E.
    QTest::newRow("a constant's spelling") << "e() + 1"
                                           << "E + 1";
    QTest::newRow("a function keeps its call") << "area(golden())"
                                               << "area(golden)";
    // The name has to match as a whole: one of these only starts with golden, the other only ends
    // with it.
    QTest::newRow("a longer name is another") << "goldenratio() + xgolden()"
                                              << "goldenratio() + xgolden()";
    QTest::newRow("arguments are no empty call") << "golden(2)"
                                                 << "golden(2)";
  }
  void aConstantsEmptyCallBecomesItsNameInTheSheet() {
    QFETCH(QString, call);
    QFETCH(QString, sheet);
    // The target golden is passed separately and is not in this list, so constants must be found
    // in both places. The parameter of area marks it as a function whose parentheses stay.
    const QList<SavedFunction> library = {studioFunction("area", {"r"}, "pi * r^2"),
                                          studioFunction("g_force", {}, "9.80665"),
                                          studioFunction("E", {}, "5")};
    QCOMPARE(sheetTextOfCall(call, library, studioFunction("golden", {}, "1.618")), sheet);
  }
};

KIV_TEST_MAIN(LiveTesterTest)

#include "live_tester_test.moc"
