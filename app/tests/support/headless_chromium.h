#pragma once

#include <QDeadlineTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QUrl>
#include <algorithm>

#include "support/test_patience.h"

// Headless Chromium for the tests of the exported plot pages.
namespace kiv::test {

// What every run of one test program may wait for Chromium together: four fifths of ctest's limit
// for the *_browser_test entries (240 s of 300). On a machine whose every core is busy one run can
// take a minute; all of them still end before the limit, so a slow run fails with its own message.
inline const qint64 kChromiumBudgetMs = testLimitMs() * 4 / 5;

// The graphics flags of a page drawn without WebGL.
inline const QStringList kNoGpu{"--disable-gpu"};

// Debian's chromium, which the set-up installs; empty when there is none.
inline QString chromiumProgram() {
  for (const char* name : {"chromium", "chromium-browser"}) {
    const QString found = QStandardPaths::findExecutable(QString::fromLatin1(name));
    if (!found.isEmpty()) return found;
  }
  return {};
}

// Opens the page file headless with a profile of its own, no host resolving, and answers what
// Chromium printed; empty when the test's budget ran out first. Now and then a headless run with a
// virtual time budget never ends, on a busy machine more often (a fresh run after it mostly ends in
// well under a minute): a run gets an even share of what is left for it and the runs that could
// follow, and one that does not end is ended and tried again.
inline QString runHeadlessChromium(const QString& program, const QString& page, const QString& profile,
                                   const QStringList& arguments, const QStringList& graphics = kNoGpu) {
  static const QDeadlineTimer budget(kChromiumBudgetMs);
  constexpr int kRuns = 3;
  for (int run = 1; run <= kRuns; ++run) {
    QProcess chromium;
    chromium.start(program, QStringList{"--headless", "--no-sandbox", "--no-first-run",
                                        "--disable-extensions", "--host-resolver-rules=MAP * ~NOTFOUND",
                                        "--user-data-dir=" + profile + QString::number(run)} +
                                graphics + arguments + QStringList{QUrl::fromLocalFile(page).toString()});
    const qint64 left = budget.remainingTime();
    const qint64 share = left / (kRuns - run + 1);
    if (chromium.waitForFinished(static_cast<int>(std::max<qint64>(1, share))))
      return QString::fromUtf8(chromium.readAllStandardOutput());
    chromium.kill();
    chromium.waitForFinished();
    qWarning("chromium run %d did not finish within %lld ms", run, static_cast<long long>(share));
  }
  qWarning("chromium did not finish within the test's time");
  return {};
}

}  // namespace kiv::test
