/*
 * Reads and writes one library entry in its two outside forms, a JSON object and a one-line
 * definition. The two readers differ in strictness: fromJson() fills gaps with defaults and takes
 * names and bodies unchecked, while tryParseDefinition() answers nothing as soon as one part does
 * not fit. The helpers before them turn loosely typed JSON values into text, parameter lists and
 * times.
 */
#include "kiv/app/core/functions/saved_function.h"

#include <QRegularExpression>
#include <cmath>
#include <stdexcept>

namespace kiv {
namespace {

const QRegularExpression& identifierPattern() {
  static const QRegularExpression pattern(QStringLiteral("^[a-zA-Z_][a-zA-Z0-9_]*$"));
  return pattern;
}

// Captures the name, the parameter text and the body. The lookahead after the sign keeps
// comparisons and arrows out: "f(x) == 2", "f(x) => 2" and "f(x) := 2" do not match, while "f(x):
// 2" does.
const QRegularExpression& definitionPattern() {
  static const QRegularExpression pattern(
      QStringLiteral(R"(^\s*([a-zA-Z_][a-zA-Z0-9_]*)\s*\(([^)]*)\)\s*[:=](?![=>:])\s*(.+)$)"));
  return pattern;
}

// The first of the keys present with a value that is not null.
const Json* firstOf(const Json& object, std::initializer_list<const char*> keys) {
  // Order matters: an earlier alias wins when two are present. An empty string counts as a value
  // and ends the search, but null lets the next key answer.
  for (const char* key : keys) {
    auto it = object.find(key);
    if (it != object.end() && !it->is_null()) return &*it;
  }
  return nullptr;
}

QString textOf(const Json& value) {
  return value.is_string() ? toQString(value) : QString::fromStdString(value.dump());
}

// Takes a list or one comma-separated text; "a, ,b" gives a and b. A missing value or one of
// another type gives no parameters, which makes the entry a constant.
QStringList parametersOf(const Json* value) {
  QStringList parameters;
  if (!value) return parameters;
  if (value->is_array()) {
    for (const Json& item : *value) {
      if (item.is_null()) continue;
      const QString text = textOf(item).trimmed();
      if (!text.isEmpty()) parameters << text;
    }
  } else if (value->is_string()) {
    for (const QString& piece : toQString(*value).split(QLatin1Char(','))) {
      if (!piece.trimmed().isEmpty()) parameters << piece.trimmed();
    }
  }
  return parameters;
}

QDateTime timeOf(const Json* value) {
  if (!value) return QDateTime::currentDateTime();
  if (value->is_number_integer()) {
    const double number = value->get<double>();
    // Numbers below 1e10 in size are taken as seconds, larger ones as milliseconds: 1700000000
    // becomes 1700000000000, and 1700000000000 stays as it is.
    const double millis = std::abs(number) < 1e10 ? number * 1000 : number;
    if (std::abs(millis) > 8.64e15) throw std::range_error("time out of range: " + value->dump());
    return QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(millis));
  }
  // Text that is no ISO time falls back to the current time instead of failing the entry.
  const QDateTime parsed = QDateTime::fromString(textOf(*value), Qt::ISODateWithMs);
  return parsed.isValid() ? parsed : QDateTime::currentDateTime();
}

Json namesJson(const QStringList& names) {
  Json list = Json::array();
  for (const QString& name : names) list.push_back(name.toStdString());
  return list;
}

}  // namespace

bool SavedFunction::operator==(const SavedFunction& other) const {
  return id == other.id && name == other.name && parameters == other.parameters && body == other.body &&
         description == other.description && category == other.category && isBuiltIn == other.isBuiltIn;
}

QString SavedFunction::isoText(const QDateTime& time) {
  return time.toLocalTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
}

QString SavedFunction::newId() {
  return QStringLiteral("fn_%1").arg(QDateTime::currentMSecsSinceEpoch() * 1000);
}

Json SavedFunction::toJson() const {
  Json json = Json::object();
  json["id"] = jsonString(id);
  json["name"] = jsonString(name);
  json["parameters"] = namesJson(parameters);
  json["params"] = namesJson(parameters);
  json["body"] = jsonString(body);
  json["description"] = jsonString(description);
  json["category"] = jsonString(category);
  json["isBuiltIn"] = isBuiltIn;
  json["is_starter"] = isBuiltIn;
  json["is_constant"] = isConstant();
  json["createdAt"] = jsonString(isoText(createdAt));
  // Whole seconds: 1700000000999 is written as 1700000000. The text form keeps the milliseconds,
  // and fromJson() asks for it first.
  json["created_at"] = createdAt.toMSecsSinceEpoch() / 1000;
  json["updatedAt"] = jsonString(isoText(updatedAt));
  json["updated_at"] = updatedAt.toMSecsSinceEpoch() / 1000;
  return json;
}

