#include "kiv/app/core/model/workspace.h"

#include <QSet>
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

// Gives a sheet that came without a usable id, or with one a sheet read before it holds, an id no
// other sheet of the reading holds: ids key each sheet's undo history and engine scope, so no two
// sheets, open or closed, may share one. Open sheets are read first and keep theirs. The first
// given is "page_" and the time in milliseconds, the others add "_2", "_3", ...
class SheetIds {
 public:
  explicit SheetIds(const QDateTime& now)
      : m_base(QStringLiteral("page_") + QString::number(now.toMSecsSinceEpoch())) {}

  // Whether the sheet had to be given a new id.
  bool makeUnique(ScratchpadPage& sheet, const Json& element) {
    const auto written = element.find("id");
    const bool usable = written != element.end() && written->is_string() && !m_taken.contains(sheet.id);
    if (!usable) sheet.id = freeId();
    m_taken.insert(sheet.id);
    return !usable;
  }

 private:
  QString freeId() {
    QString id = m_base;
    while (m_taken.contains(id)) id = m_base + QLatin1Char('_') + QString::number(++m_serial);
    return id;
  }

  QString m_base;
  QSet<QString> m_taken;
  int m_serial = 1;
};

// Every element that is a readable sheet, in order; skipped counts the others, and readInPart the
// sheets with fields that took their defaults or an id given here.
QList<ScratchpadPage> readSheets(const Json* array, const QDateTime& now, SheetIds& ids, int& skipped,
                                 int& readInPart) {
  QList<ScratchpadPage> sheets;
  if (!array) return sheets;
  for (const Json& element : *array) {
    QStringList unread;
    Expected<ScratchpadPage, PageFormatError> sheet =
        element.is_object() ? ScratchpadPage::fromJson(element, now, &unread) : unexpected(PageFormatError{});
    if (sheet) {
      ScratchpadPage read = std::move(sheet).value();
      const bool idGiven = ids.makeUnique(read, element);
      sheets << std::move(read);
      if (!unread.isEmpty() || idGiven) ++readInPart;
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
  SheetIds ids(now);
  parsed.workspace.pages = readSheets(pages, now, ids, parsed.skippedPages, parsed.pagesReadInPart);
  parsed.workspace.closedTabs =
      readSheets(closedTabs, now, ids, parsed.droppedClosedTabs, parsed.pagesReadInPart);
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
