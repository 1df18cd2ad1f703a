/*
 * Runs the code of each live example in the guide's pages and in the tour's steps through the
 * built engine and gathers the error lines, so one run lists all failing examples instead of
 * stopping at the first. The engine is started once before the tests; errorsOf then asks it with
 * the scope key a card would use. The last test checks what a card itself keeps of a real answer.
 */
#include "kiv/app/features/help/guide_content.h"
#include "kiv/app/features/help/guide_markdown.h"
#include "kiv/app/features/help/live_example_card.h"
#include "kiv/app/features/help/onboarding.h"
#include "support/built_engine.h"
#include "support/test_main.h"

using namespace kiv;

// Every live example of the guide and of the welcome tour evaluates without an error line.
class GuideExamplesRealEngineTest : public QObject {
  Q_OBJECT

 private:
  // A failed call becomes one entry with the engine's text, so it cannot pass for an example
  // without errors. An error line without a message still gives an entry.
  static QStringList errorsOf(const QString& code) {
    const ScopedEvaluation evaluate = StudioServices::standard().evaluate;
    Expected<DocumentEvaluationResultDto, QString> answer = evaluate(code, LiveExampleCard::scopeKey(code));
    if (!answer) return {QStringLiteral("engine failure: ") + answer.error()};
    QStringList errors;
    for (const LineResultDto& line : answer.value().lines) {
      if (line.is_error) {
        errors << QString::fromStdString(line.raw) + QStringLiteral(" → ") +
                      QString::fromStdString(line.error_message.value_or(""));
      }
    }
    return errors;
  }

 private slots:
  void initTestCase() { QVERIFY(test::startBuiltEngine()); }

  void everyGuideExampleEvaluates() {
    const GuideContent guide = GuideContent::load().value();
    QStringList failures;
    for (const GuidePage& page : guide.pages) {
      for (const MdBlock& block : parseMarkdown(page.markdown)) {
        const auto* code = std::get_if<MdCode>(&block);
        // Fences without a live tag are skipped, as their text need not be valid input.
        if (!code || !isLiveExampleTag(code->language)) continue;
        for (const QString& error : errorsOf(code->code))
          failures << page.slug + QStringLiteral(": ") + error;
      }
    }
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join(QLatin1Char('\n'))));
  }

  void everyTourSampleEvaluates() {
    QStringList failures;
    for (const TourStep& step : WelcomeTourDialog::steps()) {
      if (!step.sample) continue;
      for (const QString& error : errorsOf(*step.sample))
        failures << step.title + QStringLiteral(": ") + error;
    }
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join(QLatin1Char('\n'))));
  }

  void aCardShowsTheEnginesResults() {
    LiveExampleCard card(QStringLiteral("# Sum\na = 2 * 21\n\na + 1"), {});
    QVERIFY(card.lineResults().has_value());
    const QStringList results = *card.lineResults();
    // One entry per line of text: the comment and the empty line hold their places with empty
    // strings, so 42 is at index 1 and 43 at index 3.
    QCOMPARE(results.size(), 4);
    QCOMPARE(results.at(0), QString());
    QCOMPARE(results.at(1), QString("42"));
    QCOMPARE(results.at(2), QString());
    QCOMPARE(results.at(3), QString("43"));
  }
};

KIV_TEST_MAIN(GuideExamplesRealEngineTest)
#include "guide_examples_real_engine_test.moc"
