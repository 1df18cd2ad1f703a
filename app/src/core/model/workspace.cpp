#include "kiv/app/core/model/workspace.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kiv {
namespace {

constexpr int kWorkspaceVersion = 1;

WorkspaceFormatError wrongType(const char* key, const char* expected) {
  return {WorkspaceFormatError::Kind::WrongType, QStringLiteral("\"") + QLatin1String(key) +
                                                     QStringLiteral("\" must be ") + QLatin1String(expected)};
}

// An array, or nothing when the key is missing or null; false when it holds another type.
bool arrayOf(const Json& object, const char* key, const Json*& array) {
  array = nullptr;
  const auto entry = object.find(key);
  if (entry == object.end() || entry->is_null()) return true;
  if (!entry->is_array()) return false;
  array = &*entry;
  return true;
}

int truncatedIndex(const Json& number) {
  const double value = std::trunc(number.get<double>());
  return static_cast<int>(
      std::clamp(value, double(std::numeric_limits<int>::min()), double(std::numeric_limits<int>::max())));
}

// Every element that is a readable sheet, in order; skipped counts the others, and readInPart the
// sheets with fields that took their defaults.
QList<ScratchpadPage> readSheets(const Json* array, const QDateTime& now, int& skipped, int& readInPart) {
  QList<ScratchpadPage> sheets;
  if (!array) return sheets;
  for (const Json& element : *array) {
    QStringList unread;
    Expected<ScratchpadPage, PageFormatError> sheet =
        element.is_object() ? ScratchpadPage::fromJson(element, now, &unread) : unexpected(PageFormatError{});
    if (sheet) {
      sheets << std::move(sheet).value();
      if (!unread.isEmpty()) ++readInPart;
    } else {
      ++skipped;
    }
  }
  return sheets;
}

Json sheetArray(const QList<ScratchpadPage>& sheets) {
  Json array = Json::array();
  for (const ScratchpadPage& sheet : sheets) array.push_back(sheet.toJson());
  return array;
}

}  // namespace

bool isBlankText(const QByteArray& text) {
  // A workspace file starts with "{": it is told apart at its first character, without
  // converting megabytes. Only text of spaces and other characters is read whole.
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x80) break;
    if (!QChar::isSpace(byte)) return false;
  }
  return QString::fromUtf8(text).trimmed().isEmpty();
}

Expected<std::optional<ParsedWorkspace>, WorkspaceFormatError> parseWorkspace(const QByteArray& text,
                                                                              const QDateTime& now) {
  if (isBlankText(text)) return std::optional<ParsedWorkspace>();
  BoundedJson<Json> read = parseJsonText(text);
  if (!read.value)
    return unexpected(WorkspaceFormatError{
        WorkspaceFormatError::Kind::InvalidJson,
        read.too_deep ? QString::fromStdString(read.problem) : QStringLiteral("not JSON")});
  const Json root = std::move(*read.value);
  if (!root.is_object()) return std::optional<ParsedWorkspace>();

  const Json* pages = nullptr;
  const Json* closedTabs = nullptr;
  if (!arrayOf(root, "pages", pages)) return unexpected(wrongType("pages", "an array or null"));
  if (!arrayOf(root, "closedTabs", closedTabs))
    return unexpected(wrongType("closedTabs", "an array or null"));
  const auto active = root.find("activeIndex");
  const bool activeGiven = active != root.end() && !active->is_null();
  if (activeGiven && !active->is_number()) return unexpected(wrongType("activeIndex", "a number or null"));

  ParsedWorkspace parsed;
  parsed.workspace.pages = readSheets(pages, now, parsed.skippedPages, parsed.pagesReadInPart);
  parsed.workspace.closedTabs = readSheets(closedTabs, now, parsed.droppedClosedTabs, parsed.pagesReadInPart);
  if (parsed.workspace.pages.isEmpty()) return std::optional<ParsedWorkspace>();
  const int lastPage = static_cast<int>(parsed.workspace.pages.size()) - 1;
  parsed.workspace.activeIndex = std::clamp(activeGiven ? truncatedIndex(*active) : 0, 0, lastPage);
  return std::optional<ParsedWorkspace>(std::move(parsed));
}

Json workspaceToJson(const QList<ScratchpadPage>& pages, int activeIndex,
                     const QList<ScratchpadPage>& closedTabs) {
  Json json = Json::object();
  json["version"] = kWorkspaceVersion;
  json["activeIndex"] = activeIndex;
  json["pages"] = sheetArray(pages);
  json["closedTabs"] = sheetArray(closedTabs);
  return json;
}

std::optional<std::string> encodeWorkspaceJson(const Json& workspace) {
  try {
    return dumpIndented(workspace);
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

}  // namespace kiv
