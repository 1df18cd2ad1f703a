#pragma once

#include <QIcon>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace kiv {

// One command of the command palette. The shortcut text is shown only; it binds no key.
struct PaletteCommand {
  QString title;
  QString group;
  QIcon icon;
  QString shortcut;
  QStringList keywords;
  std::function<void()> run;

  // The name a command is run by from outside the palette: paletteCommandId of the title.
  QString id() const;
  // 0 when the title starts with the query, 1 when it holds it elsewhere, 2 when only the words
  // match separately (also in the group or keywords); nothing when a word is missing. Lower is better.
  std::optional<int> score(const QString& query) const;
};

// The id of a command of this title: its letters and digits in lower case, each run of other
// characters one "-", none at either end ("Open file…" is "open-file", "Theme: Nord" "theme-nord").
QString paletteCommandId(const QString& title);
// The command of the list with this id; none when no command has it.
const PaletteCommand* paletteCommandById(const QList<PaletteCommand>& commands, const QString& id);

// The line number of a query such as ": 12", or nothing for any other query.
std::optional<qint64> paletteLineQuery(const QString& query);

// What the palette lists for the query: the one go-to-line command for a line query, nothing for
// a lone ":", else the matching commands by score, keeping the list's order within a score.
QList<PaletteCommand> paletteResults(const QList<PaletteCommand>& commands, const QString& query,
                                     const std::function<void(int)>& goToLine);

}  // namespace kiv
