#pragma once

#include <QByteArray>
#include <QDeadlineTimer>
#include <QtGlobal>
#include <algorithm>

// How long a test may wait for what it starts (a program, an engine, a file written on another
// thread, an animation). On a machine whose every core is busy that can take tens of seconds, so no
// wait gives up after a fixed few seconds; instead the waits of one test program draw on one budget
// that ends before ctest's limit for it: a test that waits too long fails with its own message,
// never by being killed.
namespace kiv::test {

// ctest's limit for the running test, which its entry hands over in KIV_TEST_LIMIT_S
// (app/tests/CMakeLists.txt, runner/tests/CMakeLists.txt); 120 s when run by hand.
inline qint64 testLimitMs() {
  bool ok = false;
  const int seconds = qEnvironmentVariableIntValue("KIV_TEST_LIMIT_S", &ok);
  return ok && seconds > 0 ? qint64{seconds} * 1000 : 120000;
}

// Seven eighths of the limit: 105 s of 120.
inline const qint64 kTestBudgetMs = testLimitMs() * 7 / 8;

// Started when the test program starts.
inline const QDeadlineTimer kTestDeadline{kTestBudgetMs};

// The milliseconds one wait may take: a third of what is left, because a QTRY_* check that fails
// looks twice as long again before it reports.
inline int patienceMs() {
  return static_cast<int>(std::max<qint64>(1, kTestDeadline.remainingTime() / 3));
}

// The milliseconds a wait may take that the test checks once, without a QTRY_* look again: all
// that is left.
inline int lastWaitMs() {
  return static_cast<int>(std::max<qint64>(1, kTestDeadline.remainingTime()));
}

// What a failed wait adds to its message: how much of the test's time was left.
inline QByteArray timeLeftNote() {
  return QByteArray::number(kTestDeadline.remainingTime()) + " ms of the test's time were left";
}

}  // namespace kiv::test
