/*
 * Exercises start-up at two levels: the step runner with small made-up steps, and the creation of
 * the root view when the engine cannot be loaded. A step reports success with an empty optional
 * and failure with a reason, and the runner hands back the first failure together with the step's
 * name.
 */
#include <QTest>

#include "kiv/app/app/app_entry.h"
#include "kiv/app/app/startup_sequence.h"
#include "support/test_main.h"

using namespace kiv;

class StartupTest : public QObject {
  Q_OBJECT

 private slots:
  void stepsRunInOrderAndStopAtTheFirstFailure() {
    QStringList ran;
    // The list is captured by reference so that all steps log into one place; name and outcome are
    // copied because the returned step outlives this call.
    auto step = [&ran](const QString& name, std::optional<QString> outcome) {
      return StartupStep{name, [&ran, name, outcome] {
                           ran << name;
                           return outcome;
                         }};
    };
    const std::optional<StartupFailure> failure =
        runStartupSteps({step("engine", std::nullopt), step("theme", QStringLiteral("bad preset")),
                         step("sheets", std::nullopt)});
    // "sheets" is absent, so nothing ran after "theme" failed.
    QCOMPARE(ran, QStringList({"engine", "theme"}));
    QVERIFY(failure);
    QCOMPARE(failure->step, QStringLiteral("theme"));
    QCOMPARE(failure->message(), QStringLiteral("Kiv could not start: theme failed.\nbad preset"));
    QVERIFY(!runStartupSteps({step("engine", std::nullopt)}));
  }

  void aStepThatThrowsIsAFailure() {
    // The exception must not escape the runner: its what() text becomes the reason.
    const std::optional<StartupFailure> failure =
        runStartupSteps({{QStringLiteral("sheets"),
                          []() -> std::optional<QString> { throw std::runtime_error("disk gone"); }}});
    QVERIFY(failure);
    QCOMPARE(failure->reason, QStringLiteral("disk gone"));
  }

  // The test program's folder holds no engine library: start-up stops at its first step, says so
  // through the reporter, and gives no view.
  void aMissingEngineIsReportedAndGivesNoView() {
    qunsetenv("ENGINE_LIB_DIR");
    std::optional<StartupFailure> reported;
    startupFailureReporter() = [&reported](const StartupFailure& failure) { reported = failure; };
    QWidget window;
    QWidget* view = createRootView(&window, {QStringLiteral("notes.kiv")});
    QCOMPARE(view, nullptr);
    QVERIFY(reported);
    QCOMPARE(reported->step, QStringLiteral("Starting the calculation engine"));
    QVERIFY(!reported->reason.isEmpty());
  }
};

KIV_TEST_MAIN(StartupTest)
#include "startup_test.moc"
