#pragma once

#include <QDeadlineTimer>
#include <algorithm>

// How long a test may wait for what it starts (a program, an engine, a file written on another
// thread, an animation). On a machine whose every core is busy that can take tens of seconds, so no
// wait gives up after a fixed few seconds; instead the waits of one test program draw on one budget
// that ends before ctest's limit for it (120 s, app/tests/CMakeLists.txt and
// runner/tests/CMakeLists.txt): a test that waits too long fails with its own message, never by
// being killed.
namespace kiv::test {

inline constexpr qint64 kTestBudgetMs = 105000;

// Started when the test program starts.
inline const QDeadlineTimer kTestDeadline{kTestBudgetMs};

// The milliseconds one wait may take: a third of what is left, because a QTRY_* check that fails
// looks twice as long again before it reports.
inline int patienceMs() {
  return static_cast<int>(std::max<qint64>(1, kTestDeadline.remainingTime() / 3));
}

}  // namespace kiv::test
