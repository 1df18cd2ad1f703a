#pragma once

#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QUrl>

// Headless Chromium for the tests of the exported plot pages.
namespace kiv::test {

// Debian's chromium, which the set-up installs; empty when there is none.
inline QString chromiumProgram() {
  for (const char* name : {"chromium", "chromium-browser"}) {
    const QString found = QStandardPaths::findExecutable(QString::fromLatin1(name));
    if (!found.isEmpty()) return found;
  }
  return {};
}

// Opens the page file headless with a profile of its own and answers what Chromium printed.
inline QString runHeadlessChromium(const QString& program, const QString& page, const QString& profile,
                                   const QStringList& arguments) {
  QProcess chromium;
  chromium.start(program, QStringList{"--headless", "--no-sandbox", "--disable-gpu", "--no-first-run",
                                      "--disable-extensions", "--user-data-dir=" + profile} +
                              arguments + QStringList{QUrl::fromLocalFile(page).toString()});
  if (!chromium.waitForFinished(90000)) {
    chromium.kill();
    chromium.waitForFinished();
    qWarning("chromium did not finish");
  }
  return QString::fromUtf8(chromium.readAllStandardOutput());
}

}  // namespace kiv::test
