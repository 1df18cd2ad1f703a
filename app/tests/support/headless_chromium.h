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
// Chromium printed; empty when the test's budget ran out first.
inline QString runHeadlessChromium(const QString& program, const QString& page, const QString& profile,
                                   const QStringList& arguments, const QStringList& graphics = kNoGpu) {
  static const QDeadlineTimer budget(kChromiumBudgetMs);
  QProcess chromium;
  chromium.start(program, QStringList{"--headless", "--no-sandbox", "--no-first-run", "--disable-extensions",
                                      "--host-resolver-rules=MAP * ~NOTFOUND", "--user-data-dir=" + profile} +
                              graphics + arguments + QStringList{QUrl::fromLocalFile(page).toString()});
  if (!chromium.waitForFinished(static_cast<int>(std::max<qint64>(1, budget.remainingTime())))) {
    chromium.kill();
    chromium.waitForFinished();
    qWarning("chromium did not finish within the test's time");
    return {};
  }
  return QString::fromUtf8(chromium.readAllStandardOutput());
}

}  // namespace kiv::test
