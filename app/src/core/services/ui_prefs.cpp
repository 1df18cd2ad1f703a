/*
 * Holds the preferences as one JSON object in memory and copies it to disk after a delay. Typed
 * getters look their key up through find, which loads the file on first use, and they fall back
 * when the stored value has the wrong type. Setters go through set, which drops unchanged scalars,
 * updates the object and restarts the one save timer; when that fires, flush writes the whole
 * object. A flag raised while loading turns later writes into reported failures, so that an
 * unreadable file which could not be moved is left alone.
 */
#include "kiv/app/core/services/ui_prefs.h"

#include <QFile>

#include "kiv/app/core/services/app_paths.h"
#include "kiv/app/core/services/atomic_file_writer.h"
#include "kiv/app/core/services/data_file_notices.h"
#include "kiv/app/core/services/json_file.h"
#include "kiv/app/core/util/local_timestamp.h"
#include "kiv/app/core/widgets/kit_text.h"

namespace kiv {
namespace {

// These are the member names in the file. A value stored under a renamed key is no longer found,
// yet it stays in the file, because loading copies unknown members too and flush writes them back.
const char* const kWindowBounds = "windowBounds";
const char* const kWindowMaximized = "windowMaximized";
const char* const kAlwaysOnTop = "alwaysOnTop";
const char* const kSplitRatio = "splitRatio";
const char* const kTabStripCollapsed = "tabStripCollapsed";
const char* const kShowLineNumbers = "showLineNumbers";
const char* const kAdvancedStatusBar = "advancedStatusBar";
const char* const kCheckForUpdates = "checkForUpdates";
const char* const kLastUpdateCheck = "lastUpdateCheck";
const char* const kRecentFiles = "recentFiles";

// Stored bounds below either limit count as absent: 199 by 600 is refused, 200 by 150 is accepted.
constexpr double kMinWindowWidth = 200;
constexpr double kMinWindowHeight = 150;

// An empty optional stays empty, which set takes as an order to erase the key, so a cleared value
// is not stored as JSON null.
std::optional<Json> optionalNumber(const std::optional<double>& value) {
  if (!value) return std::nullopt;
  return Json(*value);
}

}  // namespace

// The locator may answer nothing; the store then starts empty and flush writes no file.
UiPrefs::FileLocator UiPrefs::defaultLocator() {
  return [] { return AppPaths::dataFile(QStringLiteral("ui_prefs.json")); };
}

// Nothing is read here; the file is located at the first access or flush.
UiPrefs::UiPrefs(FileLocator locateFile, std::unique_ptr<SingleShotTimer> saveTimer, QObject* parent)
    : QObject(parent), m_locateFile(std::move(locateFile)), m_saveTimer(std::move(saveTimer)) {}

UiPrefs::~UiPrefs() = default;

UiPrefs& UiPrefs::instance() {
  // Never destroyed: it outlives the windows that read it during shut-down.
  static UiPrefs* const prefs = new UiPrefs();
  return *prefs;
}

std::optional<QRectF> UiPrefs::windowBounds() const {
  const Json* value = find(kWindowBounds);
  if (!value || !value->is_array() || value->size() != 4) return std::nullopt;
  for (const Json& number : *value) {
    if (!number.is_number()) return std::nullopt;
  }
  // The order must match the array that setWindowBounds writes.
  const QRectF bounds((*value)[0].get<double>(), (*value)[1].get<double>(), (*value)[2].get<double>(),
                      (*value)[3].get<double>());
  // Only the size is judged here; WindowService clamps the position before using it.
  if (bounds.width() < kMinWindowWidth || bounds.height() < kMinWindowHeight) return std::nullopt;
  return bounds;
}

void UiPrefs::setWindowBounds(const std::optional<QRectF>& bounds) {
  // Erasing the key makes the next start use the default size and a centred window.
  if (!bounds) return set(kWindowBounds, std::nullopt, false);
  set(kWindowBounds, Json::array({bounds->left(), bounds->top(), bounds->width(), bounds->height()}), false);
}

bool UiPrefs::windowMaximized() const {
  return boolValue(kWindowMaximized, false);
}
void UiPrefs::setWindowMaximized(bool maximized) {
  set(kWindowMaximized, Json(maximized), false);
}
bool UiPrefs::alwaysOnTop() const {
  return boolValue(kAlwaysOnTop, false);
}
void UiPrefs::setAlwaysOnTop(bool onTop) {
  set(kAlwaysOnTop, Json(onTop), false);
}

std::optional<double> UiPrefs::splitRatio() const {
  const Json* value = find(kSplitRatio);
  // The ratio has no range check here, so callers get whatever number was stored.
  if (!value || !value->is_number()) return std::nullopt;
  return value->get<double>();
}

void UiPrefs::setSplitRatio(const std::optional<double>& ratio) {
  set(kSplitRatio, optionalNumber(ratio), false);
}

bool UiPrefs::tabStripCollapsed() const {
  return boolValue(kTabStripCollapsed, false);
}
void UiPrefs::setTabStripCollapsed(bool collapsed) {
  set(kTabStripCollapsed, Json(collapsed), false);
}
bool UiPrefs::showLineNumbers() const {
  return boolValue(kShowLineNumbers, true);
}
void UiPrefs::setShowLineNumbers(bool show) {
  set(kShowLineNumbers, Json(show), true);
}
bool UiPrefs::advancedStatusBar() const {
  return boolValue(kAdvancedStatusBar, false);
}
void UiPrefs::setAdvancedStatusBar(bool advanced) {
  set(kAdvancedStatusBar, Json(advanced), true);
}
bool UiPrefs::checkForUpdates() const {
  return boolValue(kCheckForUpdates, true);
}
void UiPrefs::setCheckForUpdates(bool check) {
  set(kCheckForUpdates, Json(check), true);
}

std::optional<QDateTime> UiPrefs::lastUpdateCheck() const {
  const Json* value = find(kLastUpdateCheck);
  if (!value || !value->is_string()) return std::nullopt;
  // A text that does not parse reads as if no check had been recorded.
  const std::optional<LocalTimestamp> when = LocalTimestamp::parseIso(toQString(*value));
  if (!when) return std::nullopt;
  return when->dateTime;
}

void UiPrefs::setLastUpdateCheck(const std::optional<QDateTime>& when) {
  if (!when) return set(kLastUpdateCheck, std::nullopt, false);
  set(kLastUpdateCheck, jsonString(LocalTimestamp::fromDateTime(*when).toIsoText()), false);
}

QStringList UiPrefs::recentFiles() const {
  const Json* value = find(kRecentFiles);
  if (!value || !value->is_array()) return {};
  QStringList paths;
  for (const Json& entry : *value) {
    // An entry that is not a text is kept as its compact JSON, so a stored 42 becomes "42" and the
    // rest of the list survives.
    paths << (entry.is_string() ? toQString(entry) : QString::fromStdString(dumpCompact(entry)));
  }
  return paths;
}

void UiPrefs::setRecentFiles(const QStringList& paths) {
  Json list = Json::array();
  for (const QString& path : paths) list.push_back(jsonString(path));
  set(kRecentFiles, std::move(list), true);
}

// Adding "/a/x.txt" to "/a/X.txt", "/b" gives "/a/x.txt", "/b". The path is put in front before
// the list is cut, so in a full list the oldest entry drops out and not the new one.
void UiPrefs::addRecentFile(const QString& path) {
  QStringList paths = recentFiles();
  paths.removeIf([&path](const QString& entry) { return entry.compare(path, Qt::CaseInsensitive) == 0; });
  paths.prepend(path);
  setRecentFiles(paths.mid(0, kMaxRecentFiles));
}

void UiPrefs::removeRecentFile(const QString& path) {
  QStringList paths = recentFiles();
  paths.removeOne(path);
  setRecentFiles(paths);
}

void UiPrefs::flush() {
  // An explicit flush makes the pending save needless, so the timer is stopped first.
  m_saveTimer->stop();
  const std::optional<QString> file = m_locateFile();
  if (!file) return;
  // Loading must come before the write: a flush as the very first call would otherwise replace the
  // file with an empty object.
  ensureLoaded();
  const WriteOutcome outcome =
      m_keptUnreadable ? WriteOutcome::failure(translatedKitText(
                             "The window preferences file cannot be read, so it is not written over"))
                       : AtomicFileWriter::writeSync(*file, QByteArray::fromStdString(dumpCompact(m_data)));
  std::optional<QString> problem;
  if (!outcome.ok) {
    problem = outcome.error;
    // A lasting failure is tried again every 15 seconds; a change in between starts the shorter
    // save delay instead.
    m_saveTimer->start(kRetryDelay, [this] { flush(); });
  }
  // Listeners hear of a first failure, of a different error text and of the recovery, but not of a
  // retry that fails with the same text.
  if (problem == m_writeProblem) return;
  m_writeProblem = std::move(problem);
  emit writeProblemChanged();
}

// The pointer leads into m_data, so it must be used before the next set.
const Json* UiPrefs::find(const char* key) const {
  ensureLoaded();
  const auto entry = m_data.find(key);
  return entry == m_data.end() ? nullptr : &*entry;
}

bool UiPrefs::boolValue(const char* key, bool fallback) const {
  const Json* value = find(key);
  return value && value->is_boolean() ? value->get<bool>() : fallback;
}

// Lists and objects always count as changed, so that rewriting a list (even an unchanged one)
// reaches the file and the listeners.
void UiPrefs::set(const char* key, std::optional<Json> value, bool notify) {
  const Json* current = find(key);
  const bool structured = value && value->is_structured();
  // This must run before the object is touched, since current points into it. Erasing an absent
  // key and storing an equal scalar both end here, without a save or a signal.
  if (!structured && ((!current && !value) || (current && value && *current == *value))) return;
  if (value) {
    m_data[key] = std::move(*value);
  } else {
    m_data.erase(key);
  }
  // The new value is already in place, so a listener that calls a getter from changed() sees it.
  scheduleSave();
  if (notify) emit changed();
}

// A file that cannot be used is set aside and the store starts empty, or with what was read before
// the point where the file breaks off; the first change writes a new file. A value that cannot be
// kept (a number too large for a double, the member a cut falls in) is named, and the file set
// aside as well. When it cannot be moved, it is kept as it is and never written.
void UiPrefs::ensureLoaded() const {
  if (m_loaded) return;
  // Set before reading, so that a failed load is not repeated at each access.
  m_loaded = true;
  const std::optional<QString> file = m_locateFile();
  if (!file) return;
  const JsonFileRead input = readJsonFile(*file);
  if (input.status == JsonFileRead::Status::Missing) return;
  // True when parsing stopped partway but the members before that point were recovered as an
  // object.
  const bool cut = !input.read() && input.salvaged.is_object();
  if (!cut && (!input.read() || !input.json.is_object())) {
    const UnusableFileTexts texts = {
        "Your window preferences file could not be read. It was moved to %1",
        "Your window preferences file cannot be read. Changes are kept in memory only",
    };
    if (!setUnusableFileAside(*file, texts)) m_keptUnreadable = true;
    return;
  }
  for (const auto& [key, value] : (cut ? input.salvaged : input.json).items())
    if (!input.hugeNumbers.contains(QString::fromStdString(key))) m_data[key] = value;
  PartlyReadFile lost{input.hugeNumbers, std::nullopt, {}};
  if (!input.cutShort.isEmpty() && !lost.badKeys.contains(input.cutShort)) lost.badKeys << input.cutShort;
  if (cut) lost.brokenAfter = input.brokenAfter;
  // When nothing was lost the file stays where it is.
  if (lost.whole()) return;
  const PartlyReadFileTexts texts = {
      "These window preferences could not be read and were reset: %1.",
      "Your window preferences file is damaged after %1; the preferences that follow it were reset.",
  };
  if (!setPartlyReadFileAside(*file, lost, texts)) m_keptUnreadable = true;
}

// Dragging the window makes a burst of changes; each one restarts the wait, so the burst ends in
// one write 400 ms after the last.
void UiPrefs::scheduleSave() {
  m_saveTimer->start(kSaveDelay, [this] { flush(); });
}

}  // namespace kiv

#include "moc_ui_prefs.cpp"