SavedFunction SavedFunction::fromJson(const Json& object) {
  SavedFunction f;
  f.parameters = parametersOf(firstOf(object, {"parameters", "params"}));
  // A flag that is not a boolean counts as true only when its text is "true" in any letter case;
  // the number 1 gives false.
  if (const Json* flag = firstOf(object, {"isBuiltIn", "is_starter", "isBuiltin"})) {
    f.isBuiltIn = flag->is_boolean() ? flag->get<bool>() : textOf(*flag).toLower() == QLatin1String("true");
  }
  const Json* body = firstOf(object, {"body", "expression", "expr", "value"});
  f.body = body ? textOf(*body) : QString();
  const Json* id = firstOf(object, {"id"});
  f.id = id ? textOf(*id) : newId();
  const Json* name = firstOf(object, {"name"});
  f.name = name ? textOf(*name) : QStringLiteral("untitled");
  const Json* description = firstOf(object, {"description"});
  f.description = description ? textOf(*description) : QString();
  const Json* category = firstOf(object, {"category"});
  f.category = category ? textOf(*category) : QStringLiteral("General");
  f.createdAt = timeOf(firstOf(object, {"createdAt", "created_at"}));
  f.updatedAt = timeOf(firstOf(object, {"updatedAt", "updated_at"}));
  return f;
}

QString SavedFunction::signature() const {
  return name + QLatin1Char('(') + parameters.join(QStringLiteral(", ")) + QLatin1Char(')');
}

bool SavedFunction::isValidIdentifier(const QString& text) {
  const QString trimmed = text.trimmed();
  return !trimmed.isEmpty() && identifierPattern().match(trimmed).hasMatch();
}

// A name, "(", ")" and then "=" or ":": the shape definitionPattern() asks for.
bool SavedFunction::mayBeDefinition(QStringView line) {
  const QStringView trimmed = line.trimmed();
  if (trimmed.isEmpty()) return false;
  const QChar first = trimmed.front();
  // Accepts a letter of any script, which is wider than the pattern: this look may let too much
  // through, but must not turn away a line the pattern would match.
  if (!(first.isLetter() || first == u'_')) return false;
  const qsizetype open = trimmed.indexOf(u'(');
  if (open < 0) return false;
  const qsizetype close = trimmed.indexOf(u')', open);
  if (close < 0) return false;
  const QStringView rest = trimmed.mid(close + 1).trimmed();
  return !rest.isEmpty() && (rest.front() == u'=' || rest.front() == u':');
}

std::optional<SavedFunction> SavedFunction::tryParseDefinition(const QString& line,
                                                               const QString& description) {
  if (!mayBeDefinition(line)) return std::nullopt;
  const QString trimmedLine = line.trimmed();
  // The pattern's whitespace and parameter parts also match line breaks, so without this check a
  // definition could run over two lines.
  if (trimmedLine.contains(QLatin1Char('\n')) || trimmedLine.contains(QLatin1Char('\r'))) return std::nullopt;
  const QRegularExpressionMatch match = definitionPattern().match(trimmedLine);
  if (!match.hasMatch()) return std::nullopt;
  const QString name = match.captured(1).trimmed();
  const QString parameterList = match.captured(2).trimmed();
  QString body = match.captured(3).trimmed();
  // Whitespace hides a second sign from the lookahead: "f(x) = = 2" matches with the body "= 2"
  // and is turned away here.
  if (body.startsWith(QLatin1Char('=')) || body.startsWith(QLatin1Char('>')) ||
      body.startsWith(QLatin1Char(':')))
    return std::nullopt;
  QString note = description;
  const qsizetype slashes = body.indexOf(QStringLiteral("//"));
  const qsizetype hash = body.indexOf(QLatin1Char('#'));
  qsizetype comment = slashes;
  // Whichever mark comes first starts the comment: "a # b // c" leaves the body "a" and the note
  // "b // c". A description passed in wins over the note.
  if (hash >= 0 && (comment < 0 || hash < comment)) comment = hash;
  if (comment >= 0) {
    QString text = body.mid(comment);
    text = text.startsWith(QStringLiteral("//")) ? text.mid(2) : text.mid(1);
    text = text.trimmed();
    body = body.left(comment).trimmed();
    if (note.isEmpty() && !text.isEmpty()) note = text;
  }
  if (!isValidIdentifier(name) || body.isEmpty()) return std::nullopt;
  QStringList parameters;
  if (!parameterList.isEmpty()) {
    const QStringList pieces = parameterList.split(QLatin1Char(','));
    for (qsizetype i = 0; i < pieces.size(); ++i) {
      const QString piece = pieces[i].trimmed();
      // One trailing comma is allowed: "f(a,)" has one parameter, while "f(,a)", "f(a,,b)" and
      // "f(,)" are refused.
      if (piece.isEmpty()) {
        if (i == pieces.size() - 1 && !parameters.isEmpty()) break;
        return std::nullopt;
      }
      // Names that differ only in letter case count as the same: "f(a, A)" is refused.
      if (!identifierPattern().match(piece).hasMatch() || parameters.contains(piece, Qt::CaseInsensitive))
        return std::nullopt;
      parameters << piece;
    }
  }
  const QDateTime now = QDateTime::currentDateTime();
  // The name in the id keeps apart definitions with different names that are parsed within the
  // same millisecond.
  return SavedFunction{newId() + QLatin1Char('_') + name, name,  parameters, body, note,
                       QStringLiteral("Custom"),          false, now,        now};
}

}  // namespace kiv
