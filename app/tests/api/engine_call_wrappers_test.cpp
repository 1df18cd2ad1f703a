/*
 * Pins down the byte format between EngineClient and the engine library by means of a fake engine
 * that records calls and plays back prepared answers. init() starts a new EngineLib and
 * EngineClient on the reset fake, and cleanup() checks that no message or buffer was left over.
 * The tests then look at one direction at a time: argument bytes and buffer growth on the way out,
 * status bytes, errors and decoded values on the way back. An answer has to be in place before its
 * call, because these calls are synchronous.
 */
#include <QFuture>
#include <QTest>
#include <functional>
#include <limits>

#include "api/fake_engine.h"
#include "kiv/app/api/engine_client.h"
#include "kiv/app/api/engine_lib.h"
#include "support/test_main.h"

using kiv::EngineClient;
namespace calls = kiv::wire::calls;
using kiv::EngineError;
using kiv::EngineLib;
using Kind = kiv::EngineError::Kind;
using kiv::wire::CallId;

// Lets an error kind be a column of the data-driven failure test.
Q_DECLARE_METATYPE(kiv::EngineError::Kind)

namespace {

// Takes ints so that numbers and characters can stand in one list; a value is cut to its low eight
// bits, for example 0xC3 to the single byte C3.
std::vector<uint8_t> bytes(std::initializer_list<int> values) {
  std::vector<uint8_t> out;
  for (int value : values) out.push_back(static_cast<uint8_t>(value));
  return out;
}

// The size is passed along, so zero bytes inside the message do not end the copy early.
QByteArray asBytes(const std::vector<uint8_t>& message) {
  return QByteArray(reinterpret_cast<const char*>(message.data()), static_cast<qsizetype>(message.size()));
}

}  // namespace

class EngineCallWrappersTest : public QObject {
  Q_OBJECT

 private:
  // The client works on *m_lib, so the library is created first and released last.
  std::unique_ptr<EngineLib> m_lib;
  std::unique_ptr<EngineClient> m_client;

  EngineClient& client() { return *m_client; }
  FakeEngine& engine() { return FakeEngine::state(); }

 private slots:
  void init() {
    FakeEngine::reset();
    m_lib = std::make_unique<EngineLib>([] { return FakeEngine::binding(); });
    m_client = std::make_unique<EngineClient>(*m_lib);
    QFuture<kiv::EngineStatus> started = m_lib->initialize();
    QTRY_VERIFY(started.isFinished());
    QVERIFY(started.result().hasValue());
  }
  // Qt Test runs this after each test function and data row, so the tests that end in an engine
  // error have to give back their messages and buffers too.
  void cleanup() {
    QCOMPARE(engine().liveResults, 0);  // every result message went back to the engine
    QCOMPARE(engine().liveBuffers, 0);  // every argument buffer reached the engine
    m_client.reset();
    m_lib.reset();
  }

