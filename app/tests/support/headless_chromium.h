#pragma once

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QStandardPaths>
#include <QStringList>
#include <QThread>
#include <QUrl>
#include <algorithm>
#include <optional>

#include "support/devtools_pipe.h"
#include "support/test_patience.h"

// Headless Chromium for the tests of the exported plot pages.
namespace kiv::test {

// What every run of one test program may wait for Chromium together: four fifths of ctest's limit
// for the *_browser_test entries (240 s of 300). On a machine whose every core is busy one page can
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

// What a page showed once it marked itself drawn.
struct ChromiumPage {
  QString dom;        // the document's markup, as --dump-dom prints it
  QByteArray shot;    // a PNG of the 1000×760 window when one was asked for
  QString complaint;  // why the page was not seen drawn, empty when it was
};

namespace chromium_detail {

inline std::optional<QJsonValue> evaluate(DevToolsPipe& browser, const QString& session,
                                          const QString& expression, const QDeadlineTimer& deadline) {
  const std::optional<QJsonObject> result = browser.call(
      "Runtime.evaluate", {{"expression", expression}, {"returnByValue", true}, {"awaitPromise", true}},
      session, deadline);
  if (!result || result->contains("exceptionDetails")) return std::nullopt;
  return result->value("result").toObject().value("value");
}

// The session of the browser's first page, which opened the page file.
inline std::optional<QString> attachToPage(DevToolsPipe& browser, const QDeadlineTimer& deadline) {
  const std::optional<QJsonObject> targets = browser.call("Target.getTargets", {}, {}, deadline);
  if (!targets) return std::nullopt;
  for (const QJsonValue& target : targets->value("targetInfos").toArray()) {
    if (target.toObject().value("type").toString() != "page") continue;
    const std::optional<QJsonObject> attached =
        browser.call("Target.attachToTarget",
                     {{"targetId", target.toObject().value("targetId")}, {"flatten", true}}, {}, deadline);
    if (attached) return attached->value("sessionId").toString();
  }
  return std::nullopt;
}

// One browser: opens the page and asks it, a few times a second of real time, whether it marked its
// body with data-plot-ready. No virtual time: a budget of it may never be spent while a busy machine
// draws the software-rendered frames slowly.
inline ChromiumPage openOnce(const QString& program, const QString& page, const QString& profile,
                             const QStringList& graphics, bool withShot, const QDeadlineTimer& deadline) {
  DevToolsPipe browser;
  QElapsedTimer clock;
  clock.start();
  const auto failed = [&](const QString& why) {
    return ChromiumPage{{},
                        {},
                        QStringLiteral("%1 after %2 ms; chromium printed:\n").arg(why).arg(clock.elapsed()) +
                            QString::fromUtf8(browser.output())};
  };
  if (!browser.start(program,
                     QStringList{"--headless", "--no-sandbox", "--no-first-run", "--disable-extensions",
                                 "--host-resolver-rules=MAP * ~NOTFOUND", "--user-data-dir=" + profile,
                                 "--window-size=1000,760"} +
                         graphics + QStringList{QUrl::fromLocalFile(page).toString()},
                     profile + ".log"))
    return failed("chromium did not start");
  const std::optional<QString> session = attachToPage(browser, deadline);
  if (!session) return failed("no page of chromium's answered");
  const QString isDrawn = "document.body !== null && document.body.dataset.plotReady !== undefined";
  while (true) {
    const std::optional<QJsonValue> drawn = evaluate(browser, *session, isDrawn, deadline);
    if (!drawn) return failed("the page was not seen drawn in time");
    if (drawn->toBool()) break;
    QThread::msleep(200);
  }
  if (qEnvironmentVariableIsSet("KIV_CHROMIUM_TIMES"))
    qInfo("the page was drawn after %lld ms", static_cast<long long>(clock.elapsed()));
  ChromiumPage shown;
  // The markup first: the picture needs a fresh frame, which a busy machine draws slowly.
  const std::optional<QJsonValue> dom =
      evaluate(browser, *session, "document.documentElement.outerHTML", deadline);
  if (!dom) return failed("the page's markup was not read");
  shown.dom = dom->toString();
  if (withShot) {
    const std::optional<QJsonObject> shot =
        browser.call("Page.captureScreenshot", {{"format", "png"}}, *session, deadline);
    if (!shot) return ChromiumPage{shown.dom, {}, failed("no screenshot was taken").complaint};
    shown.shot = QByteArray::fromBase64(shot->value("data").toString().toLatin1());
  }
  return shown;
}

}  // namespace chromium_detail

// Opens the page file headless with a profile of its own and no host resolving, and answers what it
// showed once drawn. A browser that fails (it ends, or does not answer) is tried again, each run
// an even share of the time left for the test's browsers.
inline ChromiumPage openInHeadlessChromium(const QString& program, const QString& page,
                                           const QString& profile, bool withShot,
                                           const QStringList& graphics = kNoGpu) {
  static const QDeadlineTimer budget(kChromiumBudgetMs);
  constexpr int kRuns = 2;
  ChromiumPage shown;
  for (int run = 1; run <= kRuns; ++run) {
    const QDeadlineTimer deadline(std::max<qint64>(1, budget.remainingTime() / (kRuns - run + 1)));
    shown = chromium_detail::openOnce(program, page, profile + QString::number(run), graphics, withShot,
                                      deadline);
    if (shown.complaint.isEmpty()) return shown;
    qWarning("chromium run %d: %s", run, qPrintable(shown.complaint));
  }
  return shown;
}

}  // namespace kiv::test
