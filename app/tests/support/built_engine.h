#pragma once

#include <QFuture>
#include <QTest>
#include <string>

#include <string>

#include "kiv/app/api/bridge_records.h"
#include "kiv/app/api/engine_client.h"
#include "kiv/app/api/engine_lib.h"
#include "support/test_patience.h"

// For the tests that run against the engine library built in this tree (their sources get
// KIV_TEST_ENGINE_DIR from the build).
namespace kiv::test {

// Loads and starts that library through `lib` (the application's own hold on it unless a test
// binds it in a way of its own); true once it has answered its start-up call.
inline bool startBuiltEngine(EngineLib& lib = EngineLib::instance()) {
  qputenv("ENGINE_LIB_DIR", KIV_TEST_ENGINE_DIR);
  QFuture<EngineStatus> started = lib.initialize();
  if (!QTest::qWaitFor([&started] { return started.isFinished(); }, kiv::test::patienceMs())) return false;
  return started.result().hasValue();
}

// The whole answer of a text evaluated by that library under a scope of its own, with the time it
// took left out; empty when the call fails.
inline DocumentEvaluationResultDto builtEngineWholeAnswer(const QString& text, const std::string& scope) {
  auto answer = EngineClient::instance().call<wire::calls::EvaluateDocumentScoped>({wireText(text), scope});
  if (!answer) return {};
  answer.value().metrics.eval_micros = 0;
  return answer.value();
}

}  // namespace kiv::test
