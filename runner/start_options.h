#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace kiv {

// What the command line asks of a start. "--run-command ID" (or "--run-command=ID") runs the
// command palette's command of that id once the window shows its first results, the last one
// given when there are several (a start that hands over to a running window runs nothing); every
// other argument is handed to the application, which ignores it.
struct StartOptions {
  std::optional<QString> runCommand;
  // What was wrong with the options, one message each, for standard error; the program starts anyway.
  QStringList problems;
};

StartOptions startOptionsFrom(const QStringList& arguments);

}  // namespace kiv
