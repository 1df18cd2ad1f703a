#include "window_system_start.h"

#include <unistd.h>
#include <QString>
#include <cstdio>

#include "run_kiv.h"

namespace kiv {
namespace {

void endWithoutWindowOnFatal(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (type != QtFatalMsg) {
    std::fputs((qFormatLogMessage(type, context, text) + QLatin1Char('\n')).toLocal8Bit().constData(),
               stderr);
    return;
  }
  // Qt's own text says what was missing (the display, a plugin); its first line is enough.
  const QString reason = text.section(QLatin1Char('\n'), 0, 0).trimmed();
  const QString message = QStringLiteral("Kiv: the window cannot be made: ") + reason + QLatin1Char('\n');
  std::fputs(message.toLocal8Bit().constData(), stderr);
  std::fflush(stderr);
  // Nothing is held yet (no lock, no file); Qt's half-made state is not unwound.
  ::_exit(exitNoWindow);
}

}  // namespace

WindowSystemStartGuard::WindowSystemStartGuard()
    : m_previous(qInstallMessageHandler(endWithoutWindowOnFatal)) {}

WindowSystemStartGuard::~WindowSystemStartGuard() {
  qInstallMessageHandler(m_previous);
}

}  // namespace kiv
