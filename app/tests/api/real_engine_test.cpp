#include <QtTest>
#include <functional>

#include "api/engine_bridge_service.h"

using kiv::EngineBridgeService;
using Kind = kiv::EngineError::Kind;

namespace {

template <typename T>
QByteArray failureText(const kiv::EngineResult<T>& result) {
  return result.hasValue() ? QByteArray() : result.error().message.toUtf8();
}

}  // namespace

// Round trips through the engine library built in this tree, loaded the way the application loads it.
class RealEngineTest : public QObject {
  Q_OBJECT

 private:
  EngineBridgeService& service() { return EngineBridgeService::instance(); }

 private slots:
  void initTestCase() {
    qputenv("ENGINE_LIB_DIR", KIV_TEST_ENGINE_DIR);
    QFuture<kiv::EngineStatus> started = service().initialize();
    QTRY_VERIFY_WITH_TIMEOUT(started.isFinished(), 10000);
    QVERIFY2(started.result().hasValue(), failureText(started.result()).constData());
    QVERIFY(service().isInitialized());
  }

  void listsTheSupportedUnits() {
    auto units = service().getSupportedUnits();
    QVERIFY2(units.hasValue(), failureText(units).constData());
    auto meter = std::find_if(units.value().begin(), units.value().end(),
                              [](const kiv::UnitInfoDto& unit) { return unit.name == "meter"; });
    QVERIFY(meter != units.value().end());
    QCOMPARE(meter->symbol, std::string("m"));
    QVERIFY(std::find(meter->aliases.begin(), meter->aliases.end(), "metres") != meter->aliases.end());
  }

  void acceptsAndRefusesEngineSettings_data() {
    QTest::addColumn<QString>("json");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("one key") << R"({"decimal_places": 4})" << true;
    QTest::newRow("not json") << "decimal places" << false;
  }
  void acceptsAndRefusesEngineSettings() {
    QFETCH(QString, json);
    QFETCH(bool, accepted);
    auto result = service().updateEngineConfigJson(json);
    QVERIFY2(result.hasValue(), failureText(result).constData());
    QCOMPARE(result.value(), accepted);
  }

  // Calls whose engine side is not built yet answer an error, never a made-up success.
  void reportsCallsTheEngineCannotServeYetAsErrors() {
    struct Row {
      const char* name;
      std::function<std::optional<kiv::EngineError>()> call;
    };
    auto failure = [](const auto& result) -> std::optional<kiv::EngineError> {
      if (result.hasValue()) return std::nullopt;
      return result.error();
    };
    EngineBridgeService& s = service();
    const std::vector<Row> rows = {
        {"evaluate", [&] { return failure(s.evaluateDocumentScoped("1 + 1", "page_test")); }},
        {"stream slice", [&] { return failure(s.getStreamSlice("1", 0, 0, 50)); }},
        {"roll history", [&] { return failure(s.rollHistory("page_test", 0)); }},
        {"reroll", [&] { return failure(s.rerollLine(0, "page_test")); }},
        {"activity", [&] { return failure(s.activityCommand("a", kiv::ActivityCommand::Refresh)); }},
        {"rate status", [&] { return failure(s.getExchangeRateStatus()); }},
        {"rate refresh", [&] { return failure(s.refreshExchangeRates()); }},
        {"import", [&] { return failure(s.importFunctionsJson("[]")); }},
        {"delete", [&] { return failure(s.deleteGlobalFunction("f")); }},
        {"list", [&] { return failure(s.listGlobalFunctionsJson()); }},
    };
    for (const Row& row : rows) {
      std::optional<kiv::EngineError> error = row.call();
      QVERIFY2(error.has_value(), row.name);
      QVERIFY2(error->kind == Kind::EnginePanic, row.name);
      QVERIFY2(error->message.startsWith(QStringLiteral("Not available yet: ")), qPrintable(error->message));
    }
  }
};

QTEST_GUILESS_MAIN(RealEngineTest)
#include "real_engine_test.moc"
