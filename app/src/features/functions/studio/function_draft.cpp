/*
 * Turns the raw texts of the function editor into messages and into a SavedFunction.
 * validateFunctionFields() judges the fields, and functionDraft() takes those messages together
 * with the same texts and builds the function. Neither keeps state or writes to the store, so both
 * can run on each keystroke.
 */
#include "kiv/app/features/functions/studio/function_draft.h"

#include <QRegularExpression>

#include "kiv/app/core/functions/function_store.h"

namespace kiv {
namespace {

// In this pattern $ also matches before a final newline, so callers pass trimmed text.
bool matchesIdentifier(const QString& text) {
  static const QRegularExpression pattern(QStringLiteral("^[a-zA-Z_][a-zA-Z0-9_]*$"));
  return pattern.match(text).hasMatch();
}

}  // namespace

std::optional<QString> parameterListMessage(const QString& text) {
  // No text at all is fine: the function then takes no arguments.
  if (text.trimmed().isEmpty()) return std::nullopt;
  const QStringList pieces = text.split(QLatin1Char(','));
  QStringList accepted;
  for (qsizetype i = 0; i < pieces.size(); ++i) {
    const QString piece = pieces.at(i).trimmed();
    if (piece.isEmpty()) {
      // One trailing comma is let through while the user types the next name: "a, b," passes, but
      // "a,,b" and a lone "," get the message.
      if (i == pieces.size() - 1 && !accepted.isEmpty()) continue;
      return QStringLiteral("Empty parameter in list");
    }
    if (!matchesIdentifier(piece))
      return QStringLiteral("Parameter %1 is not a valid identifier").arg(inDoubleQuotes(piece));
    // Names that differ only in case count as duplicates, so "x, X" is refused.
    if (accepted.contains(piece, Qt::CaseInsensitive))
      return QStringLiteral("Duplicate parameter name %1").arg(inDoubleQuotes(piece));
    accepted << piece;
  }
  return std::nullopt;
}

FunctionFieldMessages validateFunctionFields(const FunctionFields& fields, const FunctionStore& store,
                                             const std::optional<QString>& editingId) {
  FunctionFieldMessages messages;
  const QString name = fields.name.trimmed();
  if (name.isEmpty()) {
    messages.name = QStringLiteral("Function name is required");
  } else if (!SavedFunction::isValidIdentifier(name)) {
    messages.name = QStringLiteral(
        "Must start with a letter/underscore and contain only letters, numbers, or underscores");
  } else if (store.nameExists(name, editingId)) {
    messages.name = QStringLiteral("A function named %1 already exists").arg(inDoubleQuotes(name));
  }
  // The three fields are checked independently, so all of them can have a message at once.
  messages.parameters = parameterListMessage(fields.parameters);
  if (fields.body.trimmed().isEmpty()) messages.body = QStringLiteral("Expression body is required");
  return messages;
}

std::optional<SavedFunction> functionDraft(const FunctionFields& fields,
                                           const FunctionFieldMessages& messages,
                                           const std::optional<SavedFunction>& initial,
                                           const QString& draftId, const QDateTime& now) {
  const QString name = fields.name.trimmed();
  const QString body = fields.body.trimmed();
  // The body's message is not looked at, because an empty body is already caught here.
  if (name.isEmpty() || body.isEmpty() || messages.name || messages.parameters) return std::nullopt;
  QStringList parameters;
  if (!fields.parameters.trimmed().isEmpty()) {
    for (const QString& raw : fields.parameters.split(QLatin1Char(','))) {
      const QString piece = raw.trimmed();
      // The messages can be older than the texts or not computed yet, so bad names are dropped
      // again: "a, 2b, A" leaves only a.
      if (piece.isEmpty() || !matchesIdentifier(piece) || parameters.contains(piece, Qt::CaseInsensitive))
        continue;
      parameters << piece;
    }
  }
  SavedFunction draft;
  // An edited function keeps its id even when renamed; a new one's id follows the name as it is
  // typed.
  draft.id = initial ? initial->id : draftId + QLatin1Char('_') + name;
  draft.name = name;
  draft.parameters = parameters;
  draft.body = body;
  draft.description = fields.description.trimmed();
  const QString category = fields.category.trimmed();
  draft.category = category.isEmpty() ? QStringLiteral("Custom") : category;
  draft.isBuiltIn = false;
  // Editing keeps a valid creation time; otherwise the function counts as created now.
  draft.createdAt = initial && initial->createdAt.isValid() ? initial->createdAt : now;
  draft.updatedAt = now;
  return draft;
}

}  // namespace kiv
