#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

namespace kiv {

// The application's root view, made inside the program's window after the application's
// services have started in order: the engine, the theme, the data folder and the saved sheets,
// the window's own set-up and title. The arguments are handed on and not used: no argument opens
// a file or changes a setting. When a step fails, the failure is reported (standard error and a
// message box, see startupFailureReporter) and there is no view: the program then ends.
QWidget* createRootView(QWidget* parent, const QStringList& arguments);

// Runs the command palette's command of this id (its title in lower case, words joined by "-", as
// "settings" or "open-file") once the root view is shown with its first results; reportUnknown gets
// a message when the palette has no such command.
void runPaletteCommandAtStart(QWidget& rootView, const QString& commandId,
                              std::function<void(const QString&)> reportUnknown);

}  // namespace kiv