  void sendsEachCallByItsIdWithItsArgumentsInOrder() {
    // One call with the id and the exact argument bytes it must produce; the name is printed when
    // a check fails.
    struct Row {
      const char* name;
      std::function<void(EngineClient&)> call;
      CallId id;
      std::vector<uint8_t> arguments;
    };
    // A text goes out as a four-byte length, lowest byte first, and then its UTF-8 bytes: "1+1"
    // becomes 3, 0, 0, 0, '1', '+', '1'. The length counts bytes and not characters, so "é" has
    // length 2. Line numbers take eight bytes.
    const std::vector<Row> rows = {
        {"sheet text then scope",
         [](EngineClient& c) {
           c.call<calls::EvaluateDocumentScoped>({"1+1", "p"});
         },
         CallId::EvaluateDocumentScoped, bytes({3, 0, 0, 0, '1', '+', '1', 1, 0, 0, 0, 'p'})},
        {"empty text is four zero bytes", [](EngineClient& c) { c.call<calls::DeleteGlobalFunction>({""}); },
         CallId::DeleteGlobalFunction, bytes({0, 0, 0, 0})},
        {"text is sent as UTF-8",
         [](EngineClient& c) { c.call<calls::ImportFunctionsJson>({kiv::wireText(QStringLiteral("é"))}); },
         CallId::ImportFunctionsJson, bytes({2, 0, 0, 0, 0xC3, 0xA9})},
        {"line index -1 is eight FF bytes",
         [](EngineClient& c) {
           // The cast wraps -1 to 2^64 - 1, in which all 64 bits are set, hence eight FF bytes
           // after the empty text.
           c.call<calls::GetRollHistory>({"", static_cast<uint64_t>(int64_t{-1})});
         },
         CallId::GetRollHistory, bytes({0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF})},
        {"reroll sends scope then line",
         [](EngineClient& c) {
           c.call<calls::RerollScopedLine>({"s", 2});
         },
         CallId::RerollScopedLine, bytes({1, 0, 0, 0, 's', 2, 0, 0, 0, 0, 0, 0, 0})},
        {"stream slice sends three u64",
         [](EngineClient& c) {
           c.call<calls::GetStreamSlice>({"", 1, 50, 50});
         },
         CallId::GetStreamSlice,
         bytes({0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 50, 0, 0, 0, 0, 0, 0, 0, 50, 0, 0, 0, 0, 0, 0, 0})},
        {"activity command sends its index",
         [](EngineClient& c) {
           // The command travels as a four-byte index, not eight bytes like a line number; Refresh
           // is 2.
           c.call<calls::ActivityCommand>({"a", kiv::ActivityCommand::Refresh});
         },
         CallId::ActivityCommand, bytes({1, 0, 0, 0, 'a', 2, 0, 0, 0})},
        {"settings json", [](EngineClient& c) { c.call<calls::UpdateEngineConfigJson>({"{}"}); },
         CallId::UpdateEngineConfigJson, bytes({2, 0, 0, 0, '{', '}'})},
        {"rate status has no arguments",
         [](EngineClient& c) { c.call<calls::GetExchangeRateStatus>(); },
         CallId::GetExchangeRateStatus,
         {}},
        {"rate refresh has no arguments",
         [](EngineClient& c) { c.call<calls::RefreshExchangeRates>(); },
         CallId::RefreshExchangeRates,
         {}},
        {"units have no arguments",
         [](EngineClient& c) { c.call<calls::GetSupportedUnits>(); },
         CallId::GetSupportedUnits,
         {}},
        {"function list has no arguments",
         [](EngineClient& c) { c.call<calls::ListGlobalFunctionsJson>(); },
         CallId::ListGlobalFunctionsJson,
         {}},
    };
    for (const Row& row : rows) {
      // Cleared for each row, so the count of one below belongs to this row's call alone.
      engine().calls.clear();
      row.call(client());
      // Comes before the reads of calls[0], which need an entry to exist.
      QVERIFY2(engine().calls.size() == 1, row.name);
      QVERIFY2(engine().calls[0].id == static_cast<int32_t>(row.id), row.name);
      QVERIFY2(engine().calls[0].arguments == row.arguments, row.name);
    }
  }

  void growsTheArgumentBufferToTheLargerOfTheNeedAndTwiceTheCapacity() {
    client().call<calls::EvaluateDocumentScoped>({std::string(100, 'x'), ""});
    // The 100-character text needs 4 + 100 = 104 bytes, more than twice the small starting
    // capacity, so the need decides. The empty scope then brings the need to 108, but twice 104 is
    // 208, so doubling decides. The call ends with 108 bytes used out of 208.
    QCOMPARE(engine().resizes, (std::vector<int32_t>{104, 208}));
    QCOMPARE(engine().calls[0].capacity, 208);
    QCOMPARE(engine().calls[0].arguments.size(), size_t{108});
  }

  void mapsEachFailureStatusToItsError_data() {
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QString>("messageStart");
    // The message is status 1, the length 2 in four bytes, and the letters n and o as 110 and 111;
    // the error text lists all of these bytes in decimal.
    QTest::newRow("error without an error side")
        << asBytes(FakeEngine::message(1, std::string("no"))) << Kind::ErrorWithoutDecoder
        << "The engine answered an error to a call without an error decoder: [1, 2, 0, 0, 0, 110, 111]";
    // An empty messageStart matches any message, so this row checks the kind only.
    QTest::newRow("stream closed") << asBytes(bytes({2})) << Kind::StreamClosed << "";
    QTest::newRow("panic carries the engine's text")
        << asBytes(FakeEngine::message(3, std::string("Not available yet: roll history")))
        << Kind::EnginePanic << "Not available yet: roll history";
    QTest::newRow("unknown status") << asBytes(bytes({7})) << Kind::UnsupportedStatus
                                    << "Unsupported message (action=7)";
    QTest::newRow("empty message") << QByteArray() << Kind::Decoding << "unexpected end of data";
    // After the success byte a four-byte line count is due, but only three bytes follow.
    QTest::newRow("success cut short") << asBytes(bytes({0, 5, 0, 0})) << Kind::Decoding
                                       << "unexpected end of data: failed to fill whole buffer";
    // 0x80 is a continuation byte with no lead byte before it, which UTF-8 does not allow.
    QTest::newRow("panic text that is not UTF-8")
        << asBytes(bytes({3, 1, 0, 0, 0, 0x80})) << Kind::Decoding << "text is not valid UTF-8";
  }
  void mapsEachFailureStatusToItsError() {
    QFETCH(QByteArray, answer);
    QFETCH(Kind, kind);
    QFETCH(QString, messageStart);
    engine().answer.assign(answer.begin(), answer.end());
    // All rows use the same call, one that has no error decoder; that is why status 1 ends as
    // ErrorWithoutDecoder here and not as an error of the call's own.
    kiv::EngineResult<kiv::DocumentEvaluationResultDto> result =
        client().call<calls::EvaluateDocumentScoped>({"x", "p"});
    QVERIFY(!result.hasValue());
    QCOMPARE(result.error().kind, kind);
    // Only the start is compared, so a message may go on with further detail.
    QVERIFY2(result.error().message.startsWith(messageStart), qPrintable(result.error().message));
  }

