/*
 * Starts the real engine once, then sends it typed calls through the shared client and compares
 * the decoded answers with exact expectations. The slots share one running engine, so its saved
 * functions and settings outlast a slot: the start empties the function store, and the slot that
 * imports a function deletes it again. Most checks come in two steps, first that the call was
 * answered at all, then what the answer says. A refusal by the engine can be an ordinary false
 * value, not a failed call.
 */
#include <QFuture>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QTest>
#include <functional>

#include "kiv/app/api/engine_client.h"
#include "kiv/app/api/engine_lib.h"
#include "support/test_main.h"
#include "support/test_patience.h"

using kiv::EngineClient;
using kiv::EngineLib;
namespace calls = kiv::wire::calls;
using Kind = kiv::EngineError::Kind;

namespace {

// A check such as "hasValue() && value()" also fails when the engine answers false; there is no
// error to read then, so the text is empty. The returned bytes live to the end of the checking
// statement, long enough for constData().
template <typename T>
QByteArray failureText(const kiv::EngineResult<T>& result) {
  return result.hasValue() ? QByteArray() : result.error().message.toUtf8();
}

}  // namespace

// Round trips through the engine library built in this tree, loaded the way the application loads it.
class RealEngineTest : public QObject {
  Q_OBJECT

 private:
  EngineClient& client() { return EngineClient::instance(); }

  // The names in the engine's saved-function store, in its order.
  QStringList savedNames() {
    // A failed listing gives a made-up name instead of an empty list, so that a check for an empty
    // store fails and does not pass by accident.
    auto listed = client().call<calls::ListGlobalFunctionsJson>();
    if (!listed.hasValue()) return {QStringLiteral("<list failed>")};
    QStringList names;
    const QJsonObject data = QJsonDocument::fromJson(QByteArray::fromStdString(listed.value())).object();
    for (const QJsonValue& function : data.value(QStringLiteral("functions")).toArray()) {
      names.append(function.toObject().value(QStringLiteral("name")).toString());
    }
    return names;
  }

 private slots:
  // Qt Test runs this before the other slots and skips them if it fails. The library folder is put
  // in the environment before initialize(), so that the start can see it.
  void initTestCase() {
    qputenv("ENGINE_LIB_DIR", KIV_TEST_ENGINE_DIR);
    QFuture<kiv::EngineStatus> started = EngineLib::instance().initialize();
    // Waiting this way keeps the event loop running, so work queued to this thread can finish the
    // start; result() alone would block it.
    QTRY_VERIFY_WITH_TIMEOUT(started.isFinished(), kiv::test::patienceMs());
    QVERIFY2(started.result().hasValue(), failureText(started.result()).constData());
    QVERIFY(EngineLib::instance().isInitialized());
    // Sheets here are evaluated without saved functions: the engine's store (in a data folder of
    // the build tree) is emptied of the starters and of anything an earlier run left.
    for (const QString& name : savedNames()) {
      // The names are listed once, before the first deletion, so the walk is not disturbed by the
      // store shrinking.
      auto deleted = client().call<calls::DeleteGlobalFunction>({kiv::wireText(name)});
      QVERIFY2(deleted.hasValue() && deleted.value(), qPrintable(name));
    }
    QVERIFY(savedNames().isEmpty());
  }

  // Saves the function as "Half", calls it as "half" and deletes it as "HALF": a name is found in
  // any letter case. Half of 9 comes back as the exact fraction 9/2, not as 4.5.
  void mirrorsSavedFunctionsIntoEvaluations() {
    auto imported = client().call<calls::ImportFunctionsJson>(
        {R"([{"name":"Half","params":["x"],"body":"x / 2","is_constant":false,"is_starter":false,"id":"7"}])"});
    QVERIFY2(imported.hasValue() && imported.value(), failureText(imported).constData());
    QCOMPARE(savedNames(), QStringList{"Half"});
    auto evaluated = client().call<calls::EvaluateDocumentScoped>({"half(9)", "page_real_engine"});
    QVERIFY2(evaluated.hasValue(), failureText(evaluated).constData());
    QCOMPARE(kiv::qtText(evaluated.value().lines[0].result), QStringLiteral("9/2"));
    // A function whose name is a number is refused with the value false; the call itself still
    // succeeds.
    auto refused = client().call<calls::ImportFunctionsJson>({"[{\"name\":1}]"});
    QVERIFY(refused.hasValue() && !refused.value());
    // Leaves the store empty again, as the start left it, for the slots that follow.
    auto deleted = client().call<calls::DeleteGlobalFunction>({"HALF"});
    QVERIFY(deleted.hasValue() && deleted.value());
    QVERIFY(savedNames().isEmpty());
  }

