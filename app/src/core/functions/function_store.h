#pragma once

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <functional>
#include <optional>

#include "kiv/app/core/functions/function_library_access.h"
#include "kiv/app/core/functions/saved_function.h"
#include "kiv/app/core/services/atomic_file_writer.h"
#include "kiv/app/core/services/single_shot_timer.h"

namespace kiv {

// The engine's saved-function calls the store mirrors the library with; each throws on failure.
struct FunctionEngine {
  std::function<std::string()> listFunctions;
  std::function<void(const std::string& name)> deleteFunction;
  std::function<bool(const std::string& json)> importFunctions;

  static FunctionEngine library();
};

// What to do with an imported entry whose name is already in the library (letter case aside).
enum class FunctionImportConflictResolution { merge, skipExisting, overwriteAll };

struct FunctionImportResult {
  int imported = 0;
  int updated = 0;
  int skipped = 0;
  int rejected = 0;
  QStringList errors;          // one per rejected entry, or one for the whole text
  QList<SavedFunction> saved;  // the entries the library took in, new or updated
  WriteOutcome written;        // the write of functions.json after the library changed
};

// The library of saved functions and constants, kept in functions.json. It is the source of truth:
// whenever the library changes it is mirrored into the engine's registry, then changed() is emitted.
// The studio's search text and category filter notify without touching the engine.
// The definitions a decoded pack holds, in every shape an import takes: a list, an object with
// "functions" and "constants" (a list or a name-to-value object), or one definition.
std::vector<Json> packEntries(const Json& decoded);

class FunctionStore final : public QObject, public FunctionLibraryAccess {
  Q_OBJECT

 public:
  // folder: where functions.json lives; nothing means the data folder.
  explicit FunctionStore(FunctionEngine engine, std::optional<QString> folder = std::nullopt,
                         QObject* parent = nullptr);
  static FunctionStore& instance();

  // Loads the library once per run and makes the first mirroring.
  void initialize();
  bool isInitialized() const { return m_initialized; }

  const QList<SavedFunction>& allFunctions() const { return m_functions; }
  QList<SavedFunction> filteredFunctions() const;
  QStringList categories() const;
  const QString& searchQuery() const { return m_searchQuery; }
  const QString& selectedCategory() const { return m_selectedCategory; }

  // The changes answer how the write of functions.json ended; the library has changed either way.
  WriteOutcome addFunction(const SavedFunction& function);
  WriteOutcome updateFunction(const SavedFunction& function);
  WriteOutcome deleteFunction(const QString& id);
  WriteOutcome duplicateFunction(const SavedFunction& function);
  // The copy duplicateFunction adds: a new id, and the name with "_copy" (and a number) no entry has.
  SavedFunction duplicateOf(const SavedFunction& function) const;
  WriteOutcome promoteInlineFunction(const SavedFunction& function);
  WriteOutcome resetToDefaults();
  // The name may be a signature ("tip(a, b)"); an entry with excludeId does not count.
  bool nameExists(const QString& name, const std::optional<QString>& excludeId = std::nullopt) const;
  std::optional<SavedFunction> findByName(const QString& name) const;

  void setSearchQuery(const QString& query);
  void setCategory(const QString& category);
  void clearFilters();

  // A function pack of the library, or of one category ("All" or nothing: everything).
  QString exportToJson(const QString& category = {}) const;
  FunctionImportResult importFromJson(const QString& text, FunctionImportConflictResolution resolution);

  // Replaces the selection by the snippet; a call's argument list ends up selected.
  static void insertSnippetIntoController(EditorTextController& editor, const QString& snippet);
  // Mirrors the library into the engine; false when an engine call failed.
  bool syncToEngine();

  // A message about functions.json for the window to show once: it could not be read.
  std::optional<QString> takePendingNotice();
  // Why changes to the library are not written: functions.json cannot be read and stays as it is.
  // Also why the last write of it failed; nothing once a write has succeeded.
  std::optional<QString> writeProblem() const { return m_fileUnusable ? m_fileUnusable : m_persistProblem; }
  // A failed write of the library is tried again after this long, until one succeeds.
  static constexpr std::chrono::seconds kRetryDelay{15};
  // Runs the retry of a failed write; tests drive their own.
  std::function<std::unique_ptr<SingleShotTimer>()> makeRetryTimer = makeQtSingleShotTimer;

  // FunctionLibraryAccess
  bool insertSnippet(EditorTextController& editor, const QString& snippet) override;
  bool readsDefinitions() const override { return true; }
  std::optional<QString> definedFunctionName(const QString& line) const override;
  void whenDefinitionsChange(QObject* context, std::function<void()> react) override;

 signals:
  void changed();
  // The library changed and the engine has been told: lines may now answer differently.
  void definitionsChanged();
  void writeProblemChanged();

 private:
  void libraryChanged();
  WriteOutcome persist();
  WriteOutcome writeLibrary();
  void loadLibraryFile(const QString& path);
  void takeInUnusableFile(const QString& path, const QList<SavedFunction>& readable,
                          const QStringList& leftOut);
  void tellWhatTheEngineLeftOut(const Json& listed);
  void recoverFromEngine(const Json& listed, const QSet<QString>& current);
  QList<SavedFunction> upgradeBuiltIns(QList<SavedFunction> loaded);
  std::optional<QString> dataFile(const QString& name) const;

  FunctionEngine m_engine;
  std::optional<QString> m_folder;
  QList<SavedFunction> m_functions;
  bool m_initialized = false;
  QSet<QString> m_syncedEngineNames;
  // functions.json is missing or could not be read whole: the first mirroring takes back what only
  // the engine still has, instead of deleting it there.
  bool m_recoverFromEngine = false;
  std::optional<QString> m_fileUnusable;
  std::optional<QString> m_pendingNotice;
  bool m_toldEngineLeftOut = false;
  std::optional<QString> m_persistProblem;
  std::unique_ptr<SingleShotTimer> m_retryTimer;
  QString m_searchQuery;
  QString m_selectedCategory = QStringLiteral("All");
};

// Whether a read entry may enter the library: a valid name, a body, distinct valid parameters.
// The reason it may not, as the pack import reports it (entry number i counted from 1).
std::optional<QString> rejectionOf(const SavedFunction& function, int i);

}  // namespace kiv
