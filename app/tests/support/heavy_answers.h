#pragma once

#include <QCoreApplication>
#include <QStringList>
#include <QTest>
#include <QThreadPool>

#include "kiv/app/core/document/document_controller.h"
#include "support/test_patience.h"

// For the tests that close panes and sheets and end applications while the answers of heavy sheets
// are on their way from the engine built in this tree.
namespace kiv::test {

// A sheet whose answer is long to compute and to read: big whole numbers, shown in full.
inline QString heavySheet(int round) {
  QStringList lines;
  for (int line = 0; line < 24; ++line)
    lines << QStringLiteral("n%1 = 3^%2 + %3").arg(line).arg(12000 + round % 97 + line).arg(round);
  lines << QStringLiteral("n0 + n1");
  return lines.join(QLatin1Char('\n'));
}

// Lets queued answers through, as many times as the round says: answers are caught at every stage.
inline void letAnswersThrough(int times) {
  for (int i = 0; i < times; ++i) QCoreApplication::processEvents();
}

// Waits until the engine has answered everything sent before: its worker answers in order, so a
// line sent last and shown means every earlier request has finished; then the answers still being
// read are read.
inline bool engineIsQuiet(DocumentController& controller) {
  controller.newPage(QStringLiteral("Last"), QStringLiteral("6 * 7"));
  const PaneSession& session = controller.pane(EditorPane::Main);
  const auto shown = [&session] {
    const auto& result = session.result();
    return result && !session.isEvaluating() && result->lines.size() == 1 &&
           result->lines.front().raw == "6 * 7" && result->lines.front().result == "42";
  };
  if (!QTest::qWaitFor(shown, patienceMs())) return false;
  return QThreadPool::globalInstance()->waitForDone(patienceMs());
}

}  // namespace kiv::test
