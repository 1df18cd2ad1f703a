#pragma once

#include <QFuture>
#include <QObject>
#include <QPromise>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include "kiv/app/core/document/prepared_sheet.h"
#include "kiv/app/core/document/workspace_backups.h"
#include "kiv/app/core/model/workspace.h"
#include "kiv/app/core/services/atomic_file_writer.h"
#include "kiv/app/core/services/clock.h"
#include "kiv/app/core/services/file_set_aside.h"
#include "kiv/app/core/services/single_shot_timer.h"

namespace kiv {

// What the workspace store works with; tests replace the file, the clock or the writer.
struct WorkspaceStorageOptions {
  using FileLocator = std::function<std::optional<QString>()>;
  using Writer = std::function<QFuture<WriteOutcome>(const QString& path, const QByteArray& bytes)>;
  // The whole file, or nothing when it cannot be read.
  using Reader = std::function<std::optional<QByteArray>(const QString& path)>;

  static FileLocator defaultLocator();
  static std::optional<QByteArray> readWholeFile(const QString& path);

  FileLocator locateFile = defaultLocator();
  Clock clock = systemClock();
  // Unset, the worker that encodes a save writes it too (AtomicFileWriter), so that no save waits
  // for a busy interface thread between its text and its write. One set here is called on the
  // interface thread.
  Writer write;
  Reader read = readWholeFile;
  std::function<std::optional<QString>(const QString& path, const QDateTime& now)> setAside = setFileAside;
  // Runs the retry of a failed save.
  std::function<std::unique_ptr<SingleShotTimer>()> makeRetryTimer = makeQtSingleShotTimer;
};

// The workspace file "scratchpads.json": all open sheets, the active one and the closed tabs.
// Loads before the first frame and repairs a damaged file from five rotating backups, telling the
// user once; saves in the background, merging requests that arrive while a write runs into one
// further write of the latest. The backups are refreshed at most every kBackupInterval.
class ScratchpadStorage : public QObject {
  Q_OBJECT

 public:
  static constexpr std::chrono::seconds kBackupInterval{300};
  // A save that failed is tried again after this long, until one succeeds.
  static constexpr std::chrono::seconds kRetryDelay{15};

  explicit ScratchpadStorage(WorkspaceStorageOptions options = {}, QObject* parent = nullptr);
  ~ScratchpadStorage() override;

  // The process-wide store of the running application.
  static ScratchpadStorage& instance();

  // Loads the workspace for takePreloaded() and decides isFirstRun(). Never fails.
  void preload();
  // The preloaded workspace, once; nothing on later calls.
  std::optional<Workspace> takePreloaded();
  // The document of the preloaded workspace's active sheet, made while preloading, once.
  std::unique_ptr<PreparedSheet> takePreparedSheet() { return std::move(m_preparedSheet); }

  // Reads the workspace file, falling back to the newest readable backup; sets pendingNotice(). The
  // text of a sheet too large to open is moved to a file of its own (LargeSheets).
  std::optional<Workspace> loadPages();

  QList<ScratchpadPage> defaultPages() const;

  // Requests a write of the workspace. The future finishes when every request made so far has
  // been written, also when a write failed: the failure is kept in saveProblem() and the latest
  // request is written again after kRetryDelay.
  QFuture<void> savePages(const QList<ScratchpadPage>& pages, int activeIndex,
                          const QList<ScratchpadPage>& closedTabs);

  // Why the latest sheets are not on disk (a failed write, or a workspace file that could not be
  // read and is never written over); nothing once a save has succeeded.
  std::optional<QString> saveProblem() const { return m_saveProblem; }
  // Whether the store tries the save again by itself. Not after a start that found the workspace
  // file (or its folder) unreadable: that file is never written over, also once it is mended, until
  // the program starts again and reads it.
  bool retriesSaving() const { return !m_fileUnreadable; }
  // Edits that are not on disk: a save failed or is still running.
  bool hasUnsavedChanges() const { return m_saveProblem.has_value() || !isIdle(); }
  // Writes the latest requested workspace to a file the user chose.
  WriteOutcome saveElsewhere(const QString& path) const;
  // The copy of an unusable workspace file that loading set aside, when no backup could stand in.
  std::optional<QString> setAsideCopy() const { return m_offeredCopy; }
  // The sheets of a set-aside copy to open again: those that still read, else its whole text in one
  // sheet. Empty when the copy cannot be read.
  static QList<ScratchpadPage> sheetsOfSetAsideCopy(const QString& path, const QDateTime& now);

