#pragma once

#include <QByteArray>
#include <QString>
#include <nlohmann/json.hpp>
#include <string_view>

#include "kiv/json/bounded_json.h"

namespace kiv {

// Every JSON file of the application keeps its keys in the order they were written.
using Json = nlohmann::ordered_json;

// A JSON text from outside the program (a file, a download, pasted text), refused when it is not
// JSON or nests past the bound every reader keeps.
inline BoundedJson<Json> parseJsonText(std::string_view text) {
  return parse_bounded_json<Json>(text);
}
inline BoundedJson<Json> parseJsonText(const QByteArray& text) {
  return parseJsonText(std::string_view(text.constData(), static_cast<size_t>(text.size())));
}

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
