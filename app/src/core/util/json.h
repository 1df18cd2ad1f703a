#pragma once

#include <QString>
#include <nlohmann/json.hpp>

namespace kiv {

// Every JSON file of the application keeps its keys in the order they were written.
using Json = nlohmann::ordered_json;

inline Json jsonString(const QString& text) {
  return Json(text.toStdString());
}

inline QString toQString(const Json& text) {
  return QString::fromStdString(text.get_ref<const std::string&>());
}

// Indented by two spaces; text that is not valid UTF-8 is replaced rather than refused.
inline std::string dumpIndented(const Json& json) {
  return json.dump(2, ' ', false, Json::error_handler_t::replace);
}

inline std::string dumpCompact(const Json& json) {
  return json.dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace kiv
