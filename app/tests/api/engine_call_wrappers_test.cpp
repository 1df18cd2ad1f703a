#include <QtTest>
#include <functional>
#include <limits>

#include "kiv/app/api/engine_bridge_service.h"
#include "api/fake_engine.h"

using kiv::EngineBridgeService;
using kiv::EngineError;
using kiv::EngineLib;
using Kind = kiv::EngineError::Kind;
using kiv::wire::CallId;

Q_DECLARE_METATYPE(kiv::EngineError::Kind)

namespace {

std::vector<uint8_t> bytes(std::initializer_list<int> values) {
  std::vector<uint8_t> out;
  for (int value : values) out.push_back(static_cast<uint8_t>(value));
  return out;
}

QByteArray asBytes(const std::vector<uint8_t>& message) {
  return QByteArray(reinterpret_cast<const char*>(message.data()), static_cast<qsizetype>(message.size()));
}

}  // namespace

class EngineCallWrappersTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<EngineLib> m_lib;
  std::unique_ptr<EngineBridgeService> m_service;

  EngineBridgeService& service() { return *m_service; }
  FakeEngine& engine() { return FakeEngine::state(); }

 private slots:
  void init() {
    FakeEngine::reset();
    m_lib = std::make_unique<EngineLib>([] { return FakeEngine::binding(); });
    m_service = std::make_unique<EngineBridgeService>(*m_lib);
    QFuture<kiv::EngineStatus> started = m_service->initialize();
    QTRY_VERIFY(started.isFinished());
    QVERIFY(started.result().hasValue());
  }
  void cleanup() {
    QCOMPARE(engine().liveResults, 0);  // every result message went back to the engine
    QCOMPARE(engine().liveBuffers, 0);  // every argument buffer reached the engine
    m_service.reset();
    m_lib.reset();
  }

  void sendsEachCallByItsIdWithItsArgumentsInOrder() {
    struct Row {
      const char* name;
      std::function<void(EngineBridgeService&)> call;
      CallId id;
      std::vector<uint8_t> arguments;
    };
    const std::vector<Row> rows = {
        {"sheet text then scope", [](auto& s) { s.evaluateDocumentScoped("1+1", "p"); },
         CallId::EvaluateDocumentScoped, bytes({3, 0, 0, 0, '1', '+', '1', 1, 0, 0, 0, 'p'})},
        {"empty text is four zero bytes", [](auto& s) { s.deleteGlobalFunction(""); },
         CallId::DeleteGlobalFunction, bytes({0, 0, 0, 0})},
        {"text is sent as UTF-8", [](auto& s) { s.importFunctionsJson(QStringLiteral("é")); },
         CallId::ImportFunctionsJson, bytes({2, 0, 0, 0, 0xC3, 0xA9})},
        {"line index -1 is eight FF bytes", [](auto& s) { s.rollHistory("", -1); }, CallId::GetRollHistory,
         bytes({0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF})},
        {"reroll sends scope then line", [](auto& s) { s.rerollLine(2, "s"); }, CallId::RerollScopedLine,
         bytes({1, 0, 0, 0, 's', 2, 0, 0, 0, 0, 0, 0, 0})},
        {"stream slice sends three u64", [](auto& s) { s.getStreamSlice("", 1, 50, 50); }, CallId::GetStreamSlice,
         bytes({0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 50, 0, 0, 0, 0, 0, 0, 0, 50, 0, 0, 0, 0, 0, 0, 0})},
        {"activity command sends its index", [](auto& s) { s.activityCommand("a", kiv::ActivityCommand::Refresh); },
         CallId::ActivityCommand, bytes({1, 0, 0, 0, 'a', 2, 0, 0, 0})},
        {"settings json", [](auto& s) { s.updateEngineConfigJson("{}"); }, CallId::UpdateEngineConfigJson,
         bytes({2, 0, 0, 0, '{', '}'})},
        {"rate status has no arguments", [](auto& s) { s.getExchangeRateStatus(); }, CallId::GetExchangeRateStatus,
         {}},
        {"rate refresh has no arguments", [](auto& s) { s.refreshExchangeRates(); }, CallId::RefreshExchangeRates,
         {}},
        {"units have no arguments", [](auto& s) { s.getSupportedUnits(); }, CallId::GetSupportedUnits, {}},
        {"function list has no arguments", [](auto& s) { s.listGlobalFunctionsJson(); },
         CallId::ListGlobalFunctionsJson, {}},
    };
    for (const Row& row : rows) {
      engine().calls.clear();
      row.call(service());
      QVERIFY2(engine().calls.size() == 1, row.name);
      QVERIFY2(engine().calls[0].id == static_cast<int32_t>(row.id), row.name);
      QVERIFY2(engine().calls[0].arguments == row.arguments, row.name);
    }
  }

  void growsTheArgumentBufferToTheLargerOfTheNeedAndTwiceTheCapacity() {
    service().evaluateDocumentScoped(QString(100, QLatin1Char('x')), "");
    QCOMPARE(engine().resizes, (std::vector<int32_t>{104, 208}));
    QCOMPARE(engine().calls[0].capacity, 208);
    QCOMPARE(engine().calls[0].arguments.size(), size_t{108});
  }

  void mapsEachFailureStatusToItsError_data() {
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QString>("messageStart");
    QTest::newRow("error without an error side")
        << asBytes(FakeEngine::message(1, std::string("no"))) << Kind::ErrorWithoutDecoder
        << "The engine answered an error to a call without an error decoder: [1, 2, 0, 0, 0, 110, 111]";
    QTest::newRow("stream closed") << asBytes(bytes({2})) << Kind::StreamClosed << "";
    QTest::newRow("panic carries the engine's text")
        << asBytes(FakeEngine::message(3, std::string("Not available yet: roll history")))
        << Kind::EnginePanic << "Not available yet: roll history";
    QTest::newRow("unknown status") << asBytes(bytes({7})) << Kind::UnsupportedStatus
                                    << "Unsupported message (action=7)";
    QTest::newRow("empty message") << QByteArray() << Kind::Decoding << "unexpected end of data";
    QTest::newRow("success cut short") << asBytes(bytes({0, 5, 0, 0})) << Kind::Decoding
                                       << "unexpected end of data: failed to fill whole buffer";
    QTest::newRow("panic text that is not UTF-8") << asBytes(bytes({3, 1, 0, 0, 0, 0x80})) << Kind::Decoding
                                                  << "text is not valid UTF-8";
  }
  void mapsEachFailureStatusToItsError() {
    QFETCH(QByteArray, answer);
    QFETCH(Kind, kind);
    QFETCH(QString, messageStart);
    engine().answer.assign(answer.begin(), answer.end());
    kiv::EngineResult<kiv::DocumentEvaluationResultDto> result = service().evaluateDocumentScoped("x", "p");
    QVERIFY(!result.hasValue());
    QCOMPARE(result.error().kind, kind);
    QVERIFY2(result.error().message.startsWith(messageStart), qPrintable(result.error().message));
  }

  void activityCommandGivesBackTheEngineTextItself() {
    const std::string text = "This activity has changed; refresh the document";
    engine().answer = FakeEngine::message(1, text);
    auto result = service().activityCommand("act", kiv::ActivityCommand::Activate);
    QVERIFY(!result.hasValue());
    QCOMPARE(result.error().kind, Kind::ActivityError);
    QCOMPARE(result.error().message, QString::fromStdString(text));
  }

  void decodesAnEvaluationResultFieldForField() {
    kiv::DocumentEvaluationResultDto sent;
    kiv::LineResultDto line;
    line.line_index = 0;
    line.raw = "d6 + x";
    line.result = "7";
    line.numeric_value = 7;
    line.highlights = {{0, 2, "number"}, {6, 6, "eof"}};
    line.coin_flip = kiv::CoinFlipDataDto{true};
    line.dice_roll = kiv::DiceRollDataDto{"d6", 1, 6, {6}, {6}, {}, 6, true, false};
    line.activity = kiv::ActivitySnapshot{"a1", kiv::ActivityKind::Stopwatch, "t", {}, {}, 0, 3, 0, true, false, 0.5};
    sent.lines = {line};
    sent.metrics = {1, 1, 0, 0, 0, 12, 4096};
    sent.variables = {{"x", "1"}};
    engine().answer = FakeEngine::message(0, sent);
    auto result = service().evaluateDocumentScoped("d6 + x", "p");
    QVERIFY(result.hasValue());
    QVERIFY(result.value() == sent);
  }

  void decodesUnsignedCountersAsNonNegative() {
    const uint64_t largest = std::numeric_limits<uint64_t>::max();
    engine().answer = FakeEngine::message(0, kiv::FxStatusDto{true, largest, "Live", uint64_t{1} << 63});
    auto result = service().getExchangeRateStatus();
    QVERIFY(result.hasValue());
    QCOMPARE(result.value().updated_at, largest);
    QCOMPARE(result.value().currency_count, uint64_t{1} << 63);
  }

  void decodesSmallResults() {
    engine().answer = bytes({0, 2});  // any non-zero byte is true
    QCOMPARE(service().refreshExchangeRates().value(), true);
    engine().answer = FakeEngine::message(0, std::vector<std::string>{"1", "2"});
    QCOMPARE(service().getStreamSlice("s", 0, 0, 2).value(), (std::vector<std::string>{"1", "2"}));
    engine().answer = FakeEngine::message(0, std::string("[]"));
    QCOMPARE(service().listGlobalFunctionsJson().value(), std::string("[]"));
    engine().answer = bytes({0});
    QVERIFY(service().rerollLine(0, "p").hasValue());
  }

  void ignoresBytesAfterTheValue() {
    engine().answer = bytes({0, 1, 9, 9});
    QCOMPARE(service().deleteGlobalFunction("f").value(), true);
  }

  void refusesAnActivityKindOutsideItsList() {
    kiv::ActivitySnapshot snapshot;
    engine().answer = FakeEngine::message(0, snapshot);
    engine().answer[1 + 4 + 0] = 7;  // the kind index, after the empty id
    auto result = service().activityCommand("", kiv::ActivityCommand::Refresh);
    QVERIFY(!result.hasValue());
    QCOMPARE(result.error().kind, Kind::Decoding);
    QVERIFY(result.error().message.endsWith(QStringLiteral("ActivityKind: 7")));
  }

  void abortsTheCallWhenAnEntryIsMissing() {
    engine().missing = {"engine_call_sync"};  // not used at start-up, so never resolved yet
    auto result = service().getSupportedUnits();
    QVERIFY(!result.hasValue());
    QCOMPARE(result.error().kind, Kind::CallAborted);
    QVERIFY(result.error().message.startsWith(QStringLiteral("ENGINE_CALL_ABORT ")));
    QVERIFY(engine().calls.empty());
  }

  void callsBeforeLoadingSendNothing() {
    EngineLib unloaded([] { return FakeEngine::binding(); });
    EngineBridgeService idle(unloaded);
    engine().calls.clear();
    auto result = idle.evaluateDocumentScoped("1", "p");
    QVERIFY(!result.hasValue());
    QCOMPARE(result.error().kind, Kind::NotInitialised);
    QVERIFY(!idle.rerollLine(0, "p").hasValue());
    QVERIFY(engine().calls.empty());
  }
};

QTEST_GUILESS_MAIN(EngineCallWrappersTest)
#include "engine_call_wrappers_test.moc"
