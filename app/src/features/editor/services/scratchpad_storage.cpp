/*
 * Loads the workspace of sheets from one file, falling back to numbered backups, and saves it
 * through a loop that runs one write at a time. A load may leave a notice for takePendingNotice. A
 * save passes from savePages through writeNextPending, writeOnce, rotateThenWrite and writeFile,
 * with a done callback that leads back to writeNextPending until nothing is pending. Each path
 * must call done once, or the loop stalls and the futures of its callers stay unfinished.
 */
#include "kiv/app/features/editor/services/scratchpad_storage.h"

#include <QFile>
#include <QFileInfo>
#include <QtConcurrent>

#include "kiv/app/core/services/app_paths.h"
#include "kiv/app/core/util/future_watch.h"
#include "kiv/app/features/editor/models/starter_sheets.h"
#include "kiv/app/features/editor/services/workspace_backups.h"

namespace kiv {
namespace {

const QString kDamagedFileNotice = QStringLiteral("Your sheets file was damaged; restored the latest backup");
const QString kMissingFileNotice = QStringLiteral("Restored your sheets from the latest backup");

QString skippedSheetsNotice(int skipped) {
  if (skipped == 1) return QStringLiteral("1 damaged sheet could not be restored");
  return QString::number(skipped) + QStringLiteral(" damaged sheets could not be restored");
}

std::optional<QByteArray> readFile(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  QByteArray bytes = file.readAll();
  // readAll has no error result of its own, so a read that broke off is detected here and dropped
  // instead of being parsed as a shorter file.
  if (file.error() != QFileDevice::NoError) return std::nullopt;
  return bytes;
}

// Folds a failed parse and a parse that yields no workspace into the same empty answer.
std::optional<ParsedWorkspace> parsedOrNothing(const QByteArray& bytes, const QDateTime& now) {
  auto parsed = parseWorkspace(bytes, now);
  if (!parsed) return std::nullopt;
  return std::move(parsed).value();
}

}  // namespace

WorkspaceStorageOptions::FileLocator WorkspaceStorageOptions::defaultLocator() {
  return [] { return AppPaths::dataFile(QStringLiteral("scratchpads.json")); };
}

ScratchpadStorage::ScratchpadStorage(WorkspaceStorageOptions options, QObject* parent)
    : QObject(parent), m_options(std::move(options)) {}

ScratchpadStorage::~ScratchpadStorage() {
  // Finishes the futures still waiting, whether or not their sheets were written.
  for (const auto& waiting : m_waitingSaves) waiting->finish();
}

ScratchpadStorage& ScratchpadStorage::instance() {
  // Never destroyed: a save may still be finishing while the application shuts down.
  static ScratchpadStorage* const storage = new ScratchpadStorage();
  return *storage;
}

void ScratchpadStorage::preload() {
  try {
    m_preloaded = loadPages();
  } catch (const std::exception& error) {
    qDebug("ScratchpadStorage: preload failed: %s", error.what());
    m_preloaded.reset();
  }
  const std::optional<QString> file = m_options.locateFile();
  // A first run needs a known path with neither a main file nor a backup. A blank or damaged file
  // therefore does not count as one, even when nothing could be loaded from it.
  m_isFirstRun = !m_preloaded && file && !QFileInfo::exists(*file) && !WorkspaceBackups::anyExists(*file);
}

std::optional<Workspace> ScratchpadStorage::takePreloaded() {
  std::optional<Workspace> taken = std::move(m_preloaded);
  // Moving from an optional leaves it engaged, so without the reset a second call would return a
  // moved-from workspace.
  m_preloaded.reset();
  return taken;
}

std::optional<Workspace> ScratchpadStorage::loadPages() {
  // Drops the notice of an earlier load, so that the one kept describes this load.
  m_pendingNotice.reset();
  const std::optional<QString> file = m_options.locateFile();
  if (!file) return std::nullopt;
  if (QFileInfo::exists(*file)) {
    std::optional<Workspace> loaded;
    const MainFile state = readMainFile(*file, loaded);
    if (state == MainFile::Loaded) return loaded;
    // Only a blank file without backups ends here; a damaged or absent one goes on to the backups.
    if (state == MainFile::Empty) return std::nullopt;
  }
  return restoreFromBackups(*file);
}

// A file that cannot be read as a workspace is kept as a damaged copy (unless it is blank) and
// the backups are tried; a blank file without backups simply loads nothing.
ScratchpadStorage::MainFile ScratchpadStorage::readMainFile(const QString& file,
                                                            std::optional<Workspace>& loaded) {
  const QDateTime now = m_options.clock();
  const std::optional<QByteArray> bytes = readFile(file);
  // Without bytes there is nothing to set aside, so only the backups are left to try.
  if (!bytes) return MainFile::Damaged;
  const auto parsed = parseWorkspace(*bytes, now);
  if (parsed && parsed.value()) {
    noteSkippedSheets(parsed.value()->skippedPages);
    loaded = parsed.value()->workspace;
    return MainFile::Loaded;
  }
  if (isBlankText(*bytes)) return WorkspaceBackups::anyExists(file) ? MainFile::Damaged : MainFile::Empty;
  // A start reads the file twice when nothing could be restored (before the window, then for its
  // sheets): the same damage is set aside once.
  if (m_setAside != *bytes) {
    WorkspaceBackups::keepDamagedCopy(file, *bytes, now);
    m_setAside = *bytes;
  }
  return MainFile::Damaged;
}

std::optional<Workspace> ScratchpadStorage::restoreFromBackups(const QString& file) {
  const QDateTime now = m_options.clock();
  // Goes up from number 1 and takes the first backup that parses, passing over gaps and unreadable
  // ones.
  for (int number = 1; number <= WorkspaceBackups::count; ++number) {
    const QString backup = WorkspaceBackups::backupPath(file, number);
    if (!QFileInfo::exists(backup)) continue;
    const std::optional<QByteArray> bytes = readFile(backup);
    std::optional<ParsedWorkspace> parsed = bytes ? parsedOrNothing(*bytes, now) : std::nullopt;
    if (!parsed) continue;
    // A main file that still exists at this point was judged damaged by readMainFile; otherwise it
    // was missing.
    m_pendingNotice = QFileInfo::exists(file) ? kDamagedFileNotice : kMissingFileNotice;
    return std::move(parsed->workspace);
  }
  return std::nullopt;
}

void ScratchpadStorage::noteSkippedSheets(int skipped) {
  if (skipped > 0) m_pendingNotice = skippedSheetsNotice(skipped);
}

QList<ScratchpadPage> ScratchpadStorage::defaultPages() const {
  return starterSheets(m_options.clock());
}

std::optional<QString> ScratchpadStorage::takePendingNotice() {
  std::optional<QString> notice = std::move(m_pendingNotice);
  m_pendingNotice.reset();
  return notice;
}

QFuture<void> ScratchpadStorage::savePages(const QList<ScratchpadPage>& pages, int activeIndex,
                                           const QList<ScratchpadPage>& closedTabs) {
  // Replaces a save that has not started yet, so only the newest state is written. If B and C
  // arrive while A is being written, B is skipped, and all three futures finish after C.
  m_pendingSave = Workspace{activeIndex, closedTabs, pages};
  // One promise per caller: each gets a future of its own to attach continuations to.
  auto drained = std::make_shared<QPromise<void>>();
  drained->start();
  // Must come before the loop starts: without a file path the loop runs to its end inside this
  // call and finishes only the promises already listed.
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
  // Cleared before the write, so that a value found here afterwards is a save that arrived in the
  // meantime.
  m_pendingSave.reset();
  writeOnce(next, [this] { writeNextPending(); });
}

void ScratchpadStorage::finishSaveLoop() {
  m_isSaving = false;
  // The flag is lowered and the list emptied before any promise finishes, so a continuation that
  // calls savePages starts a new loop with a list of its own.
  const QList<std::shared_ptr<QPromise<void>>> waiting = std::exchange(m_waitingSaves, {});
  for (const auto& promise : waiting) promise->finish();
}

// The sheets become JSON values here; the text is encoded on a worker from its own copy.
void ScratchpadStorage::writeOnce(const Workspace& workspace, std::function<void()> done) {
  using EncodedText = std::optional<std::string>;
  const std::optional<QString> file = m_options.locateFile();
  if (!file) return done();
  auto json = std::make_shared<const Json>(
      workspaceToJson(workspace.pages, workspace.activeIndex, workspace.closedTabs));
  QFuture<EncodedText> encoding = QtConcurrent::run([json] { return encodeWorkspaceJson(*json); });
  whenFinished<EncodedText>(
      encoding, this, [this, file = *file, json, done](std::optional<EncodedText> fromWorker) {
        // When the worker could not deliver, encode here the same way.
        const EncodedText text = fromWorker && *fromWorker ? *fromWorker : encodeWorkspaceJson(*json);
        // A dropped save still calls done; the loop then goes on to the next pending state.
        if (!text) {
          qDebug("ScratchpadStorage: the workspace could not be encoded; this save is dropped");
          return done();
        }
        rotateThenWrite(file, QByteArray::fromStdString(*text), done);
      });
}

void ScratchpadStorage::rotateThenWrite(const QString& file, const QByteArray& text,
                                        std::function<void()> done) {
  const QDateTime now = m_options.clock();
  if (!backupDue(now)) return writeFile(file, text, done);
  // The write waits for the rotation, because both work on the same main file.
  QFuture<bool> rotation = QtConcurrent::run([file, now] { return WorkspaceBackups::rotate(file, now); });
  whenFinished<bool>(rotation, this, [this, file, text, now, done](std::optional<bool> rotated) {
    // Only a successful rotation moves the time of the last backup, so after a failure the next
    // save tries again. The sheets are written in either case.
    if (rotated.value_or(false)) m_lastBackupAt = now;
    writeFile(file, text, done);
  });
}

void ScratchpadStorage::writeFile(const QString& file, const QByteArray& text, std::function<void()> done) {
  whenFinished<WriteOutcome>(m_options.write(file, text), this, [done](std::optional<WriteOutcome> outcome) {
    // Failure is logged and not passed on: a finished future from savePages means the attempt is
    // over, not that the sheets are on disk.
    if (!outcome || !outcome->ok) {
      qDebug("ScratchpadStorage: save dropped: %s", outcome ? qUtf8Printable(outcome->error) : "cancelled");
    }
    done();
  });
}

// A clock set back by more than the interval also makes the backups due, so that they do not
// stop until the clock catches up.
bool ScratchpadStorage::backupDue(const QDateTime& now) const {
  // No rotation has succeeded yet in this object, so the first save asks for one.
  if (!m_lastBackupAt) return true;
  const qint64 interval = std::chrono::duration_cast<std::chrono::milliseconds>(backupInterval).count();
  return qAbs(m_lastBackupAt->msecsTo(now)) >= interval;
}

}  // namespace kiv
