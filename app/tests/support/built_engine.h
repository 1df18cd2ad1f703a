#pragma once

#include <QFuture>
#include <QtTest>

#include "kiv/app/api/engine_lib.h"

// For the tests that run against the engine library built in this tree (their sources get
// KIV_TEST_ENGINE_DIR from the build).
namespace kiv::test {

// Loads and starts that library; true once it has answered its start-up call.
inline bool startBuiltEngine() {
  qputenv("ENGINE_LIB_DIR", KIV_TEST_ENGINE_DIR);
  QFuture<EngineStatus> started = EngineLib::instance().initialize();
  if (!QTest::qWaitFor([&started] { return started.isFinished(); }, 10000)) return false;
  return started.result().hasValue();
}

}  // namespace kiv::test
