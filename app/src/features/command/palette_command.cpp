/*
 * Turns the text typed in the palette into the commands to list. A line query is tried first and
 * yields one command made on the spot; other text is scored against each command and sorted. Ids
 * are derived from titles at each call, so titles that reduce to the same id share it and the
 * lookup returns the first.
 */
#include "kiv/app/features/command/palette_command.h"

#include <QRegularExpression>
#include <algorithm>
#include <limits>

#include "kiv/app/core/widgets/line_icons.h"

namespace kiv {

std::optional<int> PaletteCommand::score(const QString& query) const {
  const QString q = query.trimmed().toLower();
  if (q.isEmpty()) return 0;
  const QString haystack = (QStringList{title, group} + keywords).join(QLatin1Char(' ')).toLower();
  static const QRegularExpression blanks(QStringLiteral("\\s+"));
  // Every word must occur somewhere, in any order. "nord theme" finds "Theme: Nord", but the
  // phrase as typed is not in the title, so the score is 2.
  for (const QString& word : q.split(blanks, Qt::SkipEmptyParts)) {
    if (!haystack.contains(word)) return std::nullopt;
  }
  const QString lowerTitle = title.toLower();
  if (lowerTitle.startsWith(q)) return 0;
  if (lowerTitle.contains(q)) return 1;
  return 2;
}

QString PaletteCommand::id() const {
  return paletteCommandId(title);
}

QString paletteCommandId(const QString& title) {
  QString id;
  bool gap = false;
  for (const QChar c : title) {
    if (!c.isLetterOrNumber()) {
      // The dash is written only when another letter or digit follows, and no gap counts before
      // the first one, so neither end gets a dash.
      gap = !id.isEmpty();
      continue;
    }
    if (gap) id += QLatin1Char('-');
    gap = false;
    id += c.toLower();
  }
  return id;
}

const PaletteCommand* paletteCommandById(const QList<PaletteCommand>& commands, const QString& id) {
  const auto found = std::find_if(commands.begin(), commands.end(),
                                  [&id](const PaletteCommand& command) { return command.id() == id; });
  return found == commands.end() ? nullptr : &*found;
}

std::optional<qint64> paletteLineQuery(const QString& query) {
  static const QRegularExpression pattern(QStringLiteral("^:\\s*(\\d+)$"));
  const QRegularExpressionMatch match = pattern.match(query.trimmed());
  if (!match.hasMatch()) return std::nullopt;
  bool ok = false;
  const qint64 number = match.captured(1).toLongLong(&ok);
  // Digits too many for a qint64 make this no line query, and the text is then searched like any
  // other.
  if (!ok) return std::nullopt;
  return number;
}

QList<PaletteCommand> paletteResults(const QList<PaletteCommand>& commands, const QString& query,
                                     const std::function<void(int)>& goToLine) {
  if (const std::optional<qint64> line = paletteLineQuery(query)) {
    PaletteCommand command;
    command.title = QStringLiteral("Go to line ") + QString::number(*line);
    command.group = QStringLiteral("Navigate");
    command.icon = gridIcon();
    // Lines beyond an int are past the end of any sheet: the last line.
    const int target = static_cast<int>(std::min<qint64>(*line, std::numeric_limits<int>::max()));
    // The callback is captured by value, since the command outlives this call's arguments.
    command.run = [goToLine, target] {
      if (goToLine) goToLine(target);
    };
    return {command};
  }
  if (query.trimmed() == QLatin1String(":")) return {};
  // Pairs of score and list index are sorted, and the commands are copied once in their final
  // order.
  std::vector<std::pair<int, qsizetype>> scored;
  for (qsizetype i = 0; i < commands.size(); ++i) {
    if (const std::optional<int> score = commands.at(i).score(query)) scored.emplace_back(*score, i);
  }
  std::stable_sort(scored.begin(), scored.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  QList<PaletteCommand> result;
  for (const auto& [score, index] : scored) result.append(commands.at(index));
  return result;
}

}  // namespace kiv