  void listsTheSupportedUnits() {
    auto units = client().call<calls::GetSupportedUnits>();
    QVERIFY2(units.hasValue(), failureText(units).constData());
    auto meter = std::find_if(units.value().begin(), units.value().end(),
                              [](const kiv::UnitInfoDto& unit) { return unit.name == "meter"; });
    // Checked before the iterator is read: a failed QVERIFY returns from the slot, so the lines
    // below never dereference end().
    QVERIFY(meter != units.value().end());
    QCOMPARE(meter->symbol, std::string("m"));
    QVERIFY(std::find(meter->aliases.begin(), meter->aliases.end(), "metres") != meter->aliases.end());
  }

  // Both rows expect an answered call; text that is not JSON differs only in the value, false.
  // Nothing here puts the earlier settings back after the accepted row.
  void acceptsAndRefusesEngineSettings_data() {
    QTest::addColumn<QString>("json");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("one key") << R"({"decimal_places": 4})" << true;
    QTest::newRow("not json") << "decimal places" << false;
  }
  void acceptsAndRefusesEngineSettings() {
    QFETCH(QString, json);
    QFETCH(bool, accepted);
    auto result = client().call<calls::UpdateEngineConfigJson>({kiv::wireText(json)});
    QVERIFY2(result.hasValue(), failureText(result).constData());
    QCOMPARE(result.value(), accepted);
  }

  // Six line breaks make seven lines, the last one blank. The total adds 40 km and 80 km to 120
  // km: the heading, the text value and the unfinished "2 +" add nothing, and the error does not
  // stop the lines after it.
  void evaluatesASheet() {
    const QString sheet = QStringLiteral("# Trip\nfuel = 40 km\nfuel * 2\nname = \"Zoë 🚲\"\n2 +\ntotal\n");
    auto result = client().call<calls::EvaluateDocumentScoped>({kiv::wireText(sheet), "page_real_engine"});
    QVERIFY2(result.hasValue(), failureText(result).constData());
    const kiv::DocumentEvaluationResultDto& evaluation = result.value();
    QCOMPARE(evaluation.lines.size(), size_t{7});

    const QStringList raws = {"# Trip", "fuel = 40 km", "fuel * 2", "name = \"Zoë 🚲\"", "2 +", "total", ""};
    const QStringList results = {"", "40 km", "80 km", "Zoë 🚲", "", "120 km", ""};
    for (qsizetype i = 0; i < raws.size(); ++i) {
      const kiv::LineResultDto& line = evaluation.lines[static_cast<size_t>(i)];
      QCOMPARE(line.line_index, static_cast<uint64_t>(i));
      QCOMPARE(kiv::qtText(line.raw), raws[i]);
      QCOMPARE(kiv::qtText(line.result), results[i]);
    }
    QVERIFY(evaluation.lines[0].is_comment);
    QCOMPARE(evaluation.lines[2].numeric_value, std::optional<double>(80));
    QCOMPARE(evaluation.lines[2].detail, std::optional<std::string>("km"));
    QVERIFY(evaluation.lines[4].is_error);
    QVERIFY(evaluation.lines[4].error_message.value_or("").starts_with("Syntax error: "));
    QVERIFY(evaluation.lines[5].skip_in_totals);
    QVERIFY(evaluation.lines[6].is_blank);
    QVERIFY(evaluation.lines[6].highlights.empty());

    // Span positions count code points, which is what QString::toUcs4 gives: the text literal ends
    // at the end of the line, and so does the empty "eof" span.
    const qsizetype length = raws[3].toUcs4().size();
    const std::vector<kiv::HighlightSpanDto> spans = {
        {0, 4, "identifier"},
        {5, 6, "punctuation"},
        {7, static_cast<uint32_t>(length), "string"},
        {static_cast<uint32_t>(length), static_cast<uint32_t>(length), "eof"}};
    QVERIFY(evaluation.lines[3].highlights == spans);

    kiv::DocumentMetricsDto metrics = evaluation.metrics;
    // The time taken differs from run to run, so it is cleared before the whole record is
    // compared.
    metrics.eval_micros = 0;
    const uint64_t bytes = static_cast<uint64_t>(sheet.toUtf8().size());
    // The last number is the sheet's UTF-8 size plus 128 for each line: 58 + 7 * 128 = 954.
    // Editing the sheet text changes it.
    QVERIFY(metrics == (kiv::DocumentMetricsDto{7, 4, 1, 1, 1, 0, bytes + 7 * 128}));
    const std::vector<kiv::VariableDto> variables = {{"fuel", "40 km"}, {"name", "Zoë 🚲"}};
    QVERIFY(evaluation.variables == variables);
  }

