/*
 * Walks the arguments once from left to right, keeping the last usable command id and adding a
 * message for each option that comes without one.
 */
#include "start_options.h"

namespace kiv {
namespace {

const QString kRunCommand = QStringLiteral("--run-command");

}  // namespace

StartOptions startOptionsFrom(const QStringList& arguments) {
  StartOptions options;
  for (qsizetype i = 0; i < arguments.size(); ++i) {
    const QString& argument = arguments.at(i);
    std::optional<QString> id;
    if (argument == kRunCommand) {
      // The next argument is taken whatever it looks like: "--run-command --run-command=x" gives
      // the id "--run-command=x".
      if (i + 1 < arguments.size()) id = arguments.at(++i);
    } else if (argument.startsWith(kRunCommand + QLatin1Char('='))) {
      id = argument.mid(kRunCommand.size() + 1);
    } else {
      continue;
    }
    if (id && !id->trimmed().isEmpty()) {
      options.runCommand = id->trimmed();
    } else {
      options.problems << QStringLiteral(
          "--run-command needs the id of a command of the command palette, "
          "such as \"settings\".");
    }
  }
  return options;
}

}  // namespace kiv
