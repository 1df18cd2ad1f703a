#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextDocument>
#include <QTextFormat>
#include <QTextLayout>

#include "kiv/app/api/engine_client.h"
#include "kiv/app/api/engine_lib.h"
#include "kiv/app/core/functions/function_store.h"
#include "kiv/app/core/model/sample_documents.h"
#include "kiv/app/core/theme/theme_controller.h"
#include "kiv/app/core/theme/user_preferences.h"
#include "support/built_engine.h"
#include "support/document_harness.h"
#include "support/test_main.h"

using kiv::DocumentTimer;

namespace {

// The engine library built in this tree; each evaluation costs costMicros on the harness's clock.
class TimedRealEngine final : public kiv::EngineTransport {
 public:
  explicit TimedRealEngine(std::shared_ptr<int64_t> micros) : m_micros(std::move(micros)) {}

  std::optional<kiv::EngineError> exchange(kiv::wire::CallId id, const ArgumentWriter& writeArguments,
                                           const ResultReader& readResult) override {
    if (id == kiv::wire::CallId::EvaluateDocumentScoped || id == kiv::wire::CallId::EvaluateDocumentDelta ||
        id == kiv::wire::CallId::EvaluateDocumentSplice) {
      ++evaluations;
      *m_micros += costMicros;
    }
    if (id == kiv::wire::CallId::RerollScopedLine) ++rerolls;
    return kiv::EngineLib::instance().exchange(id, writeArguments, readResult);
  }

  int evaluations = 0;
  int rerolls = 0;
  int64_t costMicros = 0;
  kiv::EngineClient client{*this};

 private:
  std::shared_ptr<int64_t> m_micros;
};

// A line's answer as the results column shows it: its result, or "error: " and the message.
QString answerOf(const kiv::DocumentEvaluationResultDto& result, size_t line) {
  const kiv::LineResultDto& record = result.lines.at(line);
  return record.is_error ? QStringLiteral("error: ") + kiv::qtText(record.error_message.value_or(""))
                         : kiv::qtText(record.result);
}

// The format the highlighting put on one UTF-16 position of a line; an empty format when none.
QTextCharFormat formatAt(QTextDocument* document, int lineNumber, int position) {
  const QTextBlock block = document->findBlockByNumber(lineNumber);
  for (const QTextLayout::FormatRange& range : block.layout()->formats()) {
    if (position >= range.start && position < range.start + range.length) return range.format;
  }
  return {};
}

QColor colorAt(QTextDocument* document, int lineNumber, int position) {
  const QTextCharFormat format = formatAt(document, lineNumber, position);
  return format.hasProperty(QTextFormat::ForegroundBrush) ? format.foreground().color() : QColor();
}

}  // namespace

// The document controller against the engine library built in this tree: typed sheets are
// evaluated after the typing delay, their results, metrics and totals arrive, and the
// characters take the theme's colours from the engine's spans.
class DocumentRealEngineTest : public QObject {
  Q_OBJECT

  kiv::InMemoryPreferencesStore m_preferences;
  std::unique_ptr<kiv::ThemeController> m_theme;

  // A harness whose controller evaluates through the real engine.
  struct RealHarness {
    DocumentHarness h;
    TimedRealEngine engine{h.engine.micros};

    RealHarness(kiv::ThemeController* theme) {
      h.documentEngine = &engine.client;
      h.theme = theme;
    }
  };

  const kiv::AppThemeData& theme() const { return m_theme->currentTheme(); }

 private slots:
  void initTestCase() {
    QVERIFY(kiv::test::startBuiltEngine());
    m_theme = std::make_unique<kiv::ThemeController>(m_preferences);
  }

