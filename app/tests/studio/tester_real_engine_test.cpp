/*
 * Drives the tester with the engine's real evaluation in place of the rig's, both alone and inside
 * the studio window. Each test copies the rig's services and swaps evaluate before the tester or
 * window is made. Results are read straight after the input changes, without waiting.
 */
#include <QLineEdit>
#include <QTest>

#include "kiv/app/core/widgets/metric_badge.h"
#include "kiv/app/features/functions/studio/function_studio_window.h"
#include "kiv/app/features/functions/studio/live_function_tester.h"
#include "support/built_engine.h"
#include "support/studio_rig.h"
#include "support/test_main.h"

using namespace kiv;

// The tester against the engine library: the library's definitions, the target's and the call
// are evaluated together in one sheet.
class TesterRealEngineTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { QVERIFY(test::startBuiltEngine()); }

  void aTestCallIsEvaluatedWithTheLatency() {
    StudioRig rig;
    rig.setLibrary({studioFunction("double_it", {"x"}, "x * 2"),
                    studioFunction("roi", {"gain", "cost"}, "double_it(gain - cost) / cost * 50")});
    StudioServices services = rig.services();
    services.evaluate = StudioServices::standard().evaluate;
    LiveFunctionTester tester(services, &rig.window);
    tester.show();
    // Index 1 is roi, which calls double_it, so the library's other definition has to reach the
    // engine too: (150 - 100) * 2 / 100 * 50 = 50.
    tester.setInputs(rig.store->allFunctions().at(1), nullptr);
    QCOMPARE(tester.callField()->text(), QStringLiteral("roi(150, 100)"));
    QCOMPARE(tester.shownText(), QStringLiteral("50"));
    QVERIFY(tester.latencyBadge());
    // The time differs from run to run, so the unit alone is checked.
    QVERIFY(tester.latencyBadge()->value().endsWith(QStringLiteral("µs")));
    tester.paramFields().at(1)->setFocus();
    // With the old text selected, the typed 50 replaces 100 instead of being added to it; the
    // result becomes (150 - 50) * 2 / 50 * 50 = 200.
    tester.paramFields().at(1)->selectAll();
    QTest::keyClicks(tester.paramFields().at(1), "50");
    QCOMPARE(tester.shownText(), QStringLiteral("200"));
  }

  void aBrokenDefinitionIsReportedAsSuch() {
    StudioRig rig;
    rig.setLibrary({});
    StudioServices services = rig.services();
    services.evaluate = StudioServices::standard().evaluate;
    LiveFunctionTester tester(services, &rig.window);
    // The parenthesis is left open in the body, so the message must blame the definition and not
    // the call.
    tester.setInputs(studioFunction("f", {"x"}, "x + (1"), nullptr);
    QVERIFY2(tester.shownText().startsWith(QLatin1String("Definition error: ")),
             qPrintable(tester.shownText()));
  }

  void theStudioTestsItsFirstFunctionWhenItOpens() {
    StudioRig rig;
    rig.setLibrary({studioFunction("area", {"r"}, "r * 100")});
    StudioServices services = rig.services();
    services.evaluate = StudioServices::standard().evaluate;
    FunctionStudioWindow* studio = FunctionStudioWindow::show(&rig.window, services, rig.recorder());
    // Nothing here calls setInputs: opening the window must pick area and evaluate it, 0.05 * 100
    // = 5.
    QCOMPARE(studio->tester()->callField()->text(), QStringLiteral("area(0.05)"));
    QCOMPARE(studio->tester()->shownText(), QStringLiteral("5"));
  }
};

KIV_TEST_MAIN(TesterRealEngineTest)

#include "tester_real_engine_test.moc"
