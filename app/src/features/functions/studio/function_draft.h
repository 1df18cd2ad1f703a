#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

#include "kiv/app/core/functions/saved_function.h"

namespace kiv {

class FunctionStore;

// The five texts of the function editor.
struct FunctionFields {
  QString name;
  QString parameters;
  QString body;
  QString description;
  QString category;
};

// The messages under the name, parameters and body fields; none where the field is fine.
struct FunctionFieldMessages {
  std::optional<QString> name;
  std::optional<QString> parameters;
  std::optional<QString> body;

  bool any() const { return name || parameters || body; }
};

// Checks the fields; editingId is the id of the edited entry (its own name does not count as taken).
FunctionFieldMessages validateFunctionFields(const FunctionFields& fields, const FunctionStore& store,
                                             const std::optional<QString>& editingId);
std::optional<QString> parameterListMessage(const QString& text);

// The function the fields describe, or none while the name or body is empty or the name or
// parameters have a message. A new function's id is draftId, "_" and the name.
std::optional<SavedFunction> functionDraft(const FunctionFields& fields,
                                           const FunctionFieldMessages& messages,
                                           const std::optional<SavedFunction>& initial,
                                           const QString& draftId, const QDateTime& now);

// "text", for names in messages.
inline QString inDoubleQuotes(const QString& text) {
  return QLatin1Char('"') + text + QLatin1Char('"');
}

}  // namespace kiv