  // A message about a repair made while loading, for the editor window to show once.
  std::optional<QString> pendingNotice() const { return m_pendingNotice; }
  std::optional<QString> takePendingNotice();

  // Neither the workspace file nor any backup existed at preload.
  bool isFirstRun() const { return m_isFirstRun; }
  void clearFirstRun() { m_isFirstRun = false; }

  bool isIdle() const { return !m_isSaving && !m_pendingSave; }

 signals:
  void saveProblemChanged();

 private:
  enum class MainFile { Loaded, Empty, Damaged, Unreadable };

  std::optional<Workspace> readWorkspace();
  void setLargeSheetsAside(Workspace& workspace);
  MainFile readMainFile(const QString& file, std::optional<Workspace>& loaded);
  std::optional<Workspace> loadInsteadOfUnreadable(const QString& file);
  void setSaveProblem(std::optional<QString> problem);
  void retryFailedSave();
  std::optional<Workspace> restoreFromBackups(const QString& file);
  void keepFileReadWithLosses(const QString& file, const QByteArray& bytes, const ParsedWorkspace& parsed);

  void writeNextPending();
  void finishSaveLoop();
  void writeOnce(const Workspace& workspace, std::function<void()> done);
  void writeEncoded(const QString& file, const QByteArray& text, const std::optional<QFuture<bool>>& rotation,
                    std::function<void()> done);
  void writeEnded(const QString& file, const WriteOutcome& outcome, std::function<void()> done);
  std::optional<QFuture<bool>> rotateBackups(const QString& file);
  void writeFile(const QString& file, const QByteArray& text, std::function<void()> done);
  bool backupDue(const QDateTime& now) const;
  void keepUntilEnd(QFuture<void> work);
  void dropFinishedWork();
  void warmEncodeRoom(const Workspace& workspace);
  QByteArray takeEncodeRoom();

  WorkspaceStorageOptions m_options;
  bool m_isSaving = false;
  std::optional<Workspace> m_pendingSave;
  QList<std::shared_ptr<QPromise<void>>> m_waitingSaves;
  // Encodings and backup rotations still running on the pool: a store that ends waits for them, so
  // that no backup is written into a folder after the store's owner has let it go.
  QList<QFuture<void>> m_background;
  std::optional<QDateTime> m_lastBackupAt;
  // The workspace file as it stood when it was read as a workspace, until it is written.
  std::optional<FileStamp> m_loadedStamp;
  std::optional<QString> m_pendingNotice;
  std::optional<Workspace> m_preloaded;
  std::unique_ptr<PreparedSheet> m_preparedSheet;
  // The bytes of the damaged file this store set aside, so that reading it again makes no copy.
  std::optional<QByteArray> m_setAside;
  std::optional<QString> m_setAsideCopy;
  std::optional<QString> m_setAsideNotice;
  // What reading the file as it was copied lost, said again when the same text is read again.
  std::optional<QString> m_readLossNotice;
  std::optional<QString> m_offeredCopy;
  bool m_isFirstRun = false;
  // The workspace file exists but could not be read nor moved aside: it is never written.
  bool m_fileUnreadable = false;
  std::optional<QString> m_saveProblem;
  // The latest request until it is written, then its text.
  std::optional<Workspace> m_lastRequest;
  QByteArray m_lastWritten;
  // The text of the last save, whose memory the next encoding writes into.
  QByteArray m_encodeRoom;
  QFuture<QByteArray> m_warmRoom;
  // Room beyond the sheets' texts for the rest of the file and the encoder's stretches.
  static constexpr qsizetype kEncodeRoomSpare = 256 * 1024;
  std::unique_ptr<SingleShotTimer> m_retryTimer;
};

}  // namespace kiv
