#pragma once

#include <QStringList>

class QWidget;

namespace kiv {

// The application's root view, made inside the program's window. The arguments are handed on and
// not used: no argument opens a file or changes a setting. None when the application cannot start.
QWidget* createRootView(QWidget* parent, const QStringList& arguments);

}  // namespace kiv