  void activityCommandGivesBackTheEngineTextItself() {
    const std::string text = "This activity has changed; refresh the document";
    // Status 1 again, but this call can decode its error side, so the engine's text comes back
    // unchanged and without a byte dump.
    engine().answer = FakeEngine::message(1, text);
    auto result = client().call<calls::ActivityCommand>({"act", kiv::ActivityCommand::Activate});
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
    // The raw text has six characters, so the end mark is an empty span from 6 to 6.
    line.highlights = {{0, 2, "number"}, {6, 6, "eof"}};
    line.coin_flip = kiv::CoinFlipDataDto{true};
    line.attach().dice_roll = kiv::DiceRollDataDto{"d6", 1, 6, {6}, {6}, {}, 6, true, false};
    line.attach().activity =
        kiv::ActivitySnapshotDto{"a1", kiv::ActivityKind::Stopwatch, "t", {}, {}, 0, 3, 0, true, false, 0.5};
    sent.lines = {line};
    sent.metrics = {1, 1, 0, 0, 0, 12, 4096};
    sent.variables = {{"x", "1"}};
    engine().answer = FakeEngine::message(0, sent);
    auto result = client().call<calls::EvaluateDocumentScoped>({"d6 + x", "p"});
    QVERIFY(result.hasValue());
    // Comparing the whole result covers the nested parts too, such as the dice roll and the
    // activity snapshot.
    QVERIFY(result.value() == sent);
  }

  // The answer laid out byte by byte as the engine's documented layout gives it: a highlight span's
  // places are u64, its category a text.
  void decodesAnEvaluationLaidOutByHand() {
    // Written without FakeEngine::message, so the layout itself is tested and not merely the
    // agreement between an encoder and a decoder.
    std::vector<uint8_t> message = {0, 1, 0, 0, 0};  // success, one line
    // Appends eight bytes, lowest first: 130 becomes 0x82 and seven zeros.
    const auto u64 = [&message](uint64_t value) {
      for (int i = 0; i < 8; ++i) message.push_back(static_cast<uint8_t>(value >> (8 * i)));
    };
    // Appends a four-byte length and the characters: "number" becomes 6, 0, 0, 0 and its six
    // letters.
    const auto text = [&message](const std::string& value) {
      for (int i = 0; i < 4; ++i) message.push_back(static_cast<uint8_t>(value.size() >> (8 * i)));
      message.insert(message.end(), value.begin(), value.end());
    };
    // The line starts here with its index, followed by its raw text and its result text.
    u64(0);
    text("12");
    text("12");
    message.push_back(0);                         // numericValue: none
    message.push_back(0);                         // detail: none
    message.insert(message.end(), {0, 0, 0, 0});  // comment, blank, error, errorMessage: none
    message.insert(message.end(), {2, 0, 0, 0});  // two spans
    u64(0);
    u64(2);
    text("number");
    u64(2);
    u64(2);
    text("eof");
    message.insert(message.end(), 13, uint8_t{0});  // no attachments
    message.push_back(0);                           // skipInTotals
    // Seven counters in a row; the last one, 130, is memory_bytes.
    for (uint64_t counter : {1, 1, 0, 0, 0, 5, 130}) u64(counter);
    message.insert(message.end(), {0, 0, 0, 0});  // no variables
    engine().answer = message;
    auto result = client().call<calls::EvaluateDocumentScoped>({"12", "p"});
    QVERIFY(result.hasValue());
    QCOMPARE(result.value().lines.size(), size_t{1});
    const std::vector<kiv::HighlightSpanDto> spans = {{0, 2, "number"}, {2, 2, "eof"}};
    QVERIFY(result.value().lines[0].highlights == spans);
    // This counter lies near the end of the message, so a field before it that was read at the
    // wrong width would shift it and change its value.
    QCOMPARE(result.value().metrics.memory_bytes, uint64_t{130});
  }

