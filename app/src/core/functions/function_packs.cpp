// The function store's packs: the export of the library and the import of pasted or loaded packs.
#include <QDateTime>

#include "kiv/app/core/functions/function_store.h"

namespace kiv {
namespace {

const char* const kNoEntriesText =
    "JSON must contain a list of functions, a pack with a \"functions\" or \"constants\" array/map, or a "
    "single "
    "function object.";

// A constant of a pack's "constants" list as a function object.
Json constantObject(const Json& constant) {
  // A value that is no object goes through untouched, so importFromJson counts it and reports it
  // under its number instead of losing it silently.
  if (!constant.is_object()) return constant;
  // A key set to null counts as absent and the next key is tried: {"value": null, "body": "3"}
  // gives the body "3". When no key has a value the result is null, which the lines below replace
  // by a default where there is one.
  auto firstOf = [&constant](std::initializer_list<const char*> keys) -> Json {
    for (const char* key : keys)
      if (constant.contains(key) && !constant[key].is_null()) return constant[key];
    return Json();
  };
  Json object = Json::object();
  object["id"] = firstOf({"id"});
  object["name"] = firstOf({"name"});
  object["parameters"] = Json::array();
  const Json body = firstOf({"value", "body", "expression"});
  object["body"] = body.is_null() ? Json("") : body;
  const Json description = firstOf({"description"});
  object["description"] = description.is_null() ? Json("Constant") : description;
  const Json category = firstOf({"category"});
  object["category"] = category.is_null() ? Json("Constants") : category;
  const Json builtIn = firstOf({"isBuiltIn"});
  object["isBuiltIn"] = builtIn.is_null() ? Json(false) : builtIn;
  return object;
}

}  // namespace

// Functions come first and constants after them, and the numbers in the import errors follow this
// order: with two functions and one constant, the constant is #3. A bare list is taken as it
// stands. An empty result means that the JSON held nothing to import, which importFromJson reports
// as one error.
std::vector<Json> packEntries(const Json& decoded) {
  std::vector<Json> entries;
  if (decoded.is_array()) return {decoded.begin(), decoded.end()};
  if (!decoded.is_object()) return entries;
  if (decoded.contains("functions") && decoded["functions"].is_array())
    entries.insert(entries.end(), decoded["functions"].begin(), decoded["functions"].end());
  if (decoded.contains("constants")) {
    const Json& constants = decoded["constants"];
    if (constants.is_array()) {
      for (const Json& constant : constants) entries.push_back(constantObject(constant));
    } else if (constants.is_object()) {
      for (const auto& [name, value] : constants.items()) {
        Json object = Json::object();
        object["name"] = name;
        object["parameters"] = Json::array();
        // A string is taken without the quotes that dump() would put around it; other values
        // become their JSON text, so {"g": 9.81} gives the body "9.81".
        object["body"] = value.is_string() ? value.get<std::string>() : value.dump();
        object["description"] = "Constant";
        object["category"] = "Constants";
        entries.push_back(object);
      }
    }
  }
  // A lone function object is considered only when the lists gave nothing, so a pack that has a
  // "name" of its own beside its functions is not taken for a function.
  if (entries.empty() && decoded.contains("name")) entries.push_back(decoded);
  return entries;
}

// The category is compared without regard to case, but "All" must be spelled exactly so. A
// category that no function has still gives a valid pack, with a count of 0.
QString FunctionStore::exportToJson(const QString& category) const {
  const bool everything = category.isEmpty() || category == QLatin1String("All");
  Json functions = Json::array();
  for (const SavedFunction& f : m_functions)
    if (everything || f.category.compare(category, Qt::CaseInsensitive) == 0) functions.push_back(f.toJson());
  Json pack = Json::object();
  pack["schema"] = "kiv_function_pack_v1";
  pack["exportedAt"] = jsonString(SavedFunction::isoText(QDateTime::currentDateTime()));
  pack["count"] = functions.size();
  pack["functions"] = functions;
  return QString::fromStdString(dumpIndented(pack));
}

// Runs in two passes: the first sorts the entries into accepted ones and errors, the second merges
// the accepted ones by name, ignoring case. The early returns leave the library, the engine and
// the file as they were.
FunctionImportResult FunctionStore::importFromJson(const QString& text,
                                                   FunctionImportConflictResolution resolution) {
  FunctionImportResult result;
  BoundedJson<Json> parsed = parseJsonText(text.toStdString());
  if (!parsed.value) {
    result.errors << QStringLiteral("Invalid JSON format: ") + QString::fromStdString(parsed.problem);
    return result;
  }
  const Json decoded = std::move(*parsed.value);
  const std::vector<Json> entries = packEntries(decoded);
  if (entries.empty()) {
    result.errors << QString::fromUtf8(kNoEntriesText);
    return result;
  }
  // Every entry is checked before the library changes, so a pack of bad entries never empties it.
  QList<SavedFunction> accepted;
  for (size_t index = 0; index < entries.size(); ++index) {
    const int i = int(index) + 1;
    if (!entries[index].is_object()) {
      result.errors << QStringLiteral("Item #%1 is not a valid JSON object.").arg(i);
      continue;
    }
    // An exception from one entry becomes one error line, and the entries after it are still read.
    try {
      const SavedFunction function = SavedFunction::fromJson(entries[index]);
      if (std::optional<QString> reason = rejectionOf(function, i)) {
        result.errors << *reason;
      } else {
        accepted.append(function);
      }
    } catch (const std::exception& error) {
      result.errors
          << QStringLiteral("Failed to parse function #%1: %2").arg(i).arg(QString::fromUtf8(error.what()));
    }
  }
  // Each refused entry has added exactly one line by now, and the errors about the text as a whole
  // have already returned, so the number of lines is the number of refused entries.
  result.rejected = int(result.errors.size());
  if (accepted.isEmpty()) return result;
  if (resolution == FunctionImportConflictResolution::overwriteAll) m_functions.clear();
  for (const SavedFunction& function : accepted) {
    // The search sees what this loop has already added, so a name that occurs twice in a pack
    // meets itself: under overwriteAll the first is counted as imported and the second as updated.
    const QString key = function.name.toLower();
    auto it = std::find_if(m_functions.begin(), m_functions.end(),
                           [&key](const SavedFunction& f) { return f.name.toLower() == key; });
    if (it == m_functions.end()) {
      m_functions.prepend(function);
      result.saved.append(function);
      ++result.imported;
    } else if (resolution == FunctionImportConflictResolution::skipExisting) {
      ++result.skipped;
    } else {
      // The entry keeps the library's id, not the pack's, so whatever refers to the function by id
      // still finds it.
      const QString id = it->id;
      *it = function;
      it->id = id;
      it->updatedAt = QDateTime::currentDateTime();
      result.saved.append(*it);
      ++result.updated;
    }
  }
  libraryChanged();
  result.written = persist();
  return result;
}

}  // namespace kiv
