/*
 * Covers the start of EngineLib, from loading the library through the interface check to the first
 * call into the engine, and the failures that can stop it. The tests steer the fake engine through
 * its shared state, which init() resets, and have to do so before they start the library.
 * awaited() turns the asynchronous start into a plain status to compare. Only the last test uses
 * the default loader with a real path.
 */
#include <QFuture>
#include <QTest>

#include "api/fake_engine.h"
#include "kiv/app/api/engine_client.h"
#include "kiv/app/api/engine_lib.h"
#include "support/test_main.h"
#include "support/test_patience.h"

using kiv::EngineLib;
using kiv::EngineStatus;
using Kind = kiv::EngineError::Kind;

namespace {

// Runs the event loop until the future finishes. A timeout comes back as a failure of kind
// Decoding, a kind that no test here expects, so it cannot pass for the failure under test.
EngineStatus awaited(QFuture<EngineStatus> future) {
  if (!QTest::qWaitFor([&] { return future.isFinished(); }, kiv::test::patienceMs())) {
    return kiv::engineFailure(Kind::Decoding, QStringLiteral("no answer"));
  }
  return future.result();
}

}  // namespace

class EngineStartTest : public QObject {
  Q_OBJECT

 private:
  FakeEngine& engine() { return FakeEngine::state(); }
  static EngineLib::Loader fakeLoader() {
    return [] { return FakeEngine::binding(); };
  }

 private slots:
  void init() { FakeEngine::reset(); }

  void startsTheEngineWithOneEmptyInitAppCall() {
    EngineLib lib(fakeLoader());
    QVERIFY(awaited(lib.initialize()).hasValue());
    QVERIFY(lib.isInitialized());
    QVERIFY(engine().postStored);
    QCOMPARE(engine().asyncCalls.size(), size_t{1});
    QCOMPARE(engine().asyncCalls[0].id, 15);
    // The buffer has room for eight bytes although no argument is written into it.
    QCOMPARE(engine().asyncCalls[0].capacity, 8);
    QVERIFY(engine().asyncCalls[0].arguments.empty());
    QCOMPARE(engine().liveBuffers, 0);
  }

  void initializingAgainAfterSuccessLoadsNothing() {
    int loads = 0;
    EngineLib lib([&loads] {
      ++loads;
      return FakeEngine::binding();
    });
    QVERIFY(awaited(lib.initialize()).hasValue());
    // The second future is finished on return, with no waiting, because there is nothing left to
    // load or start.
    QFuture<EngineStatus> again = lib.initialize();
    QVERIFY(again.isFinished());
    QVERIFY(again.result().hasValue());
    QCOMPARE(loads, 1);
    QCOMPARE(engine().asyncCalls.size(), size_t{1});
  }

  void refusesASecondLoad() {
    EngineLib lib(fakeLoader());
    QVERIFY(awaited(lib.init()).hasValue());
    // Unlike initialize(), which answers success when repeated, a second init() is an error.
    EngineStatus second = awaited(lib.init());
    QVERIFY(!second.hasValue());
    QCOMPARE(second.error().kind, Kind::TwiceInitialised);
  }

  void stopsAtAnotherInterfaceBeforeStartingTheEngine() {
    // Flipping the lowest bit gives a hash that differs from the expected one whatever its value
    // is.
    engine().hash = kiv::kAppInterfaceHash ^ 1u;
    EngineLib lib(fakeLoader());
    EngineStatus status = awaited(lib.initialize());
    QVERIFY(!status.hasValue());
    QCOMPARE(status.error().kind, Kind::InterfaceMismatch);
    // Both hashes appear in the message as signed 32-bit numbers, so one with its top bit set
    // reads as negative.
    QVERIFY(status.error().message.contains(QString::number(static_cast<int32_t>(engine().hash))));
    QVERIFY(status.error().message.contains(QString::number(static_cast<int32_t>(kiv::kAppInterfaceHash))));
    QVERIFY(status.error().message.contains(QStringLiteral("out of sync")));
    // The mismatch has to be found before the first call, so that an engine with another interface
    // is never started.
    QVERIFY(engine().asyncCalls.empty());
    QVERIFY(!lib.isInitialized());
    kiv::EngineClient client(lib);
    QCOMPARE(client.call<kiv::wire::calls::GetSupportedUnits>().error().kind, Kind::NotInitialised);
  }

  void failsStartUpWhenInitAppAnswersAFailure() {
    // The answer to the start-up call is set apart from the answer to later calls; status 3 marks
    // a panic with its text.
    engine().startAnswer = FakeEngine::message(3, std::string("start-up broke"));
    EngineLib lib(fakeLoader());
    EngineStatus status = awaited(lib.initialize());
    QVERIFY(!status.hasValue());
    QCOMPARE(status.error().kind, Kind::EnginePanic);
    QCOMPARE(status.error().message, QStringLiteral("start-up broke"));
    QVERIFY(!lib.isInitialized());
  }

  void namesTheLibraryWhenTheHashEntryIsMissing() {
    engine().missing = {"engine_interface_hash"};
    EngineLib lib(fakeLoader());
    EngineStatus status = awaited(lib.init());
    QVERIFY(!status.hasValue());
    QCOMPARE(status.error().kind, Kind::MissingExport);
    // The message has to say which library lacks the entry, here by the name the fake binding goes
    // by.
    QVERIFY(status.error().message.contains(QStringLiteral("by open(fake engine)")));
  }

  void reportsALibraryThatCannotBeOpened() {
    QTemporaryDir empty;
    // The folder exists but holds no library, so the search goes on to the program's own folder.
    qputenv("ENGINE_LIB_DIR", QFile::encodeName(empty.path()));
    EngineLib lib;  // the library beside this test program does not exist
    EngineStatus status = awaited(lib.init());
    QVERIFY(!status.hasValue());
    QCOMPARE(status.error().kind, Kind::LoadFailed);
    // The variable belongs to the whole process, so it is removed again after use.
    qunsetenv("ENGINE_LIB_DIR");
  }
};

KIV_TEST_GUILESS_MAIN(EngineStartTest)
#include "engine_start_test.moc"
