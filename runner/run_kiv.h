#pragma once

#include <QStringList>

namespace kiv {

enum ExitCode : int { exitNormal = 0, exitNoWindow = 1 };

// Runs the program inside an existing QApplication: a later start of the same user activates the
// running one and ends with exitNormal; otherwise the main window runs until it is closed.
int runKiv(const QStringList& arguments);

}  // namespace kiv
