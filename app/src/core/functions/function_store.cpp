/*
 * Keeps the user's function library as one list in memory and mirrors it to two places, a JSON
 * file in the data folder and the engine's global functions. The list starts as the built-ins, and
 * initialize() brings in the file once. An edit changes m_functions, then calls libraryChanged(),
 * which updates the engine and notifies listeners, and then persist(), which writes the file. That
 * order matters, because mirroring can also bring functions back from the engine, and these must
 * reach the file. The search text and the category only shape what filteredFunctions() returns and
 * touch neither copy.
 */
#include "kiv/app/core/functions/function_store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <stdexcept>

#include "kiv/app/api/engine_client.h"
#include "kiv/app/core/document/editor_text_controller.h"
#include "kiv/app/core/functions/default_functions.h"
#include "kiv/app/core/services/app_log.h"
#include "kiv/app/core/services/app_paths.h"
#include "kiv/app/core/services/atomic_file_writer.h"
#include "kiv/app/core/services/data_file_notices.h"
#include "kiv/app/core/services/file_set_aside.h"
#include "kiv/app/core/services/small_file.h"
#include "kiv/app/core/widgets/kit_text.h"

namespace kiv {
namespace {

// Compared with the version in the marker file to decide whether missing built-ins are added. The
// marker text written in upgradeBuiltIns() holds the same number as a literal, so both must be
// raised together; otherwise the marker stays behind and deleted built-ins come back at every
// load.
constexpr int kBuiltInVersion = 2;
// Far above any library a person keeps; a larger file is not read.
constexpr qint64 kMaxLibraryFileBytes = 16 * 1024 * 1024;

// Has three shapes: no problem, with every entry accepted; a problem with both lists empty, when
// the file as a whole is unusable; and a problem with entries in leftOut, when only some could not
// be read and accepted holds the rest.
struct LibraryFileRead {
  std::optional<QString> problem;  // why the file cannot be used whole
  QList<SavedFunction> accepted;
  QStringList leftOut;  // the entries that could not be read, as the notice names them
};

// How the user is told of an entry that could not be read: its name, or its place in the file.
QString entryLabel(const Json& entry, size_t position) {
  // A name is used only when it is a string with something besides spaces in it; an object without
  // one that stands third in the list is told as "#3".
  if (entry.is_object() && entry.contains("name") && entry["name"].is_string()) {
    const QString name = toQString(entry["name"]).trimmed();
    if (!name.isEmpty()) return quotedForNotice(name);
  }
  return QStringLiteral("#%1").arg(position);
}

// Reads the library file: a list (or an object whose "functions" is one) of entries. The file is
// read only when it is a regular file of this folder, not a link; anything less than every entry
// read is a problem.
LibraryFileRead readLibraryFile(const QString& path) {
  const QFileInfo info(path);
  // Must come before isFile(), which follows links and would accept a link to a regular file.
  if (info.isSymLink()) return {QStringLiteral("it is a link"), {}, {}};
  if (!info.isFile()) return {QStringLiteral("it is not a file"), {}, {}};
  if (info.size() > kMaxLibraryFileBytes) return {QStringLiteral("it is too large"), {}, {}};
  QFile file;
  if (const FileOpen opened = openRegularFile(file, path); !opened.opened())
    return {opened.error.isEmpty() ? QStringLiteral("it is gone") : opened.error, {}, {}};
  // The read has its own limit, since the file may have grown after its size was checked.
  const QByteArray bytes = file.read(kMaxLibraryFileBytes + 1);
  if (file.error() != QFileDevice::NoError) return {file.errorString(), {}, {}};
  BoundedJson<Json> parsed = parseJsonText(bytes);
  if (!parsed.value) return {QStringLiteral("it is not valid JSON"), {}, {}};
  Json json = std::move(*parsed.value);
  if (json.is_object() && json.contains("functions") && json["functions"].is_array())
    json = json["functions"];
  if (!json.is_array()) return {QStringLiteral("it holds no list of functions"), {}, {}};
  LibraryFileRead read;
  size_t position = 0;
  for (const Json& entry : json) {
    ++position;
    if (entry.is_object()) {
      try {
        SavedFunction function = SavedFunction::fromJson(entry);
        // The number 0 is never shown: only whether there is a reason counts here, and the text is
        // dropped.
        if (!rejectionOf(function, 0)) {
          read.accepted.append(function);
          continue;
        }
      } catch (const std::exception&) {
        // left out below
      }
    }
    // Reached by entries that are no objects, that fromJson threw on and that rejectionOf refused;
    // an accepted entry has already gone on to the next round.
    read.leftOut << entryLabel(entry, position);
  }
  if (read.leftOut.isEmpty()) return read;
  read.problem = QStringLiteral("%1 entries cannot be read").arg(read.leftOut.size());
  // A list without a single entry in the form of a function is no library: it is told as a whole.
  if (std::none_of(json.begin(), json.end(), [](const Json& entry) { return entry.is_object(); }))
    read.leftOut.clear();
  return read;
}

// Lets a name be looked up in the form of a call: "Area (w, h)" is cut at the parenthesis and
// trimmed again, which gives "area". Stored names are compared in lower case against this key.
QString nameKey(const QString& name) {
  QString key = name.trimmed().toLower();
  const qsizetype paren = key.indexOf(QLatin1Char('('));
  if (paren >= 0) key = key.left(paren).trimmed();
  return key;
}

// Turns an engine error into an exception, so that syncToEngine() can handle a failure of any of
// its calls in one catch.
template <class T>
T engineValue(EngineResult<T> result) {
  if (!result) throw std::runtime_error(result.error().message.toStdString());
  return std::move(result).value();
}

}  // namespace

// Binds the three engine operations to the shared EngineClient, which is looked up at each call
// and not when the object is made. The store reaches the engine's functions only through these
// members, so a different set can be handed to its constructor.
FunctionEngine FunctionEngine::library() {
  FunctionEngine engine;
  engine.listFunctions = [] {
    return engineValue(EngineClient::instance().call<calls::ListGlobalFunctionsJson>());
  };
  engine.deleteFunction = [](const std::string& name) {
    engineValue(EngineClient::instance().call<calls::DeleteGlobalFunction>({name}));
  };
  engine.importFunctions = [](const std::string& json) {
    return engineValue(EngineClient::instance().call<calls::ImportFunctionsJson>({json}));
  };
  return engine;
}

// Gives the first reason found, checking the name, then the body, then the parameters in order.
// The number appears only in the message about the name, since the later ones can name the
// function itself.
std::optional<QString> rejectionOf(const SavedFunction& f, int i) {
  const QString quotedName = QLatin1Char('"') + f.name + QLatin1Char('"');
  if (!SavedFunction::isValidIdentifier(f.name))
    return QStringLiteral("Function #%1 has invalid name %2.").arg(i).arg(quotedName);
  if (f.body.trimmed().isEmpty())
    return QStringLiteral("Function %1 has an empty expression body.").arg(quotedName);
  QStringList seen;
  for (const QString& parameter : f.parameters) {
    const QString quoted = QLatin1Char('"') + parameter + QLatin1Char('"');
    if (!SavedFunction::isValidIdentifier(parameter))
      return QStringLiteral("Function %1 has invalid parameter %2.").arg(quotedName, quoted);
    // Compared without regard to case or outer spaces, so a function with the parameters "x" and
    // "X" is refused.
    if (seen.contains(parameter.trimmed(), Qt::CaseInsensitive))
      return QStringLiteral("Function %1 has duplicate parameter %2.").arg(quotedName, quoted);
    seen << parameter.trimmed();
  }
  return std::nullopt;
}

// Neither reads the file nor calls the engine: until initialize() runs the library is just the
// built-ins. A given folder takes the place of the app's data folder for all of the store's files.
FunctionStore::FunctionStore(FunctionEngine engine, std::optional<QString> folder, QObject* parent)
    : QObject(parent),
      m_engine(std::move(engine)),
      m_folder(std::move(folder)),
      m_functions(DefaultFunctions::all()) {}

// Made at the first call and never deleted, so it is not torn down among the other static objects
// when the program ends.
FunctionStore& FunctionStore::instance() {
  static FunctionStore* const shared = new FunctionStore(FunctionEngine::library());
  return *shared;
}

std::optional<QString> FunctionStore::dataFile(const QString& name) const {
  if (m_folder) return QDir(*m_folder).filePath(name);
  return AppPaths::dataFile(name);
}

void FunctionStore::initialize() {
  if (m_initialized) return;
  const std::optional<QString> path = dataFile(QStringLiteral("functions.json"));
  // exists() follows links, so a link whose target is gone looks like a missing file. The second
  // test sends it to loadLibraryFile(), which treats it as unusable, rather than letting a new
  // file be written in its place.
  const bool missing = !path || (!QFile::exists(*path) && !QFileInfo(*path).isSymLink());
  if (missing) {
    m_functions = DefaultFunctions::all();
    // A missing file beside an engine that still holds the user's functions is no first start:
    // the first mirroring takes them back instead of deleting them there.
    m_recoverFromEngine = true;
  } else {
    loadLibraryFile(*path);
  }
  // Set before the signals go out, so that a listener calling initialize() again returns at once.
  m_initialized = true;
  // Has to be worked out before libraryChanged(), because a successful mirroring clears
  // m_recoverFromEngine. A file that was read whole is not rewritten here, and one that could not
  // be moved aside is left alone.
  const bool writeNewFile = missing || (m_recoverFromEngine && !m_fileUnusable);
  libraryChanged();
  // What was read and taken back from the engine goes into a new file, in place of a missing one or
  // of the one set aside.
  if (writeNewFile) persist();
}

void FunctionStore::loadLibraryFile(const QString& path) {
  const LibraryFileRead read = readLibraryFile(path);
  if (read.problem) return takeInUnusableFile(path, read.accepted, read.leftOut);
  // A valid file with an empty list leaves the built-ins from the constructor in place.
  if (!read.accepted.isEmpty()) m_functions = upgradeBuiltIns(read.accepted);
}

// A library file that cannot be read whole is never written over: it is moved aside (or, when
// that fails, left alone and not written), the readable entries are kept, and the user is told
// which entries were left out.
void FunctionStore::takeInUnusableFile(const QString& path, const QList<SavedFunction>& readable,
                                       const QStringList& leftOut) {
  qCWarning(appLog).noquote() << "FunctionStore: functions.json cannot be used:" << path;
  m_functions = readable.isEmpty() ? DefaultFunctions::all() : upgradeBuiltIns(readable);
  m_recoverFromEngine = true;
  const std::optional<QString> aside = setFileAside(path, QDateTime::currentDateTime());
  // While this is set, writeLibrary() refuses to write and persist() starts no retry.
  if (!aside)
    m_fileUnusable = translatedKitText("The functions file cannot be read, so it is not written over");
  const std::optional<QString> asideName = aside ? std::optional(QFileInfo(*aside).fileName()) : std::nullopt;
  // The notice that names the entries goes first, since it tells more. The other two are for a
  // file that gave no entry to name, and differ in whether it could be moved aside.
  if (!leftOut.isEmpty()) {
    m_pendingNotice = leftOutFunctionsNotice(leftOut, asideName);
  } else if (asideName) {
    m_pendingNotice =
        translatedKitText("Your functions file could not be read. It was moved to %1").arg(*asideName);
  } else {
    m_pendingNotice =
        translatedKitText("Your functions file cannot be read. Changes are kept in memory only");
  }
}

// What the engine could not read of its own copy of the library when it opened it, told once.
void FunctionStore::tellWhatTheEngineLeftOut(const Json& listed) {
  // The flag is set only once there is something to tell, so a listing without "unread" leaves a
  // later one free to be reported.
  if (m_toldEngineLeftOut || !listed.is_object() || !listed.contains("unread")) return;
  const Json& unread = listed["unread"];
  if (!unread.is_object()) return;
  const Json keptAs = unread.value("kept_as", Json());
  if (unread.contains("file")) {
    // None of the engine's file could be read: it was set aside whole, as the library file is.
    m_toldEngineLeftOut = true;
    DataFileNotices::add(
        keptAs.is_string()
            ? translatedKitText("Your saved functions file could not be read. It was moved to %1")
                  .arg(toQString(keptAs))
            : translatedKitText("Your saved functions file cannot be read. Changes are kept in memory only"));
    return;
  }
  if (!unread.contains("functions") || !unread["functions"].is_array()) return;
  m_toldEngineLeftOut = true;
  QStringList labels;
  for (const Json& entry : unread["functions"]) {
    const size_t position = entry.is_object() && entry.value("position", Json()).is_number_unsigned()
                                ? entry["position"].get<size_t>()
                                : 0;
    labels << entryLabel(entry, position);
  }
  if (labels.isEmpty()) return;
  DataFileNotices::add(
      leftOutFunctionsNotice(labels, keptAs.is_string() ? std::optional(toQString(keptAs)) : std::nullopt));
}

// Hands the notice over and empties the member in one step, so a second call gives nothing.
std::optional<QString> FunctionStore::takePendingNotice() {
  return std::exchange(m_pendingNotice, std::nullopt);
}

// The engine's copy of the user's functions, as its list gives them: whatever the library lacks
// comes back into it.
void FunctionStore::recoverFromEngine(const Json& listed, const QSet<QString>& current) {
  for (const Json& entry : listed) {
    if (!entry.is_object() || !entry.contains("name") || !entry["name"].is_string()) continue;
    // Starters are not the user's functions, so they are not taken into the library.
    if (entry.value("is_starter", Json()) == Json(true)) continue;
    if (current.contains(toQString(entry["name"]).toLower())) continue;
    try {
      const SavedFunction function = SavedFunction::fromJson(entry);
      if (!rejectionOf(function, 0)) m_functions.append(function);
    } catch (const std::exception&) {
    }
  }
}

// Does two things to a loaded list. Entries marked as built-in are replaced by the current
// definition of the same name, while a user's own function with that name stays as it is.
// Built-ins missing from the list are then added, but only when the marker file holds a version
// below kBuiltInVersion, so one that the user deleted under the current version is not put back.
QList<SavedFunction> FunctionStore::upgradeBuiltIns(QList<SavedFunction> loaded) {
  QHash<QString, SavedFunction> builtIns;
  const QList<SavedFunction> defaults = DefaultFunctions::all();
  for (const SavedFunction& function : defaults) builtIns.insert(function.name.toLower(), function);
  QSet<QString> names;
  for (SavedFunction& function : loaded) {
    const QString key = function.name.toLower();
    if (function.isBuiltIn && builtIns.contains(key)) function = builtIns.value(key);
    names.insert(key);
  }
  int version = 0;
  bool markerUnusable = false;
  const std::optional<QString> marker = dataFile(QStringLiteral("functions_defaults.json"));
  if (marker) {
    const SmallFileRead file = readSmallFile(*marker);
    // Any failure to read or parse gives null, which leaves the version at 0 and so adds the
    // missing built-ins.
    const Json json = file.read() ? parseJsonText(file.bytes).value.value_or(Json()) : Json();
    if (json.is_object() && json.contains("version") && json["version"].is_number_integer()) {
      version = json["version"].get<int>();
    } else {
      // A missing marker is the normal state before the first upgrade and can simply be written;
      // anything else without a whole-number version has to be set aside first.
      markerUnusable = file.status != SmallFileRead::Status::Missing;
    }
  }
  if (version >= kBuiltInVersion) return loaded;
  for (const SavedFunction& function : defaults)
    if (!names.contains(function.name.toLower())) loaded.append(function);
  // A marker that cannot be read is set aside, never written over.
  static const UnusableFileTexts kMarkerTexts = {
      "The record of the built-in functions added could not be read. It was moved to %1",
      "The record of the built-in functions added cannot be read. It is left as it was",
  };
  // If setting the marker aside fails, none is written, and the next load goes through the adding
  // again.
  if (marker && (!markerUnusable || setUnusableFileAside(*marker, kMarkerTexts)))
    AtomicFileWriter::writeSync(*marker, QByteArray(R"({"version":2})"));
  return loaded;
}

// A failed write is kept as the write problem and tried again later; the next write that
// succeeds clears it.
WriteOutcome FunctionStore::persist() {
  const WriteOutcome outcome = writeLibrary();
  if (!m_retryTimer) m_retryTimer = makeRetryTimer();
  // Compared with the problem at the end, so that a retry failing in the same way does not emit
  // the signal again.
  const std::optional<QString> before = writeProblem();
  if (outcome.ok) {
    m_retryTimer->stop();
    m_persistProblem.reset();
  } else if (!m_fileUnusable) {
    // An unusable file is left out here, because writeLibrary() would refuse every retry as well.
    m_persistProblem = outcome.error;
    // The retry calls persist() itself, so it starts the timer again after another failure, and it
    // writes the library as it is by then, not as it was when the write failed.
    m_retryTimer->start(kRetryDelay, [this] { persist(); });
  }
  if (writeProblem() != before) emit writeProblemChanged();
  return outcome;
}

// Writes the whole library each time, as the plain list that readLibraryFile() reads back. Without
// a data folder, or with a file that must not be written over, it fails before touching the disk.
WriteOutcome FunctionStore::writeLibrary() {
  const std::optional<QString> path = dataFile(QStringLiteral("functions.json"));
  if (!path) return WriteOutcome::failure(QStringLiteral("No data folder for functions.json"));
  if (m_fileUnusable) return WriteOutcome::failure(*m_fileUnusable);
  Json list = Json::array();
  for (const SavedFunction& function : m_functions) list.push_back(function.toJson());
  return AtomicFileWriter::writeSync(*path, QByteArray::fromStdString(dumpIndented(list)));
}

// The engine comes first, so that listeners who evaluate lines on definitionsChanged() meet the
// new functions. A failed mirroring is logged and does not stop the signals.
void FunctionStore::libraryChanged() {
  syncToEngine();
  emit changed();
  emit definitionsChanged();
}

void FunctionStore::whenDefinitionsChange(QObject* context, std::function<void()> react) {
  connect(this, &FunctionStore::definitionsChanged, context, std::move(react));
}

// Brings the engine to the state of m_functions by deleting the names that are gone and importing
// the rest. With {f, g} mirrored before and {f, h} now, g is deleted and f and h are sent. While
// no mirrored names are remembered, the engine's own list serves as the earlier state. After an
// exception the remembered names and m_recoverFromEngine stay as they were, so the next change
// tries the same work again.
bool FunctionStore::syncToEngine() {
  try {
    QSet<QString> current;
    for (const SavedFunction& function : m_functions) current.insert(function.name.toLower());
    QSet<QString> synced = m_syncedEngineNames;
    if (synced.isEmpty()) {
      BoundedJson<Json> parsed = parseJsonText(m_engine.listFunctions());
      // Giving up here matters: without a readable list it is unknown what the engine holds, so
      // nothing is deleted or imported.
      if (!parsed.value) throw std::runtime_error(parsed.problem);
      Json listed = std::move(*parsed.value);
      // Must see the listing before the next line unwraps it, since "unread" stands beside
      // "functions" in the outer object.
      tellWhatTheEngineLeftOut(listed);
      if (listed.is_object()) listed = listed.value("functions", Json());
      if (listed.is_array() && m_recoverFromEngine) {
        recoverFromEngine(listed, current);
        // The names just taken back must count as current, or the loop below would delete them
        // from the engine again.
        for (const SavedFunction& function : m_functions) current.insert(function.name.toLower());
      }
      if (listed.is_array()) {
        for (const Json& entry : listed) {
          if (!entry.is_object() || !entry.contains("name") || !entry["name"].is_string()) continue;
          // A starter never enters the set of mirrored names, so its absence from the library does
          // not get it deleted from the engine.
          if (entry.value("is_starter", Json()) == Json(true)) continue;
          synced.insert(toQString(entry["name"]).toLower());
        }
      }
    }
    for (const QString& name : synced)
      if (!current.contains(name)) m_engine.deleteFunction(name.toStdString());
    Json all = Json::array();
    for (const SavedFunction& function : m_functions) all.push_back(function.toJson());
    const bool imported = m_engine.importFunctions(dumpCompact(all));
    // Reached only when no call threw, so the remembered names are ones that the engine has been
    // sent.
    m_syncedEngineNames = current;
    m_recoverFromEngine = false;
    return imported;
  } catch (const std::exception& error) {
    qCWarning(appLog).noquote() << "FunctionStore: Mirroring into the engine failed:" << error.what();
    return false;
  }
}

// A function must pass both filters. The query may occur anywhere in any one of the texts,
// ignoring case; the name with "()" is among them so that typing "area()" also finds a function
// with parameters, whose signature does not contain that text.
QList<SavedFunction> FunctionStore::filteredFunctions() const {
  const QString query = m_searchQuery.trimmed().toLower();
  QList<SavedFunction> kept;
  for (const SavedFunction& f : m_functions) {
    if (m_selectedCategory != QLatin1String("All") &&
        f.category.compare(m_selectedCategory, Qt::CaseInsensitive) != 0)
      continue;
    if (!query.isEmpty()) {
      QStringList texts = {f.name,        f.signature(), f.name + QStringLiteral("()"),
                           f.description, f.body,        f.category};
      texts += f.parameters;
      if (std::none_of(texts.begin(), texts.end(),
                       [&query](const QString& t) { return t.toLower().contains(query); }))
        continue;
    }
    kept.append(f);
  }
  return kept;
}

// Categories that differ only in case are listed once, in the spelling met first: "Math" and then
// "math" give "Math". "All" is put in front after the sorting, so it leads whatever the other
// names are.
QStringList FunctionStore::categories() const {
  QStringList distinct;
  QSet<QString> seen;
  for (const SavedFunction& f : m_functions) {
    const QString category = f.category.trimmed();
    if (category.isEmpty() || seen.contains(category.toLower())) continue;
    seen.insert(category.toLower());
    distinct << category;
  }
  std::sort(distinct.begin(), distinct.end(),
            [](const QString& a, const QString& b) { return a.toLower() < b.toLower(); });
  return QStringList{QStringLiteral("All")} + distinct;
}

WriteOutcome FunctionStore::addFunction(const SavedFunction& function) {
  const QString key = function.name.toLower();
  // Clears both kinds of clash, the same id and the same name in another case, so adding "Area"
  // replaces "area" instead of standing beside it.
  m_functions.removeIf(
      [&](const SavedFunction& f) { return f.id == function.id || f.name.toLower() == key; });
  m_functions.prepend(function);
  libraryChanged();
  return persist();
}

// A known id is replaced where it stands, so the order of the list is kept, and its time of change
// is set to now. An unknown id is treated as an addition: a function of the same name gives way,
// and the new one goes to the front with its times untouched.
WriteOutcome FunctionStore::updateFunction(const SavedFunction& function) {
  auto it = std::find_if(m_functions.begin(), m_functions.end(),
                         [&](const SavedFunction& f) { return f.id == function.id; });
  if (it != m_functions.end()) {
    *it = function;
    it->updatedAt = QDateTime::currentDateTime();
  } else {
    const QString key = function.name.toLower();
    m_functions.removeIf([&](const SavedFunction& f) { return f.name.toLower() == key; });
    m_functions.prepend(function);
  }
  libraryChanged();
  return persist();
}

// An id that is not in the library removes nothing, yet the engine and the file are still brought
// up to date.
WriteOutcome FunctionStore::deleteFunction(const QString& id) {
  m_functions.removeIf([&](const SavedFunction& f) { return f.id == id; });
  libraryChanged();
  return persist();
}

// Only builds the copy; duplicateFunction() adds it. The first free name is taken, so copies of
// "f" are called "f_copy", "f_copy2" and "f_copy3". The copy needs an id of its own, since
// addFunction() would otherwise remove the original as the same function.
SavedFunction FunctionStore::duplicateOf(const SavedFunction& function) const {
  QString candidate = function.name + QStringLiteral("_copy");
  for (int n = 2; nameExists(candidate); ++n) candidate = function.name + QStringLiteral("_copy%1").arg(n);
  SavedFunction copy = function;
  copy.id = SavedFunction::newId() + QLatin1Char('_') + candidate;
  copy.name = candidate;
  copy.isBuiltIn = false;
  copy.createdAt = copy.updatedAt = QDateTime::currentDateTime();
  return copy;
}

WriteOutcome FunctionStore::duplicateFunction(const SavedFunction& function) {
  return addFunction(duplicateOf(function));
}

WriteOutcome FunctionStore::promoteInlineFunction(const SavedFunction& function) {
  const std::optional<SavedFunction> found = findByName(function.name);
  if (!found) return addFunction(function);
  // Starting from the stored function keeps its id, category and time of creation; only the
  // parameters, the body and a description that is not empty are taken over.
  SavedFunction updated = *found;
  updated.parameters = function.parameters;
  updated.body = function.body;
  if (!function.description.isEmpty()) updated.description = function.description;
  updated.updatedAt = QDateTime::currentDateTime();
  return updateFunction(updated);
}

// The user's own functions go from the engine too, because the mirroring deletes the names that
// the list no longer has.
WriteOutcome FunctionStore::resetToDefaults() {
  m_functions = DefaultFunctions::all();
  libraryChanged();
  return persist();
}

// The excluded id lets a function under edit keep its own name while a clash with any other is
// still found.
bool FunctionStore::nameExists(const QString& name, const std::optional<QString>& excludeId) const {
  const QString key = nameKey(name);
  return std::any_of(m_functions.begin(), m_functions.end(), [&](const SavedFunction& f) {
    return f.name.toLower() == key && (!excludeId || f.id != *excludeId);
  });
}

std::optional<SavedFunction> FunctionStore::findByName(const QString& name) const {
  const QString key = nameKey(name);
  for (const SavedFunction& f : m_functions)
    if (f.name.toLower() == key) return f;
  return std::nullopt;
}

void FunctionStore::setSearchQuery(const QString& query) {
  if (query == m_searchQuery) return;
  m_searchQuery = query;
  // Only changed() is sent, not definitionsChanged(): a filter alters what is shown and not what
  // the functions mean, so no line has to be evaluated anew.
  emit changed();
}

void FunctionStore::setCategory(const QString& category) {
  if (category == m_selectedCategory) return;
  m_selectedCategory = category;
  emit changed();
}

void FunctionStore::clearFilters() {
  m_searchQuery.clear();
  m_selectedCategory = QStringLiteral("All");
  emit changed();
}

void FunctionStore::insertSnippetIntoController(EditorTextController& editor, const QString& snippet) {
  const QString text = editor.text();
  const int length = int(text.size());
  // A negative offset means the end of the text, and one past the end is pulled back: with 5
  // characters, both -1 and 9 give 5.
  auto position = [length](int offset) { return std::clamp(offset < 0 ? length : offset, 0, length); };
  const int start = position(editor.selection().base);
  const int end = position(editor.selection().extent);
  // The base of a selection made backwards lies after its extent, so the two are put in order
  // before the text is cut.
  const int low = std::min(start, end);
  const int high = std::max(start, end);
  const QString next = text.left(low) + snippet + text.mid(high);
  const qsizetype open = snippet.indexOf(QLatin1Char('('));
  // A call has its arguments selected, ready to be typed over: "area(w, h)" inserted at 10 selects
  // 15 to 19, which is "w, h", and "pi()" leaves the caret between the parentheses. A snippet with
  // "=" is a definition, not a call, and gets the caret behind it.
  if (!snippet.contains(QLatin1Char('=')) && open >= 0 && snippet.endsWith(QLatin1Char(')'))) {
    editor.setValue(
        next, TextSelection::range(low + int(open) + 1, low + int(snippet.lastIndexOf(QLatin1Char(')')))));
  } else {
    editor.setValue(next, TextSelection::collapsed(low + int(snippet.size())));
  }
}

bool FunctionStore::insertSnippet(EditorTextController& editor, const QString& snippet) {
  insertSnippetIntoController(editor, snippet);
  return true;
}

std::optional<QString> FunctionStore::definedFunctionName(const QString& line) const {
  if (std::optional<SavedFunction> parsed = SavedFunction::tryParseDefinition(line)) return parsed->name;
  return std::nullopt;
}

}  // namespace kiv

#include "moc_function_store.cpp"