  void typedLinesGetTheEnginesAnswers() {
    RealHarness r(m_theme.get());
    r.h.startWithSheets({""});
    r.h.type("x = 2\nx * 3\n10% of 50\n2 +\nfoo(2)\ngröße = 3 kg");
    const kiv::DocumentEvaluationResultDto& result = *r.h.c().pane(kiv::EditorPane::Main).result();
    const QStringList answers = {"2",
                                 "6",
                                 "5",
                                 "error: Syntax error: Expected a value after '+'",
                                 "error: Evaluation error: Unknown function 'foo'",
                                 "3 kg"};
    QCOMPARE(result.lines.size(), size_t(answers.size()));
    for (qsizetype i = 0; i < answers.size(); ++i) QCOMPARE(answerOf(result, size_t(i)), answers.at(i));
    QCOMPARE(result.lines.at(1).numeric_value, std::optional<double>(6));
    QCOMPARE(r.h.c().engineError(), std::nullopt);
  }

  void metricsAndTotalsArrive() {
    RealHarness r(m_theme.get());
    r.h.startWithSheets({"# Costs\n10\n\n20\n2 +\nsum"});
    const kiv::DocumentMetricsDto& metrics = *r.h.c().pane(kiv::EditorPane::Main).metrics();
    QCOMPARE(metrics.total_lines, uint64_t(6));
    QCOMPARE(metrics.comment_lines, uint64_t(1));
    QCOMPARE(metrics.blank_lines, uint64_t(1));
    QCOMPARE(metrics.error_lines, uint64_t(1));
    QCOMPARE(metrics.calculated_lines, uint64_t(3));
    // The block total is left out of the totals; the error line and the comment count nothing.
    QCOMPARE(answerOf(*r.h.c().pane(kiv::EditorPane::Main).result(), 5), QStringLiteral("20"));
    QCOMPARE(r.h.c().pane(kiv::EditorPane::Main).aggregates(), exactAggregates(30.0, 2));

    QSignalSpy aggregates(&r.h.c().pane(kiv::EditorPane::Main), &kiv::PaneSession::aggregatesChanged);
    r.h.setCaret(10);
    r.h.type("5");  // "105"
    QCOMPARE(aggregates.size(), 1);
    QCOMPARE(r.h.c().pane(kiv::EditorPane::Main).aggregates(), exactAggregates(125.0, 2));
  }

  void aSheetWithoutNumbersHasNoTotals() {
    RealHarness r(m_theme.get());
    r.h.startWithSheets({"# only words\nname = \"Zoë\""});
    QCOMPARE(r.h.c().pane(kiv::EditorPane::Main).aggregates(), kiv::ResultAggregates{});
  }

  // A quick sheet is evaluated inside the keystroke; a slow one after the debounce that follows
  // the last keystroke; with evaluation on typing off, 700 ms after it.
  void typingDelayRules_data() {
    QTest::addColumn<bool>("evaluateOnType");
    QTest::addColumn<int>("costMicros");
    QTest::addColumn<int>("expectedDelayMs");  // 0: at once
    QTest::newRow("quick sheet") << true << 0 << 0;
    QTest::newRow("slow sheet") << true << 6000 << 50;
    QTest::newRow("evaluate on type off") << false << 0 << 700;
  }
  void typingDelayRules() {
    QFETCH(bool, evaluateOnType);
    QFETCH(int, costMicros);
    QFETCH(int, expectedDelayMs);
    RealHarness r(m_theme.get());
    r.h.settings.setEvaluateOnType(evaluateOnType);
    r.h.settings.setDebounceDelayMs(50);
    r.engine.costMicros = costMicros;
    r.h.startWithSheets({"x = 4"});
    const int before = r.engine.evaluations;
    r.h.type("\nx *");
    if (expectedDelayMs > 0) r.h.advance(expectedDelayMs / 2);
    r.h.type(" 3");
    if (expectedDelayMs > 0) {
      r.h.advance(expectedDelayMs - 1);
      QCOMPARE(r.engine.evaluations, before);
      QCOMPARE(r.h.c().pane(kiv::EditorPane::Main).result()->lines.size(), size_t(1));
      r.h.advance(1);
      QCOMPARE(r.engine.evaluations, before + 1);
    } else {
      QCOMPARE(r.engine.evaluations, before + 2);  // one per keystroke
    }
    QCOMPARE(answerOf(*r.h.c().pane(kiv::EditorPane::Main).result(), 1), QStringLiteral("12"));
  }

