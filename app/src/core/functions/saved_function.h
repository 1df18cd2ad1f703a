#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>

#include "kiv/app/core/util/json.h"

namespace kiv {

// One entry of the function library: a named formula with parameters, or a constant (no parameters).
struct SavedFunction {
  QString id;
  QString name;
  QStringList parameters;
  QString body;
  QString description;
  QString category;
  bool isBuiltIn = false;
  QDateTime createdAt;
  QDateTime updatedAt;

  bool isConstant() const { return parameters.isEmpty(); }
  // The times take no part in equality.
  bool operator==(const SavedFunction& other) const;

  // Fourteen keys: the library's own and, beside them, the keys the engine reads.
  Json toJson() const;
  // Lenient: aliases and defaults for missing keys; throws std::range_error for a time out of range.
  static SavedFunction fromJson(const Json& object);

  QString signature() const;
  QString fullDefinition() const { return signature() + QStringLiteral(" = ") + body; }
  QString emptyCallSnippet() const { return name + QStringLiteral("()"); }
  // How a sheet uses the entry: the call with the parameter names, or a constant's bare name (a
  // sheet reads library constants as variables).
  QString sheetCall() const { return isConstant() ? name : signature(); }

  static bool isValidIdentifier(const QString& text);
  // A definition line such as "tip(bill, pct) = bill * pct / 100 // tip"; nothing when it is none.
  static std::optional<SavedFunction> tryParseDefinition(const QString& line,
                                                         const QString& description = {});
  // False when the line surely is no definition: a quick look that spares the full parse for most
  // lines of a long sheet.
  static bool mayBeDefinition(QStringView line);
  // "fn_" and the current time in microseconds.
  static QString newId();
  // The ISO-8601 local time text of the JSON form.
  static QString isoText(const QDateTime& time);
};

}  // namespace kiv
