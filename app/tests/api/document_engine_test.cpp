/*
 * Runs a document controller against a fake engine library, with the real EngineClient and
 * EngineLib in between. init() builds a fresh library binding and client for a test, and start()
 * stores one page and creates the controller on top of them. A test sets the fake's answer first,
 * because creating the controller already sends an evaluation, then reads the recorded calls and
 * waits for the decoded result or error to reach the controller.
 */
#include <QFuture>
#include <QTest>

#include "fake_engine.h"
#include "kiv/app/api/engine_client.h"
#include "kiv/app/api/engine_lib.h"
#include "support/document_harness.h"
#include "support/test_main.h"

namespace {

// Whether the argument bytes of a call hold text.
bool carries(const std::vector<uint8_t>& arguments, const std::string& text) {
  // The search is over raw bytes, so the text is found wherever it lies in the arguments, whatever
  // length prefix or other argument stands before it.
  return std::search(arguments.begin(), arguments.end(), text.begin(), text.end()) != arguments.end();
}

}  // namespace

// The document controller's evaluations through the engine client and the library binding.
class DocumentEngineTest : public QObject {
  Q_OBJECT

  std::unique_ptr<kiv::EngineLib> m_lib;
  std::unique_ptr<kiv::EngineClient> m_client;

  // A harness whose controller calls the fake engine library.
  void start(DocumentHarness& h, const QString& text) {
    // The page has to be stored and preloaded before the controller is built, because the
    // controller's first evaluation is of this text.
    h.storeWorkspace({kiv::ScratchpadPage("page_bridge", "Bridge", text)});
    h.storage->preload();
    kiv::DocumentControllerServices services;
    services.engine = m_client.get();
    services.storage = h.storage.get();
    services.uiPrefs = h.uiPrefs.get();
    services.settings = &h.settings;
    services.functions = h.functions;
    services.clock = h.clock.clock();
    // Timers are manual ones, so no real delay decides when the controller acts.
    services.makeTimer = [](kiv::DocumentTimer) { return std::make_unique<ManualTimer>(); };
    h.controller = std::make_unique<kiv::DocumentController>(services);
  }

 private slots:
  void init() {
    FakeEngine::reset();
    m_lib = std::make_unique<kiv::EngineLib>([] { return FakeEngine::binding(); });
    m_client = std::make_unique<kiv::EngineClient>(*m_lib);
    QFuture<kiv::EngineStatus> started = m_lib->initialize();
    QTRY_VERIFY(started.isFinished());
    QVERIFY(started.result().hasValue());
  }
  void cleanup() {
    // Both counts back at zero mean that the result messages and argument buffers of the finished
    // test were all released.
    QCOMPARE(FakeEngine::state().liveResults, 0);
    QCOMPARE(FakeEngine::state().liveBuffers, 0);
    // The client was built on *m_lib, so it goes first.
    m_client.reset();
    m_lib.reset();
  }

  void sendsTheSheetTextUnderItsIdAndShowsTheDecodedResult() {
    // The leading 0 is the success status; the value after it is the delta for a two-line sheet,
    // one number and one comment.
    FakeEngine::state().answer =
        FakeEngine::message(0, kiv::wire::full_evaluation_delta(ScriptedEngine::evaluate("7\n# note"), 1));
    DocumentHarness h;
    start(h, "7\n# note");
    // The evaluation goes to the engine's worker through the asynchronous entry.
    const FakeEngine::Call& call = FakeEngine::state().asyncCalls.back();
    QCOMPARE(call.id, static_cast<int32_t>(kiv::wire::CallId::EvaluateDocumentDelta));
    QVERIFY(carries(call.arguments, "7\n# note"));
    QVERIFY(carries(call.arguments, "page_bridge"));
    QTRY_VERIFY(h.c().pane(kiv::EditorPane::Main).result() != nullptr);
    QCOMPARE(h.c().pane(kiv::EditorPane::Main).result()->lines.at(0).result, std::string("7"));
    QVERIFY(h.c().pane(kiv::EditorPane::Main).result()->lines.at(1).is_comment);
    QCOMPARE(h.c().pane(kiv::EditorPane::Main).metrics()->comment_lines, uint64_t(1));
    QCOMPARE(h.c().pane(kiv::EditorPane::Main).aggregates().sumDouble(), std::optional<double>(7));
  }

  void anEnginePanicIsShownAsAnEngineError() {
    // Status 3 carries the engine's panic text, which the controller shows behind its own prefix.
    FakeEngine::state().answer = FakeEngine::message(3, std::string("index out of bounds"));
    DocumentHarness h;
    start(h, "1");
    QTRY_COMPARE(h.c().engineError(),
                 std::optional<QString>("Calculation engine error: index out of bounds"));
    QVERIFY(h.c().pane(kiv::EditorPane::Main).result() == nullptr);
  }

  void rerollsTravelUnderTheSheetsScope() {
    FakeEngine::state().answer =
        FakeEngine::message(0, kiv::wire::full_evaluation_delta(ScriptedEngine::evaluate("1"), 1));
    DocumentHarness h;
    start(h, "1");
    // The single success byte is a complete answer to the reroll, which returns no value.
    FakeEngine::state().answer = {0};
    h.c().rerollLine(0);
    QCOMPARE(FakeEngine::state().calls.back().id, static_cast<int32_t>(kiv::wire::CallId::RerollScopedLine));
    QCOMPARE(FakeEngine::state().asyncCalls.back().id,
             static_cast<int32_t>(kiv::wire::CallId::EvaluateDocumentDelta));
  }
};

KIV_TEST_MAIN(DocumentEngineTest)
#include "document_engine_test.moc"