  void rerollForgetsTheLineAndEvaluatesAgain() {
    RealHarness r(m_theme.get());
    r.h.startWithSheets({"x = 2\nx * 3"});
    const int before = r.engine.evaluations;
    QSignalSpy results(&r.h.c().pane(kiv::EditorPane::Main), &kiv::PaneSession::resultChanged);
    r.h.c().rerollLine(1);
    QCOMPARE(r.engine.rerolls, 1);
    QCOMPARE(r.engine.evaluations, before + 1);
    QCOMPARE(results.size(), 1);
    QCOMPARE(answerOf(*r.h.c().pane(kiv::EditorPane::Main).result(), 1), QStringLiteral("6"));
  }

  // A sheet that falls off the closed-tab stack takes its roll history in the engine with it.
  void aSheetGoneForGoodLeavesNoRollHistory() {
    RealHarness r(m_theme.get());
    const std::string scope = "page_forgotten";
    r.h.storeWorkspace({kiv::ScratchpadPage(QString::fromStdString(scope), "A", "attack = 2d6",
                                            kiv::LocalTimestamp::fromDateTime(r.h.clock.now()))});
    r.h.start();
    auto rolls = [&r, &scope] {
      const auto history = r.engine.client.call<kiv::wire::calls::GetRollHistory>({scope, 0});
      return history.hasValue() ? history.value().records.size() : size_t(999);
    };
    QTRY_COMPARE(rolls(), size_t(1));
    for (int i = 0; i < 50; ++i) r.h.c().newPage();
    r.h.c().closeAllPages();
    QCOMPARE(rolls(), size_t(0));
  }

  // A function added or deleted in the library reaches the lines that call it at once, without a
  // keystroke in the sheet.
  void aLibraryChangeReevaluatesTheOpenSheet() {
    QTemporaryDir folder;
    kiv::FunctionStore library(kiv::FunctionEngine::library(), folder.path());
    RealHarness r(m_theme.get());
    r.h.functions = &library;
    r.h.startWithSheets({"x = 4\nlibfn(3) + x"});
    auto answer = [&r] { return answerOf(*r.h.c().pane(kiv::EditorPane::Main).result(), 1); };
    QCOMPARE(answer(), QStringLiteral("error: Evaluation error: Unknown function 'libfn'"));

    kiv::SavedFunction function;
    function.id = QStringLiteral("fn_libfn");
    function.name = QStringLiteral("libfn");
    function.parameters = {QStringLiteral("a")};
    function.body = QStringLiteral("a * 2");
    function.createdAt = function.updatedAt = QDateTime::currentDateTime();
    library.addFunction(function);
    QTRY_COMPARE(answer(), QStringLiteral("10"));

    library.deleteFunction(function.id);
    QTRY_COMPARE(answer(), QStringLiteral("error: Evaluation error: Unknown function 'libfn'"));
  }

