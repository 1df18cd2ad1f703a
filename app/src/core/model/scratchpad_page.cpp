/*
 * Turns a sheet into JSON and back, makes changed copies of it, and compares and hashes it.
 * Reading goes from fromJson through readPage to one small reader per type, which treats a missing
 * or null key as absent and throws FormatFailure on a wrong type. readPage catches that failure
 * for fields that have a default, while one from the content travels on to fromJson, which returns
 * it as an error value. What toJson writes must stay readable by these readers, and equality and
 * hash must cover the same fields.
 */
#include "kiv/app/core/model/scratchpad_page.h"

#include <QHash>
#include <algorithm>
#include <cmath>
#include <limits>

namespace kiv {
namespace {

// Thrown by the readers below and turned into a value at the edge of fromJson.
struct FormatFailure {
  PageFormatError error;
};

// Being noreturn, it lets the readers use the value right after their type check without another
// branch.
[[noreturn]] void fail(const char* key, const char* expected) {
  throw FormatFailure{{QString::fromLatin1(key), QString::fromLatin1(expected)}};
}

// The value under key, or nothing when it is missing or null.
const Json* presentEntry(const Json& object, const char* key) {
  const auto entry = object.find(key);
  if (entry == object.end() || entry->is_null()) return nullptr;
  // The pointer leads into the object itself, so it is good only while that object lives and is
  // not modified.
  return &*entry;
}

std::optional<QString> optionalString(const Json& object, const char* key) {
  const Json* value = presentEntry(object, key);
  if (!value) return std::nullopt;
  if (!value->is_string()) fail(key, "a string or null");
  return toQString(*value);
}

std::optional<bool> optionalBool(const Json& object, const char* key) {
  const Json* value = presentEntry(object, key);
  if (!value) return std::nullopt;
  if (!value->is_boolean()) fail(key, "a boolean or null");
  return value->get<bool>();
}

// The written snake_case key first, then the camelCase one older files used.
bool flag(const Json& object, const char* key, const char* olderKey) {
  // A written false also ends the search: {"is_dirty": false, "isDirty": true} gives false. Only a
  // missing or null newer key lets the older one count, and a newer key of a wrong type throws
  // before the older is looked at.
  if (const std::optional<bool> value = optionalBool(object, key)) return *value;
  return optionalBool(object, olderKey).value_or(false);
}

std::optional<QString> filePathOf(const Json& object) {
  if (std::optional<QString> path = optionalString(object, "file_path")) return path;
  return optionalString(object, "filePath");
}

// Truncated toward zero and held within the range of int.
int truncatedInt(const Json& number) {
  constexpr int lowest = std::numeric_limits<int>::min();
  constexpr int highest = std::numeric_limits<int>::max();
  // Must come before the signed test, which also accepts unsigned numbers: 2^63 read as int64_t
  // would turn negative and be held at the lowest int instead of the highest.
  if (number.is_number_unsigned())
    return static_cast<int>(std::min<uint64_t>(number.get<uint64_t>(), highest));
  if (number.is_number_integer())
    return static_cast<int>(std::clamp<int64_t>(number.get<int64_t>(), lowest, highest));
  // Held in range while still a double, since casting a double that int cannot hold is undefined.
  // 3.9 gives 3, -3.9 gives -3 and 1e12 gives 2147483647.
  return static_cast<int>(std::clamp(std::trunc(number.get<double>()), double(lowest), double(highest)));
}

int intOrZero(const Json& object, const char* key) {
  const Json* value = presentEntry(object, key);
  if (!value) return 0;
  if (!value->is_number()) fail(key, "a number or null");
  return truncatedInt(*value);
}

double doubleOrZero(const Json& object, const char* key) {
  const Json* value = presentEntry(object, key);
  if (!value) return 0.0;
  if (!value->is_number()) fail(key, "a number or null");
  return value->get<double>();
}

// A modification time that is no date counts as now; one that is no text makes the sheet unreadable.
LocalTimestamp timestampOrNow(const Json& object, const char* key, const QDateTime& now) {
  const Json* value = presentEntry(object, key);
  if (!value) return LocalTimestamp::fromDateTime(now);
  if (!value->is_string()) fail(key, "a date and time text or null");
  // Text that does not parse falls back here without a failure, whereas a value that is no string
  // throws above and so also gets its key listed as unread.
  return LocalTimestamp::parseIso(toQString(*value)).value_or(LocalTimestamp::fromDateTime(now));
}

QStringList textList(const Json& object, const char* key) {
  const Json* value = presentEntry(object, key);
  if (!value) return {};
  if (!value->is_array()) fail(key, "an array of strings or null");
  QStringList texts;
  for (const Json& element : *value) {
    // One element of a wrong type fails the whole list, so readPage takes an empty list rather
    // than a history with a gap.
    if (!element.is_string()) fail(key, "an array of strings or null");
    texts << toQString(element);
  }
  return texts;
}

Json textArray(const QStringList& texts) {
  Json array = Json::array();
  for (const QString& text : texts) array.push_back(jsonString(text));
  return array;
}

// A history that cannot be read is left out; the sheet itself still opens.
QList<TextChange> editList(const Json& object, const char* key) {
  const Json* value = presentEntry(object, key);
  if (!value || !value->is_array()) return {};
  QList<TextChange> edits;
  for (const Json& element : *value) {
    const std::optional<TextChange> edit = TextChange::fromJson(element);
    // Each edit applies to the text that the next newer one produces, so a gap would make all
    // older steps apply to the wrong text. The whole list is dropped instead.
    if (!edit) return {};
    edits << *edit;
  }
  return edits;
}

Json editArray(const QList<TextChange>& edits) {
  Json array = Json::array();
  for (const TextChange& edit : edits) array.push_back(edit.toJson());
  return array;
}

// The text is the sheet: a sheet whose text does not read is refused. Every other field that does
// not read takes its default, and its key is added to unread.
ScratchpadPage readPage(const Json& object, const QDateTime& now, QStringList& unread) {
  // Read outside orDefault, so a content of a wrong type leaves readPage as an exception. Missing
  // or null content is no failure and gives an empty sheet.
  const QString content = optionalString(object, "content").value_or(QString());
  // Runs one reader and swaps its FormatFailure for the fallback, noting the key that failed. For
  // a flag that is whichever spelling held the wrong type. Other exceptions pass through.
  auto orDefault = [&unread](auto read, decltype(read()) fallback) {
    try {
      return read();
    } catch (const FormatFailure& failure) {
      if (!unread.contains(failure.error.key)) unread << failure.error.key;
      return fallback;
    }
  };
  // All sheets read with the same now get the same default id; SheetIds in workspace.cpp tells
  // them apart afterwards. An empty string counts as a written id and is kept here.
  const QString id = orDefault([&] { return optionalString(object, "id"); }, std::nullopt)
                         .value_or(QStringLiteral("page_") + QString::number(now.toMSecsSinceEpoch()));
  const QString title = orDefault([&] { return optionalString(object, "title"); }, std::nullopt)
                            .value_or(QStringLiteral("Untitled"));
  ScratchpadPage page(id, title, content, LocalTimestamp::fromDateTime(now));
  page.filePath = orDefault([&] { return filePathOf(object); }, std::nullopt);
  page.isDirty = orDefault([&] { return flag(object, "is_dirty", "isDirty"); }, false);
  page.isPinned = orDefault([&] { return flag(object, "is_pinned", "isPinned"); }, false);
  page.isDetached = orDefault([&] { return flag(object, "is_detached", "isDetached"); }, false);
  // Caret line and offset are only brought into the range of int, not compared with the content,
  // so negative values or ones past its end come through as stored.
  page.activeLineIndex = orDefault([&] { return intOrZero(object, "activeLineIndex"); }, 0);
  page.cursorOffset = orDefault([&] { return intOrZero(object, "cursorOffset"); }, 0);
  page.scrollOffset = orDefault([&] { return doubleOrZero(object, "scrollOffset"); }, 0.0);
  page.lastModified = orDefault([&] { return timestampOrNow(object, "lastModified", now); },
                                LocalTimestamp::fromDateTime(now));
  page.undoStack = orDefault([&] { return textList(object, "undoStack"); }, QStringList());
  page.redoStack = orDefault([&] { return textList(object, "redoStack"); }, QStringList());
  page.undoEdits = editList(object, "undoEdits");
  page.redoEdits = editList(object, "redoEdits");
  return page;
}

}  // namespace

// For the key title this reads: The sheet's "title" must be a string or null.
QString PageFormatError::message() const {
  return QStringLiteral("The sheet's \"") + key + QStringLiteral("\" must be ") + expected;
}

// Inside the initializers the bare names mean the parameters, which are moved from and must not be
// read afterwards. Fields not listed start with the defaults of their declarations.
ScratchpadPage::ScratchpadPage(QString id, QString title, QString content, LocalTimestamp lastModified)
    : id(std::move(id)),
      title(std::move(title)),
      content(std::move(content)),
      lastModified(std::move(lastModified)) {}

// Starts from a full copy, so whatever Changes has no entry for, such as undoEdits and redoEdits,
// carries over as it is. A caller that changes the content has to set those two on the copy
// itself.
ScratchpadPage ScratchpadPage::copyWith(const Changes& changes) const {
  ScratchpadPage copy = *this;
  if (changes.id) copy.id = *changes.id;
  if (changes.title) copy.title = *changes.title;
  if (changes.content) copy.content = *changes.content;
  if (changes.filePath) copy.filePath = changes.filePath;
  // Has to follow the assignment above, so that clearing wins when both are given.
  if (changes.clearFilePath) copy.filePath.reset();
  if (changes.isDirty) copy.isDirty = *changes.isDirty;
  if (changes.isPinned) copy.isPinned = *changes.isPinned;
  if (changes.isDetached) copy.isDetached = *changes.isDetached;
  if (changes.activeLineIndex) copy.activeLineIndex = *changes.activeLineIndex;
  if (changes.cursorOffset) copy.cursorOffset = *changes.cursorOffset;
  if (changes.scrollOffset) copy.scrollOffset = *changes.scrollOffset;
  if (changes.lastModified) copy.lastModified = *changes.lastModified;
  if (changes.undoStack) copy.undoStack = *changes.undoStack;
  if (changes.redoStack) copy.redoStack = *changes.redoStack;
  return copy;
}

// Four keys are snake_case and the rest camelCase, as files have always had them.
Json ScratchpadPage::toJson() const {
  Json json = Json::object();
  // Room for every key at once: the keys' list growing would copy the text, megabytes in a long
  // sheet, each time it does.
  json.get_ref<Json::object_t&>().reserve(15);
  // The 15 reserved places match the keys set from here on; a key added below needs that number
  // raised too, or the list grows after the text is in it.
  json["id"] = jsonString(id);
  json["title"] = jsonString(title);
  json["content"] = jsonString(content);
  // No path is written as null, which reads back as none, so it stays distinct from an empty path.
  json["file_path"] = filePath ? jsonString(*filePath) : Json(nullptr);
  json["is_dirty"] = isDirty;
  json["is_pinned"] = isPinned;
  json["is_detached"] = isDetached;
  json["activeLineIndex"] = activeLineIndex;
  json["cursorOffset"] = cursorOffset;
  json["scrollOffset"] = scrollOffset;
  json["lastModified"] = jsonString(lastModified.toIsoText());
  json["undoStack"] = textArray(undoStack);
  json["redoStack"] = textArray(redoStack);
  json["undoEdits"] = editArray(undoEdits);
  json["redoEdits"] = editArray(redoEdits);
  return json;
}

Expected<ScratchpadPage, PageFormatError> ScratchpadPage::fromJson(const Json& object, const QDateTime& now,
                                                                   QStringList* unread) {
  // Checked first because the readers look keys up as in an object. The error's key is empty, as
  // the fault lies with the value as a whole.
  if (!object.is_object()) return unexpected(PageFormatError{QString(), QStringLiteral("an object")});
  QStringList fields;
  try {
    ScratchpadPage page = readPage(object, now, fields);
    // Handed over only on success; when the sheet is refused, the caller's list keeps what it
    // held.
    if (unread) *unread = std::move(fields);
    return page;
  } catch (const FormatFailure& failure) {
    return unexpected(failure.error);
  }
}

// Sheets that differ only in lastModified are equal. A field added to the struct belongs here, and
// in qHash only if it is compared here, since equal sheets must hash alike.
bool operator==(const ScratchpadPage& a, const ScratchpadPage& b) {
  return a.id == b.id && a.title == b.title && a.content == b.content && a.filePath == b.filePath &&
         a.isDirty == b.isDirty && a.isPinned == b.isPinned && a.isDetached == b.isDetached &&
         a.activeLineIndex == b.activeLineIndex && a.cursorOffset == b.cursorOffset &&
         a.scrollOffset == b.scrollOffset && a.undoStack == b.undoStack && a.redoStack == b.redoStack &&
         a.undoEdits == b.undoEdits && a.redoEdits == b.redoEdits;
}

size_t qHash(const ScratchpadPage& page, size_t seed) {
  // -0.0 equals 0.0, so both hash as 0.0.
  const double scroll = page.scrollOffset == 0.0 ? 0.0 : page.scrollOffset;
  // Whether a path exists is hashed beside its text, because value_or makes no path and an empty
  // path look the same although they compare unequal.
  return qHashMulti(seed, page.id, page.title, page.content, page.filePath.has_value(),
                    page.filePath.value_or(QString()), page.isDirty, page.isPinned, page.isDetached,
                    page.activeLineIndex, page.cursorOffset, scroll, page.undoStack, page.redoStack,
                    page.undoEdits, page.redoEdits);
}

}  // namespace kiv
