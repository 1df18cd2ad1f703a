#pragma once

#include <QFuture>
#include <QObject>
#include <QPromise>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include "kiv/app/core/services/atomic_file_writer.h"
#include "kiv/app/core/services/clock.h"
#include "kiv/app/features/editor/models/workspace.h"

namespace kiv {

// What the workspace store works with; tests replace the file, the clock or the writer.
struct WorkspaceStorageOptions {
  using FileLocator = std::function<std::optional<QString>()>;
  using Writer = std::function<QFuture<WriteOutcome>(const QString& path, const QByteArray& bytes)>;

  static FileLocator defaultLocator();

  FileLocator locateFile = defaultLocator();
  Clock clock = systemClock();
  Writer write = [](const QString& path, const QByteArray& bytes) {
    return AtomicFileWriter::write(path, bytes);
  };
};

// The workspace file "scratchpads.json": all open sheets, the active one and the closed tabs.
// Loads before the first frame and repairs a damaged file from five rotating backups, telling the
// user once; saves in the background, merging requests that arrive while a write runs into one
// further write of the latest. The backups are refreshed at most every backupInterval.
class ScratchpadStorage : public QObject {
  Q_OBJECT

 public:
  static constexpr std::chrono::seconds backupInterval{300};

  explicit ScratchpadStorage(WorkspaceStorageOptions options = {}, QObject* parent = nullptr);
  ~ScratchpadStorage() override;

  // The process-wide store of the running application.
  static ScratchpadStorage& instance();

  // Loads the workspace for takePreloaded() and decides isFirstRun(). Never fails.
  void preload();
  // The preloaded workspace, once; nothing on later calls.
  std::optional<Workspace> takePreloaded();

  // Reads the workspace file, falling back to the newest readable backup; sets pendingNotice().
  std::optional<Workspace> loadPages();

  QList<ScratchpadPage> defaultPages() const;

  // Requests a write of the workspace. The future finishes when every request made so far has
  // been written, also when a write failed (the failure is dropped; the next save writes all again).
  QFuture<void> savePages(const QList<ScratchpadPage>& pages, int activeIndex,
                          const QList<ScratchpadPage>& closedTabs);

  // A message about a repair made while loading, for the editor window to show once.
  std::optional<QString> pendingNotice() const { return m_pendingNotice; }
  std::optional<QString> takePendingNotice();

  // Neither the workspace file nor any backup existed at preload.
  bool isFirstRun() const { return m_isFirstRun; }
  void clearFirstRun() { m_isFirstRun = false; }

  bool isIdle() const { return !m_isSaving && !m_pendingSave; }

 private:
  enum class MainFile { Loaded, Empty, Damaged };

  MainFile readMainFile(const QString& file, std::optional<Workspace>& loaded);
  std::optional<Workspace> restoreFromBackups(const QString& file);
  void noteSkippedSheets(int skipped);

  void writeNextPending();
  void finishSaveLoop();
  void writeOnce(const Workspace& workspace, std::function<void()> done);
  void rotateThenWrite(const QString& file, const QByteArray& text, std::function<void()> done);
  void writeFile(const QString& file, const QByteArray& text, std::function<void()> done);
  bool backupDue(const QDateTime& now) const;

  WorkspaceStorageOptions m_options;
  bool m_isSaving = false;
  std::optional<Workspace> m_pendingSave;
  QList<std::shared_ptr<QPromise<void>>> m_waitingSaves;
  std::optional<QDateTime> m_lastBackupAt;
  std::optional<QString> m_pendingNotice;
  std::optional<Workspace> m_preloaded;
  // The bytes of the damaged file this store set aside, so that reading it again makes no copy.
  std::optional<QByteArray> m_setAside;
  bool m_isFirstRun = false;
};

}  // namespace kiv