  void typedLinesTakeTheThemesColours() {
    RealHarness r(m_theme.get());
    r.h.startWithSheets({""});
    r.h.type("x = 2\ngröße = 3 kg\n10% of 50\n# Zoë's 12");
    QTextDocument* document = r.h.c().pane(kiv::EditorPane::Main).editor().document();
    QCOMPARE(colorAt(document, 0, 0), theme().syntaxVariable);
    QCOMPARE(colorAt(document, 0, 4), theme().syntaxNumber);
    QCOMPARE(formatAt(document, 0, 4).fontWeight(), int(QFont::Normal));
    // "größe": five characters, each one position; the number and the unit after it.
    for (int position : {0, 2, 3, 4}) QCOMPARE(colorAt(document, 1, position), theme().syntaxVariable);
    QCOMPARE(colorAt(document, 1, 5), QColor());
    QCOMPARE(colorAt(document, 1, 8), theme().syntaxNumber);
    QCOMPARE(colorAt(document, 1, 10), theme().syntaxUnit);
    QCOMPARE(colorAt(document, 1, 11), theme().syntaxUnit);
    QCOMPARE(colorAt(document, 2, 0), theme().syntaxNumber);
    QCOMPARE(colorAt(document, 2, 2), theme().syntaxOperator);
    QCOMPARE(colorAt(document, 2, 4), theme().syntaxKeyword);
    QCOMPARE(colorAt(document, 3, 5), theme().syntaxComment);
    QVERIFY(formatAt(document, 3, 5).fontItalic());
  }

  // Each pane colours its own sheet, also after the main pane has moved to another tab.
  void eachPaneColoursItsOwnSheet() {
    RealHarness r(m_theme.get());
    r.h.startWithSheets({"price = 1", "# note", "7 kg"});
    r.h.c().detachTab(2);
    QTextDocument* detached = r.h.c().pane(kiv::EditorPane::Detached).editor().document();
    QCOMPARE(detached->toPlainText(), QStringLiteral("7 kg"));
    QCOMPARE(colorAt(detached, 0, 0), theme().syntaxNumber);
    QCOMPARE(colorAt(detached, 0, 2), theme().syntaxUnit);

    QTextDocument* main = r.h.c().pane(kiv::EditorPane::Main).editor().document();
    QCOMPARE(colorAt(main, 0, 0), theme().syntaxVariable);
    r.h.c().switchPage(1);
    QCOMPARE(main->toPlainText(), QStringLiteral("# note"));
    QCOMPARE(colorAt(main, 0, 0), theme().syntaxComment);
    QVERIFY(formatAt(main, 0, 0).fontItalic());
    QCOMPARE(colorAt(detached, 0, 2), theme().syntaxUnit);
  }

  // The samples teach by example: each line answers, or fails only because its feature is not
  // built yet, or because it uses a name that such a line failed to define.
  void samplesFailOnlyWhereAFeatureIsMissing_data() {
    QTest::addColumn<QString>("text");
    for (const kiv::SampleDocument& sample : kiv::SampleDocuments::catalog()) {
      QTest::newRow(sample.title.toUtf8().constData()) << sample.text;
    }
  }
  void samplesFailOnlyWhereAFeatureIsMissing() {
    QFETCH(QString, text);
    auto evaluated = kiv::EngineClient::instance().call<kiv::wire::calls::EvaluateDocumentScoped>(
        {kiv::wireText(text), "page_sample_check"});
    QVERIFY(evaluated.hasValue());
    static const QRegularExpression assignment(QStringLiteral(R"(^\s*([A-Za-z_]\w*)\s*=)"));
    static const QRegularExpression undefined(QStringLiteral(R"(^Undefined variable: '(\w+)'$)"));
    QSet<QString> undefinedNames;
    for (const kiv::LineResultDto& line : evaluated.value().lines) {
      const QString raw = kiv::qtText(line.raw);
      const QString message = kiv::qtText(line.error_message.value_or(""));
      if (!line.is_error) continue;
      const QRegularExpressionMatch defined = assignment.match(raw);
      if (defined.hasMatch()) undefinedNames.insert(defined.captured(1));
      const QRegularExpressionMatch missingName = undefined.match(message);
      const bool explained = message.contains(QLatin1String("Not available yet: ")) ||
                             (missingName.hasMatch() && undefinedNames.contains(missingName.captured(1)));
      QVERIFY2(explained, qPrintable(raw + QStringLiteral(" => ") + message));
    }
  }
};

KIV_TEST_MAIN(DocumentRealEngineTest)
#include "document_real_engine_test.moc"
