/*
 * Runs routines through `run_guarded` and checks the bytes it answers: a completed routine's own
 * message, or status 3 with the failure's text. An `EnginePanic` thrown after
 * `install_panic_trace_hook` also has a stack trace in that text, governed by the environment
 * variable. So the trace tests set the variable first, install the hook second and throw last.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <string>

#include "call_helpers.h"
#include "kiv/engine/bridge/panic_guard.h"
#include "kiv/engine/model/engine_panic.h"
#include "kiv/engine/state/panic_trace.h"

namespace kiv::bridge_test {
namespace {

// Sets an environment variable for one test and puts the old value back.
class ScopedEnvironment {
 public:
  ScopedEnvironment(const char* name, const char* value) : name_(name) {
    // The old value is copied, since `setenv` may invalidate the pointer `getenv` returned. An
    // unset variable leaves `old_` empty, and the destructor then unsets it again.
    if (const char* old = std::getenv(name)) old_ = old;
    setenv(name, value, 1);
  }
  ~ScopedEnvironment() {
    if (old_) {
      setenv(name_, old_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }

 private:
  // Only the pointer is kept, so the name must outlive this object.
  const char* name_;
  std::optional<std::string> old_;
};

TEST(PanicGuard, ACompletedRoutineAnswersItsOwnMessage) {
  EXPECT_EQ(run_guarded([] { return Bytes{0, 1}; }), (Bytes{0, 1}));
}

TEST(PanicGuard, AFailureWithATextAnswersStatusThreeWithExactlyThatText) {
  // Status 3, then the length 4 as four bytes, lowest first, then the text without a terminator.
  EXPECT_EQ(run_guarded([]() -> Bytes { throw std::runtime_error("boom"); }),
            (Bytes{3, 4, 0, 0, 0, 'b', 'o', 'o', 'm'}));
}

TEST(PanicGuard, AFailureWithoutATextAnswersThePlaceholder) {
  std::string text = panic_text(run_guarded([]() -> Bytes { throw 42; }));
  EXPECT_EQ(text, kOpaquePanicText);
  EXPECT_EQ(text.size(), 12u);
}

TEST(PanicGuard, AfterStartUpAnEnginePanicCarriesItsStackTrace) {
  ScopedEnvironment traces(kBacktraceVariable, "1");
  install_panic_trace_hook();
  std::string text = panic_text(run_guarded([]() -> Bytes { throw EnginePanic("invariant broken"); }));
  // `rfind` with position 0 matches only at the start, so this checks a prefix; the frames after
  // it vary.
  EXPECT_EQ(text.rfind("invariant broken\nstack backtrace:\n  0: ", 0), 0u) << text;
  // The slot was taken: the next failure reports only its own trace, or none.
  EXPECT_EQ(panic_text(run_guarded([]() -> Bytes { throw std::runtime_error("plain"); })), "plain");
}

TEST(PanicGuard, DisabledCaptureLeavesAMarker) {
  ScopedEnvironment traces(kBacktraceVariable, "0");
  install_panic_trace_hook();
  EXPECT_EQ(panic_text(run_guarded([]() -> Bytes { throw EnginePanic("x"); })),
            "x\nstack backtrace: disabled (set KIV_BACKTRACE=1)");
}

TEST(PanicGuard, StartUpKeepsAnExistingTraceSetting) {
  ScopedEnvironment traces(kBacktraceVariable, "full");
  install_panic_trace_hook();
  EXPECT_STREQ(std::getenv(kBacktraceVariable), "full");
}

TEST(PanicGuard, ATraceLeftByAPanicCaughtElsewhereIsNotReported) {
  ScopedEnvironment traces(kBacktraceVariable, "1");
  install_panic_trace_hook();
  try {
    throw EnginePanic("handled inside the engine");
  } catch (const EnginePanic&) {
  }
  EXPECT_EQ(panic_text(run_guarded([]() -> Bytes { throw std::runtime_error("later"); })), "later");
}

}  // namespace
}  // namespace kiv::bridge_test
