#include <sys/mman.h>
#include <unistd.h>

#include <QTest>
#include <QThread>
#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "kiv/app/api/engine_call.h"
#include "kiv/app/api/message_read_once.h"
#include "kiv/app/api/reply_ports.h"
#include "kiv/codec/records.h"
#include "kiv/codec/result_message.h"
#include "support/test_main.h"
#include "support/test_patience.h"

using kiv::ReplyPorts;
using kiv::wire::DocumentEvaluationDeltaDto;

namespace {

// Whether the page holding `at` is in memory.
bool pageInMemory(const uint8_t* at) {
  const auto page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
  unsigned char state = 0;
  void* start = reinterpret_cast<void*>(reinterpret_cast<uintptr_t>(at) / page * page);
  return mincore(start, page, &state) == 0 && (state & 1) != 0;
}

// The answer of a sheet of `lines` lines "x<i> = <i> * 3".
DocumentEvaluationDeltaDto longAnswer(uint64_t lines) {
  DocumentEvaluationDeltaDto answer;
  answer.version = 9;
  answer.line_count = lines;
  answer.inserted = lines;
  answer.variables.emplace();
  for (uint64_t i = 0; i < lines; ++i) {
    kiv::wire::LineResultDto line;
    line.line_index = i;
    line.raw = "x" + std::to_string(i) + " = " + std::to_string(i) + " * 3";
    line.result = std::to_string(3 * i);
    line.numeric_value = 3.0 * static_cast<double>(i);
    line.highlights = {{0, 2, "variable"}, {3, 4, "operator"}, {5, 7, "number"}};
    answer.lines.push_back(std::move(line));
    answer.variables->push_back({"x" + std::to_string(i), std::to_string(3 * i)});
  }
  return answer;
}

// The answer decoded as the engine client decodes it on the worker thread.
ReplyPorts::Reader decodingReader(std::shared_ptr<std::optional<DocumentEvaluationDeltaDto>> decoded) {
  return [decoded](const QByteArray& message) -> std::function<void()> {
    auto reply = std::make_shared<std::optional<DocumentEvaluationDeltaDto>>();
    const std::optional<kiv::EngineError> failure = kiv::readResultMessage(
        std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(message.constData()),
                                 static_cast<size_t>(message.size())),
        [&reply](kiv::wire::WireReader& in) {
          *reply = kiv::wire::wire_read<DocumentEvaluationDeltaDto>(in);
        },
        false);
    if (failure) return [] {};
    return [decoded, reply] { *decoded = std::move(*reply); };
  };
}

}  // namespace

// A sheet's answer runs to tens of megabytes: it is copied from the engine and read on a worker
// thread without being held twice meanwhile.
class LongAnswerTest : public QObject {
  Q_OBJECT

 private slots:
  // Posted from the engine's thread and read on a worker, a long answer and a short one arrive
  // whole; the pages of the long one the engine lent are given back as they are copied.
  void anAnswerArrivesWholeWhileItsPagesGoBack_data() {
    QTest::addColumn<int>("lines");
    QTest::newRow("a short sheet") << 3;
    QTest::newRow("a sheet of 60,000 lines") << 60000;
  }
  void anAnswerArrivesWholeWhileItsPagesGoBack() {
    QFETCH(int, lines);
    const DocumentEvaluationDeltaDto sent = longAnswer(static_cast<uint64_t>(lines));
    std::vector<uint8_t> lent = kiv::wire::success_message(sent);
    const bool isLong = lent.size() > 2 * kiv::wire::kPageReleaseStep;

    QObject receiver;
    auto decoded = std::make_shared<std::optional<DocumentEvaluationDeltaDto>>();
    const int64_t port = ReplyPorts::instance().openReading(&receiver, decodingReader(decoded));
    bool posted = false;
    std::thread engine(
        [&] { posted = ReplyPorts::post(port, lent.data(), static_cast<int32_t>(lent.size())); });
    engine.join();
    QVERIFY(posted);
    if (isLong) QVERIFY(!pageInMemory(lent.data() + kiv::wire::kPageReleaseStep / 2));
    QTRY_VERIFY_WITH_TIMEOUT(decoded->has_value(), kiv::test::patienceMs());
    QVERIFY(**decoded == sent);
  }

  // Only the one holder of a message gives its pages back as it reads: bytes shared with another
  // holder, or other bytes than the message in hand, are read as they are.
  void onlyAMessageHeldOnceGivesItsPagesBack_data() {
    QTest::addColumn<QString>("read");
    QTest::addColumn<bool>("givesBack");
    QTest::newRow("the message held once") << QStringLiteral("once") << true;
    QTest::newRow("a message shared with another holder") << QStringLiteral("shared") << false;
    QTest::newRow("other bytes than the message in hand") << QStringLiteral("other") << false;
    QTest::newRow("after the reading ended") << QStringLiteral("after") << false;
  }
  void onlyAMessageHeldOnceGivesItsPagesBack() {
    QFETCH(QString, read);
    QFETCH(bool, givesBack);
    QByteArray message(4096, 'm');
    QByteArray other = message;
    if (read != QLatin1String("shared")) other.detach();
    const auto bytesOf = [](const QByteArray& bytes) {
      return std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.constData()),
                                      static_cast<size_t>(bytes.size()));
    };
    std::optional<kiv::MessageReadOnce> once(std::in_place, message);
    if (read == QLatin1String("after")) once.reset();
    const std::span<const uint8_t> bytes = bytesOf(read == QLatin1String("other") ? other : message);
    QCOMPARE(kiv::MessageReadOnce::passedPages(bytes) != nullptr, givesBack);
  }
};

KIV_TEST_GUILESS_MAIN(LongAnswerTest)
#include "long_answer_test.moc"