  void decodesUnsignedCountersAsNonNegative() {
    // Both test values have the top bit set. Read as signed numbers, 2^64 - 1 would turn into -1
    // and 2^63 into the lowest negative value.
    const uint64_t largest = std::numeric_limits<uint64_t>::max();
    engine().answer = FakeEngine::message(0, kiv::FxStatusDto{true, largest, "Live", uint64_t{1} << 63});
    auto result = client().call<calls::GetExchangeRateStatus>();
    QVERIFY(result.hasValue());
    QCOMPARE(result.value().updated_at, largest);
    QCOMPARE(result.value().currency_count, uint64_t{1} << 63);
  }

  void decodesSmallResults() {
    engine().answer = bytes({0, 2});  // any non-zero byte is true
    QCOMPARE(client().call<calls::RefreshExchangeRates>().value(), true);
    engine().answer = FakeEngine::message(0, std::vector<std::string>{"1", "2"});
    QCOMPARE(client().call<calls::GetStreamSlice>({"s", 0, 0, 2}).value(),
             (std::vector<std::string>{"1", "2"}));
    engine().answer = FakeEngine::message(0, std::string("[]"));
    QCOMPARE(client().call<calls::ListGlobalFunctionsJson>().value(), std::string("[]"));
    // The status byte alone is a full success for a call that returns nothing.
    engine().answer = bytes({0});
    QVERIFY(client().call<calls::RerollScopedLine>({"p", 0}).hasValue());
  }

  void ignoresBytesAfterTheValue() {
    // Status 0 and the value 1 (true) use up two bytes; the two 9s after them must not turn the
    // answer into an error.
    engine().answer = bytes({0, 1, 9, 9});
    QCOMPARE(client().call<calls::DeleteGlobalFunction>({"f"}).value(), true);
  }

  void refusesAnActivityKindOutsideItsList() {
    kiv::ActivitySnapshotDto snapshot;
    engine().answer = FakeEngine::message(0, snapshot);
    // The offset is 1 status byte plus 4 length bytes, so the index at place 5 is changed. This
    // holds only while the snapshot's id is empty.
    engine().answer[1 + 4 + 0] = 7;  // the kind index, after the empty id
    auto result = client().call<calls::ActivityCommand>({"", kiv::ActivityCommand::Refresh});
    QVERIFY(!result.hasValue());
    QCOMPARE(result.error().kind, Kind::Decoding);
    // An index outside the list has to fail the decoding and be named in the message, not be
    // passed on as an enum value.
    QVERIFY(result.error().message.endsWith(QStringLiteral("ActivityKind: 7")));
  }

  void abortsTheCallWhenAnEntryIsMissing() {
    engine().missing = {"engine_call_sync"};  // not used at start-up, so never resolved yet
    auto result = client().call<calls::GetSupportedUnits>();
    QVERIFY(!result.hasValue());
    QCOMPARE(result.error().kind, Kind::CallAborted);
    QVERIFY(result.error().message.startsWith(QStringLiteral("ENGINE_CALL_ABORT ")));
    // Nothing reached the fake engine, and cleanup() still expects zero live buffers, so an
    // aborted call may not leave its argument buffer behind.
    QVERIFY(engine().calls.empty());
  }

  void callsBeforeLoadingSendNothing() {
    // A second library that is never initialized; the one from init() is already loaded and would
    // let the calls through.
    EngineLib unloaded([] { return FakeEngine::binding(); });
    EngineClient idle(unloaded);
    engine().calls.clear();
    auto result = idle.call<calls::EvaluateDocumentScoped>({"1", "p"});
    QVERIFY(!result.hasValue());
    QCOMPARE(result.error().kind, Kind::NotInitialised);
    // A call without a return value has to report the failure as well, since its caller has no
    // value to notice it by.
    QVERIFY(!idle.call<calls::RerollScopedLine>({"p", 0}).hasValue());
    QVERIFY(engine().calls.empty());
  }
};

KIV_TEST_GUILESS_MAIN(EngineCallWrappersTest)
#include "engine_call_wrappers_test.moc"
