#pragma once

#include <QStringList>

namespace kiv {

enum ExitCode : int { exitNormal = 0, exitNoWindow = 1 };

// Runs the program inside an existing QApplication: a later start on the same data folder activates
// the running one and ends with exitNormal; one that may not open the data folder (the folder is
// another user's, its lock cannot be taken, or the running one does not answer) says why in a
// message and ends with exitNoWindow; otherwise the main window runs until it is closed. The
// arguments may ask for a command of the command palette to run at start (see StartOptions).
int runKiv(const QStringList& arguments);

}  // namespace kiv
