#pragma once

#include <QStringList>

class QWidget;

namespace kiv {

// The application's root view, made inside the program's window after the application's
// services have started in order: the engine, the theme, the data folder and the saved sheets,
// the window's own set-up and title. The arguments are handed on and not used: no argument opens
// a file or changes a setting. When a step fails, the failure is reported (standard error and a
// message box, see startupFailureReporter) and there is no view: the program then ends.
QWidget* createRootView(QWidget* parent, const QStringList& arguments);

}  // namespace kiv