  void slicesAStreamOfASheetLine() {
    auto slice = client().call<calls::GetStreamSlice>({"a = 3\n1..100", 1, 95, 50});
    QVERIFY2(slice.hasValue(), failureText(slice).constData());
    QCOMPARE(slice.value(), (std::vector<std::string>{"96", "97", "98", "99", "100"}));
    auto none = client().call<calls::GetStreamSlice>({"1..100", 1, 0, 50});
    QVERIFY2(none.hasValue(), failureText(none).constData());
    QVERIFY(none.value().empty());
  }

  // Checks only that the engine takes the command; no rerolled value is compared.
  void rerollsALine() {
    kiv::EngineStatus status = client().call<calls::RerollScopedLine>({"page_real_engine", 2});
    QVERIFY2(status.hasValue(), failureText(status).constData());
  }

  // The tests point the rate service at a closed local port: the status answers, a refresh answers
  // true at once without waiting for its fetch, and the failed fetch leaves the status as it was.
  void reportsTheExchangeRateStateAndARefreshAnswersAtOnce() {
    auto status = client().call<calls::GetExchangeRateStatus>();
    QVERIFY2(status.hasValue(), failureText(status).constData());
    // A lower bound, so that a longer currency table does not break the test.
    QVERIFY(status.value().currency_count >= 16);
    auto refresh = client().call<calls::RefreshExchangeRates>();
    QVERIFY2(refresh.hasValue(), failureText(refresh).constData());
    QCOMPARE(refresh.value(), true);
    auto after = client().call<calls::GetExchangeRateStatus>();
    QVERIFY2(after.hasValue(), failureText(after).constData());
    QVERIFY(after.value() == status.value());
  }

  // A line without rolls has an empty history; a command for an unknown activity answers the
  // engine's own error text.
  void answersRollHistoriesAndActivityCommandsFromTheRegistry() {
    // No other slot here evaluates under this page name. The label is then a dash, not an empty
    // text.
    auto history = client().call<calls::GetRollHistory>({"page_test", 0});
    QVERIFY2(history.hasValue(), failureText(history).constData());
    QVERIFY(history.value().records.empty());
    QCOMPARE(kiv::qtText(history.value().label), QStringLiteral("—"));

    auto command = client().call<calls::ActivityCommand>({"a", kiv::ActivityCommand::Refresh});
    // Unlike the refusals above, this one arrives as an error, so hasValue() must be false before
    // error() is read. The kind is checked as well as the text, to tell it from other failures.
    QVERIFY(!command.hasValue());
    QVERIFY(command.error().kind == Kind::ActivityError);
    QCOMPARE(command.error().message,
             QStringLiteral("Evaluation error: This activity has changed; refresh the document"));
  }
};

// The moc include has to follow the class, since Q_OBJECT is used in a source file and not in a
// header.
KIV_TEST_GUILESS_MAIN(RealEngineTest)
#include "real_engine_test.moc"
