#include "kiv/app/core/document/scratchpad_storage.h"

#include <sys/stat.h>
#include <unistd.h>
#include <QFile>
#include <QFileInfo>
#include <QtConcurrent>
#include <cerrno>

#include "kiv/app/core/document/editor_texts.h"
#include "kiv/app/core/document/large_sheets.h"
#include "kiv/app/core/document/workspace_backups.h"
#include "kiv/app/core/model/long_sheet_names.h"
#include "kiv/app/core/model/starter_pages.h"
#include "kiv/app/core/model/workspace_encoding.h"
#include "kiv/app/core/services/app_log.h"
#include "kiv/app/core/services/app_paths.h"
#include "kiv/app/core/services/data_file_notices.h"
#include "kiv/app/core/services/file_set_aside.h"
#include "kiv/app/core/services/small_file.h"
#include "kiv/app/core/util/future_watch.h"

namespace kiv {
namespace {

const QString kDamagedFileNotice = QStringLiteral("Your sheets file was damaged; restored the latest backup");
const QString kMissingFileNotice = QStringLiteral("Restored your sheets from the latest backup");

QString skippedSheetsNotice(int skipped) {
  if (skipped == 1) return QStringLiteral("1 damaged sheet could not be restored");
  return QString::number(skipped) + QStringLiteral(" damaged sheets could not be restored");
}

QString sheetsReadInPartNotice(int sheets) {
  if (sheets == 1) return translatedEditorText("Some details of 1 sheet could not be read and were reset");
  return translatedEditorText("Some details of %1 sheets could not be read and were reset").arg(sheets);
}

// What a workspace read with losses says: what was lost, then where the file as it was is kept.
QString lostInReadingNotice(const ParsedWorkspace& parsed, const std::optional<QString>& copy) {
  QStringList parts;
  if (parsed.skippedPages > 0) parts << skippedSheetsNotice(parsed.skippedPages);
  if (parsed.pagesReadInPart > 0) parts << sheetsReadInPartNotice(parsed.pagesReadInPart);
  if (parsed.droppedClosedTabs > 0)
    parts << translatedEditorText("Closed tabs that could not be read were left out");
  return parts.join(QStringLiteral(". ")) + QStringLiteral(". ") +
         keptCopySentence(copy ? std::optional(QFileInfo(*copy).fileName()) : std::nullopt);
}

QString unreadableMovedNotice(const QString& aside, bool restored) {
  const QString text =
      restored ? translatedEditorText(
                     "Your sheets file could not be read and was moved to %1; restored the latest backup")
               : translatedEditorText("Your sheets file could not be read. It was moved to %1");
  return text.arg(QFileInfo(aside).fileName());
}

QString unreadableKeptNotice() {
  return translatedEditorText("Your sheets file cannot be read. Changes are kept in memory only");
}

QString unreadableFileProblem() {
  return translatedEditorText("The sheets file cannot be read, so it is not written over");
}

QString largeSheetKeptProblem() {
  return translatedEditorText(
      "a sheet too large to open could not be copied out, so the sheets file is not written over");
}

QString damagedWithoutBackupNotice() {
  return translatedEditorText("Your sheets file was damaged and no backup could be read. A copy was kept");
}

// The sheets live in a data folder that may not be entered: whether they are there cannot be told,
// so this is no first run, and nothing is written there.
bool folderHidesFile(const QString& file) {
  struct stat info {};
  return ::lstat(QFile::encodeName(file).constData(), &info) != 0 && errno == EACCES;
}

QString hiddenFolderNotice(const QString& file) {
  return translatedEditorText(
             "Your sheets cannot be read: the folder %1 cannot be opened. Changes are kept "
             "in memory only")
      .arg(QFileInfo(file).absolutePath());
}

QString hiddenFolderProblem(const QString& file) {
  return translatedEditorText("the folder %1 cannot be opened").arg(QFileInfo(file).absolutePath());
}

// The data folder lets nothing be written (read-only to this user, or on a read-only file system).
bool folderRefusesWrites(const QString& file) {
  const QByteArray folder = QFile::encodeName(QFileInfo(file).absolutePath());
  return ::access(folder.constData(), W_OK) != 0 && (errno == EROFS || errno == EACCES);
}

QString readOnlyFolderProblem(const QString& file) {
  return translatedEditorText("the folder %1 is read-only").arg(QFileInfo(file).absolutePath());
}

QString noDataFolderProblem() {
  return translatedEditorText("there is no folder to keep them in (%1)").arg(AppPaths::dataFolderProblem());
}

// The workspace text read with its long titles and ids taken out unread (LongSheetNames): they are capped
// before the window shows (LargeSheets).
Expected<std::optional<ParsedWorkspace>, WorkspaceFormatError> parseTakingOutLongSheetNames(
    const QByteArray& bytes, const QDateTime& now) {
  LongSheetNames taken = LongSheetNames::takeOut(bytes);
  auto parsed = parseWorkspace(taken.text, now);
  if (parsed && parsed.value()) parsed.value()->workspace.namesTakenOut = std::move(taken.names);
  return parsed;
}

// A save's text, and how its write ended when the worker that encoded it wrote it too.
struct EncodedSave {
  std::optional<QByteArray> text;
  std::optional<WriteOutcome> outcome;
};

std::optional<QByteArray> encodeSnapshot(const Workspace& workspace, QByteArray room) {
  return encodeWorkspaceText(workspace.pages, workspace.activeIndex, workspace.closedTabs, std::move(room));
}

std::optional<ParsedWorkspace> parsedOrNothing(const QByteArray& bytes, const QDateTime& now) {
  auto parsed = parseTakingOutLongSheetNames(bytes, now);
  if (!parsed) return std::nullopt;
  return std::move(parsed).value();
}

}  // namespace

WorkspaceStorageOptions::FileLocator WorkspaceStorageOptions::defaultLocator() {
  return [] { return AppPaths::dataFile(QStringLiteral("scratchpads.json")); };
}

std::optional<QByteArray> WorkspaceStorageOptions::readWholeFile(const QString& path) {
  return readWholeRegularFile(path);
}

ScratchpadStorage::ScratchpadStorage(WorkspaceStorageOptions options, QObject* parent)
    : QObject(parent), m_options(std::move(options)), m_retryTimer(m_options.makeRetryTimer()) {}

ScratchpadStorage::~ScratchpadStorage() {
  for (QFuture<void>& work : m_background) work.waitForFinished();
  for (const auto& waiting : m_waitingSaves) waiting->finish();
}

void ScratchpadStorage::keepUntilEnd(QFuture<void> work) {
  dropFinishedWork();
  m_background.append(std::move(work));
}

// The first save's text takes memory the process has not touched yet, which in a process of many
// threads costs more than the encoding itself (a few tenths of a second for megabytes on a busy
// machine): a worker takes it while the window opens, room for the sheets as they were read.
void ScratchpadStorage::warmEncodeRoom(const Workspace& workspace) {
  qsizetype textSize = 0;
  for (const QList<ScratchpadPage>* sheets : {&workspace.pages, &workspace.closedTabs})
    for (const ScratchpadPage& sheet : *sheets) textSize += sheet.content.size();
  const qsizetype size = textSize + textSize / 4 + kEncodeRoomSpare;
  m_warmRoom = QtConcurrent::run([size] {
    QByteArray room(size, '\0');
    room.resize(0);
    return room;
  });
}

// The room of the next encoding: the last save's text, else the one warmed at start when ready.
QByteArray ScratchpadStorage::takeEncodeRoom() {
  // A newer request stands in for the last save's text now.
  m_lastWritten = QByteArray();
  if (m_encodeRoom.isNull() && m_warmRoom.isValid() && m_warmRoom.isFinished() &&
      m_warmRoom.resultCount() > 0) {
    return m_warmRoom.takeResult();
  }
  return std::exchange(m_encodeRoom, {});
}

void ScratchpadStorage::dropFinishedWork() {
  m_background.removeIf([](const QFuture<void>& running) { return running.isFinished(); });
}

ScratchpadStorage& ScratchpadStorage::instance() {
  // Never destroyed: a save may still be finishing while the application shuts down.
  static ScratchpadStorage* const storage = new ScratchpadStorage();
  return *storage;
}

void ScratchpadStorage::preload() {
  try {
    m_preloaded = loadPages();
    if (m_preloaded) warmEncodeRoom(*m_preloaded);
    if (m_preloaded && !m_preloaded->pages.isEmpty()) {
      const qsizetype active =
          std::clamp<qsizetype>(m_preloaded->activeIndex, 0, m_preloaded->pages.size() - 1);
      m_preparedSheet = PreparedSheet::beforeTheWindow(m_preloaded->pages.at(active).content);
    }
  } catch (const std::exception& error) {
    qCWarning(appLog, "ScratchpadStorage: preload failed: %s", error.what());
    m_preloaded.reset();
  }
  const std::optional<QString> file = m_options.locateFile();
  m_isFirstRun = !m_preloaded && file && !QFileInfo::exists(*file) && !WorkspaceBackups::anyExists(*file) &&
                 !m_pendingNotice && !m_fileUnreadable;
  // Without a data folder, or in one where nothing can be written, the sheets are kept nowhere,
  // and the window says so from the start.
  if (!file) {
    setSaveProblem(noDataFolderProblem());
  } else if (!m_saveProblem && folderRefusesWrites(*file)) {
    setSaveProblem(readOnlyFolderProblem(*file));
  }
}

std::optional<Workspace> ScratchpadStorage::takePreloaded() {
  std::optional<Workspace> taken = std::move(m_preloaded);
  m_preloaded.reset();
  m_preparedSheet.reset();
  return taken;
}

std::optional<Workspace> ScratchpadStorage::loadPages() {
  std::optional<Workspace> loaded = readWorkspace();
  if (loaded) setLargeSheetsAside(*loaded);
  return loaded;
}

// A sheet too large to open goes to a file of its own; should that file fail, the workspace file
// still holds the sheet and is never written over while this program runs.
void ScratchpadStorage::setLargeSheetsAside(Workspace& workspace) {
  const std::optional<QString> file = m_options.locateFile();
  if (!file) return;
  const LargeSheets::Outcome outcome =
      LargeSheets::setAside(workspace, QFileInfo(*file).absolutePath(), m_options.clock());
  if (!outcome.notice) return;
  m_pendingNotice =
      m_pendingNotice ? *m_pendingNotice + QLatin1Char('\n') + *outcome.notice : *outcome.notice;
  if (outcome.keepWorkspaceFile) {
    m_fileUnreadable = true;
    setSaveProblem(largeSheetKeptProblem());
  }
}

std::optional<Workspace> ScratchpadStorage::readWorkspace() {
  m_pendingNotice.reset();
  m_offeredCopy.reset();
  const std::optional<QString> file = m_options.locateFile();
  if (!file) return std::nullopt;
  if (folderHidesFile(*file)) {
    m_fileUnreadable = true;
    setSaveProblem(hiddenFolderProblem(*file));
    m_pendingNotice = hiddenFolderNotice(*file);
    return std::nullopt;
  }
  const QFileInfo info(*file);
  if (info.exists() || info.isSymLink()) {
    std::optional<Workspace> loaded;
    const MainFile state = readMainFile(*file, loaded);
    if (state == MainFile::Loaded) return loaded;
    if (state == MainFile::Empty) return std::nullopt;
    if (state == MainFile::Unreadable) return loadInsteadOfUnreadable(*file);
  }
  std::optional<Workspace> restored = restoreFromBackups(*file);
  // Asked again (the window's own load), the notice of what was set aside still stands.
  if (!restored && m_setAsideNotice) {
    m_pendingNotice = m_setAsideNotice;
    m_offeredCopy = m_setAsideCopy;
  }
  return restored;
}

// A file that exists but cannot be read is never written over: it is moved aside when the
// folder allows, else the store keeps the sheets in memory and saves nothing there.
std::optional<Workspace> ScratchpadStorage::loadInsteadOfUnreadable(const QString& file) {
  const std::optional<QString> aside = m_options.setAside(file, m_options.clock());
  if (!aside) {
    m_fileUnreadable = true;
    setSaveProblem(unreadableFileProblem());
    std::optional<Workspace> restored = restoreFromBackups(file);
    m_pendingNotice = unreadableKeptNotice();
    return restored;
  }
  std::optional<Workspace> restored = restoreFromBackups(file);
  m_pendingNotice = unreadableMovedNotice(*aside, restored.has_value());
  if (!restored) m_setAsideNotice = m_pendingNotice;
  return restored;
}

// A file that cannot be read as a workspace is kept as a damaged copy (unless it is blank) and
// the backups are tried; a blank file without backups simply loads nothing.
ScratchpadStorage::MainFile ScratchpadStorage::readMainFile(const QString& file,
                                                            std::optional<Workspace>& loaded) {
  const QDateTime now = m_options.clock();
  const std::optional<FileStamp> stamp = FileStamp::of(file);
  const std::optional<QByteArray> bytes = m_options.read(file);
  if (!bytes) return MainFile::Unreadable;
  const auto parsed = parseTakingOutLongSheetNames(*bytes, now);
  if (parsed && parsed.value()) {
    if (stamp == FileStamp::of(file)) m_loadedStamp = stamp;
    if (parsed.value()->lostSomething()) keepFileReadWithLosses(file, *bytes, *parsed.value());
    loaded = parsed.value()->workspace;
    return MainFile::Loaded;
  }
  if (isBlankText(*bytes)) return WorkspaceBackups::anyExists(file) ? MainFile::Damaged : MainFile::Empty;
  // A start reads the file twice when nothing could be restored (before the window, then for its
  // sheets): the same damage is set aside once.
  if (m_setAside != *bytes) {
    WorkspaceBackups::keepDamagedCopy(file, *bytes, now);
    m_setAside = *bytes;
    const QString copy = WorkspaceBackups::damagedCopyPath(file, now);
    if (QFileInfo::exists(copy)) {
      m_setAsideCopy = copy;
      m_setAsideNotice = damagedWithoutBackupNotice();
    }
  }
  return MainFile::Damaged;
}

std::optional<Workspace> ScratchpadStorage::restoreFromBackups(const QString& file) {
  const QDateTime now = m_options.clock();
  for (int number = 1; number <= WorkspaceBackups::kCount; ++number) {
    const QString backup = WorkspaceBackups::backupPath(file, number);
    if (!QFileInfo::exists(backup)) continue;
    const std::optional<QByteArray> bytes = m_options.read(backup);
    std::optional<ParsedWorkspace> parsed = bytes ? parsedOrNothing(*bytes, now) : std::nullopt;
    if (!parsed) continue;
    m_pendingNotice = QFileInfo::exists(file) ? kDamagedFileNotice : kMissingFileNotice;
    return std::move(parsed->workspace);
  }
  return std::nullopt;
}

// What reading lost is kept in the file as it was, copied before anything is written over it; a
// file that cannot be copied is not written over. The same text read again is copied once.
void ScratchpadStorage::keepFileReadWithLosses(const QString& file, const QByteArray& bytes,
                                               const ParsedWorkspace& parsed) {
  if (m_setAside == bytes) {
    m_pendingNotice = m_readLossNotice;
    return;
  }
  const QDateTime now = m_options.clock();
  WorkspaceBackups::keepDamagedCopy(file, bytes, now);
  m_setAside = bytes;
  const QString copy = WorkspaceBackups::damagedCopyPath(file, now);
  const bool kept = QFileInfo::exists(copy);
  if (!kept) m_fileUnreadable = true;
  m_readLossNotice = lostInReadingNotice(parsed, kept ? std::optional(copy) : std::nullopt);
  m_pendingNotice = m_readLossNotice;
}

QList<ScratchpadPage> ScratchpadStorage::defaultPages() const {
  return starterPages(m_options.clock());
}

std::optional<QString> ScratchpadStorage::takePendingNotice() {
  std::optional<QString> notice = std::move(m_pendingNotice);
  m_pendingNotice.reset();
  return notice;
}

QFuture<void> ScratchpadStorage::savePages(const QList<ScratchpadPage>& pages, int activeIndex,
                                           const QList<ScratchpadPage>& closedTabs) {
  m_pendingSave = Workspace{activeIndex, closedTabs, pages};
  m_lastRequest = m_pendingSave;
  // One promise per caller: each gets a future of its own to attach continuations to.
  auto drained = std::make_shared<QPromise<void>>();
  drained->start();
  m_waitingSaves << drained;
  if (!m_isSaving) {
    m_isSaving = true;
    writeNextPending();
  }
  return drained->future();
}

void ScratchpadStorage::writeNextPending() {
  if (!m_pendingSave) return finishSaveLoop();
  const Workspace next = std::move(*m_pendingSave);
  m_pendingSave.reset();
  writeOnce(next, [this] { writeNextPending(); });
}

void ScratchpadStorage::finishSaveLoop() {
  m_isSaving = false;
  const QList<std::shared_ptr<QPromise<void>>> waiting = std::exchange(m_waitingSaves, {});
  for (const auto& promise : waiting) promise->finish();
}

// The workspace is a snapshot of shared, immutable texts: a worker turns it into JSON, encodes it
// and, with the default writer, writes it once the backups are refreshed, so the interface thread
// does no work per sheet or per undo snapshot, and a save is never held up by it being busy.
void ScratchpadStorage::writeOnce(const Workspace& workspace, std::function<void()> done) {
  const std::optional<QString> file = m_options.locateFile();
  if (!file) {
    setSaveProblem(noDataFolderProblem());
    m_retryTimer->start(kRetryDelay, [this] { retryFailedSave(); });
    return done();
  }
  if (m_fileUnreadable) return done();
  auto snapshot = std::make_shared<const Workspace>(workspace);
  // The text of the last save is the encoding's room once its write and its future have let it go.
  dropFinishedWork();
  // The backups are refreshed while the text is encoded: the first save of a large sheet is not
  // held up by reading the file it replaces.
  const std::optional<QFuture<bool>> rotation = rotateBackups(*file);
  QFuture<EncodedSave> saving = QtConcurrent::run(
      [snapshot, rotation, file = *file, workerWrites = !m_options.write, room = takeEncodeRoom()]() mutable {
        EncodedSave save{encodeSnapshot(*snapshot, std::move(room)), std::nullopt};
        if (!save.text || !workerWrites) return save;
        if (rotation) QFuture<bool>(*rotation).waitForFinished();
        save.outcome = AtomicFileWriter::writeSync(file, *save.text);
        return save;
      });
  keepUntilEnd(QFuture<void>(saving));
  whenFinished<EncodedSave>(
      saving, this, [this, file = *file, snapshot, rotation, done](std::optional<EncodedSave> fromWorker) {
        if (fromWorker && fromWorker->outcome) {
          m_encodeRoom = *fromWorker->text;
          return writeEnded(file, *fromWorker->outcome, done);
        }
        // When the worker could not deliver, encode here the same way.
        const std::optional<QByteArray> text =
            fromWorker && fromWorker->text ? fromWorker->text : encodeSnapshot(*snapshot, {});
        if (!text) {
          qCWarning(appLog, "ScratchpadStorage: the workspace could not be encoded; this save is dropped");
          return done();
        }
        m_encodeRoom = *text;
        writeEncoded(file, *text, rotation, done);
      });
}

// Writes through the writer once the backups are refreshed.
void ScratchpadStorage::writeEncoded(const QString& file, const QByteArray& text,
                                     const std::optional<QFuture<bool>>& rotation,
                                     std::function<void()> done) {
  if (!rotation) return writeFile(file, text, done);
  whenFinished<bool>(*rotation, this,
                     [this, file, text, done](std::optional<bool>) { writeFile(file, text, done); });
}

// The file is copied to the backups before the write that replaces it, at most every
// kBackupInterval; none when no rotation is due.
std::optional<QFuture<bool>> ScratchpadStorage::rotateBackups(const QString& file) {
  const QDateTime now = m_options.clock();
  if (!backupDue(now)) return std::nullopt;
  QFuture<bool> rotation = QtConcurrent::run(
      [file, now, readable = m_loadedStamp] { return WorkspaceBackups::rotate(file, now, readable); });
  keepUntilEnd(QFuture<void>(rotation));
  whenFinished<bool>(rotation, this, [this, now](std::optional<bool> rotated) {
    if (rotated.value_or(false)) m_lastBackupAt = now;
  });
  return rotation;
}

void ScratchpadStorage::writeFile(const QString& file, const QByteArray& text, std::function<void()> done) {
  whenFinished<WriteOutcome>(
      m_options.write ? m_options.write(file, text) : AtomicFileWriter::write(file, text), this,
      [this, file, done](std::optional<WriteOutcome> outcome) {
        writeEnded(file, outcome.value_or(WriteOutcome::failure(QStringLiteral("cancelled"))), done);
      });
}

// A failed write is kept as the save problem and tried again later with the latest request;
// the next write that succeeds clears it. The file it did not replace is still the newest backup's
// too, which then gets bytes of its own.
void ScratchpadStorage::writeEnded(const QString& file, const WriteOutcome& outcome,
                                   std::function<void()> done) {
  if (outcome.ok) {
    m_retryTimer->stop();
    setSaveProblem(std::nullopt);
    // The latest request is on disk: its text stands in for its sheets, whose texts typing may
    // then write into again.
    if (!m_pendingSave) {
      m_lastRequest.reset();
      m_lastWritten = m_encodeRoom;
    }
  } else {
    qCWarning(appLog, "ScratchpadStorage: save failed: %s", qUtf8Printable(outcome.error));
    setSaveProblem(outcome.error);
    m_retryTimer->start(kRetryDelay, [this] { retryFailedSave(); });
    // The save ends once the backup has bytes of its own: no temporary file of it is left when
    // the save says it is over.
    QFuture<bool> apart = QtConcurrent::run([file] {
      WorkspaceBackups::keepApart(file);
      return true;
    });
    keepUntilEnd(QFuture<void>(apart));
    whenFinished<bool>(apart, this, [done](std::optional<bool>) { done(); });
    return;
  }
  done();
}

void ScratchpadStorage::retryFailedSave() {
  if (!m_saveProblem || !m_lastRequest || m_fileUnreadable) return;
  const Workspace latest = *m_lastRequest;
  savePages(latest.pages, latest.activeIndex, latest.closedTabs);
}

void ScratchpadStorage::setSaveProblem(std::optional<QString> problem) {
  if (problem == m_saveProblem) return;
  m_saveProblem = std::move(problem);
  emit saveProblemChanged();
}

QList<ScratchpadPage> ScratchpadStorage::sheetsOfSetAsideCopy(const QString& path, const QDateTime& now) {
  const std::optional<QByteArray> bytes = WorkspaceStorageOptions::readWholeFile(path);
  if (!bytes || isBlankText(*bytes)) return {};
  const Json json = parseJsonText(*bytes).value.value_or(Json());
  if (json.is_object() && json.contains("pages") && json["pages"].is_array()) {
    Json pagesOnly = Json::object();
    pagesOnly["pages"] = json["pages"];
    const auto parsed = parseWorkspace(QByteArray::fromStdString(pagesOnly.dump()), now);
    if (parsed && parsed.value()) return parsed.value()->workspace.pages;
  }
  return {ScratchpadPage(QStringLiteral("recovered_") + QString::number(now.toMSecsSinceEpoch()),
                         translatedEditorText("Recovered sheets"), QString::fromUtf8(*bytes),
                         LocalTimestamp::fromDateTime(now))};
}

WriteOutcome ScratchpadStorage::saveElsewhere(const QString& path) const {
  if (!m_lastRequest && !m_lastWritten.isNull()) return AtomicFileWriter::writeSync(path, m_lastWritten);
  if (!m_lastRequest) return WriteOutcome::failure(QStringLiteral("Nothing to save"));
  const std::optional<QByteArray> text =
      encodeWorkspaceText(m_lastRequest->pages, m_lastRequest->activeIndex, m_lastRequest->closedTabs);
  if (!text) return WriteOutcome::failure(QStringLiteral("The sheets could not be encoded"));
  return AtomicFileWriter::writeSync(path, *text);
}

// A clock set back by more than the interval also makes the backups due, so that they do not
// stop until the clock catches up.
bool ScratchpadStorage::backupDue(const QDateTime& now) const {
  if (!m_lastBackupAt) return true;
  const qint64 interval = std::chrono::duration_cast<std::chrono::milliseconds>(kBackupInterval).count();
  return qAbs(m_lastBackupAt->msecsTo(now)) >= interval;
}

}  // namespace kiv

#include "moc_scratchpad_storage.cpp"
