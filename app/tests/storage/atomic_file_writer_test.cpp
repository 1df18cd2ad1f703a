/*
 * Checks that a file is replaced completely or left as it was, for direct writes and for queued
 * ones. Direct writes can be given a set of disk steps, which lets a case swap one real step for a
 * failing one and then compare the target with its old content. Queued writes return futures, and
 * the cases wait on these to check order and the separation of failures. Several cases end by
 * looking for leftover temporary files, because a correct target alone does not show that the
 * writer tidied up.
 */
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <QFuture>
#include <QTest>
#include <cerrno>

#include "kiv/app/core/services/atomic_file_writer.h"
#include "support/test_data_folder.h"
#include "support/test_main.h"

using kiv::AtomicFileWriter;
using kiv::ReplaceSteps;
using kiv::WriteOutcome;

namespace {

// A disk that takes half of the text and then fails, as when it fills up mid-write.
ReplaceSteps failingHalfWay() {
  // Starts from the real steps and replaces just one, so the rest of the sequence still acts on
  // the disk.
  ReplaceSteps steps = ReplaceSteps::system();
  steps.writeAndSync = [](int fd, const QByteArray& data) {
    // Half is rounded down: the 31 bytes used below leave 15 on disk, "the new content", so there
    // is a truly partial file to clean up.
    [[maybe_unused]] const ssize_t written =
        ::write(fd, data.constData(), static_cast<size_t>(data.size() / 2));
    // Set after the write, which could otherwise overwrite it.
    errno = ENOSPC;
    return false;
  };
  return steps;
}

// The id of a process that has ended.
qint64 endedProcessId() {
  const pid_t child = ::fork();
  // The child leaves through _exit, so it runs none of the exit handlers copied from the test
  // program. The parent then waits for it, so that no zombie keeps the id in use.
  if (child == 0) ::_exit(0);
  ::waitpid(child, nullptr, 0);
  return child;
}

// Here the new text is already written in full when the failure comes, unlike the half-way case:
// the last step alone goes wrong.
ReplaceSteps failingRename() {
  ReplaceSteps steps = ReplaceSteps::system();
  steps.rename = [](const QByteArray&, const QByteArray&) {
    errno = EBUSY;
    return false;
  };
  return steps;
}

// Permission bits only. A path that cannot be read gives 0, since the struct starts zeroed.
mode_t modeOf(const QString& path) {
  struct stat info {};
  ::stat(QFile::encodeName(path).constData(), &info);
  return info.st_mode & 0777;
}

}  // namespace

class AtomicFileWriterTest : public QObject {
  Q_OBJECT

 private slots:
  // Each test gets its own folder, so a leftover temporary file can only come from the test that
  // finds it.
  void init() { m_folder = std::make_unique<TestDataFolder>(); }
  void cleanup() { m_folder.reset(); }

  void replacesTheContentAndLeavesNoTemporaryFile() {
    const QString target = m_folder->dataFile(QStringLiteral("notes.json"));
    // Longer than the new text on purpose: overwriting in place without truncating would leave a
    // tail of the old content behind.
    writeBytes(target, "old content that is longer");
    QVERIFY(AtomicFileWriter::writeSync(target, QStringLiteral("new ✓")).ok);
    // Text goes to disk as UTF-8, so the check mark takes three bytes and the file holds seven.
    QCOMPARE(readBytes(target), QStringLiteral("new ✓").toUtf8());
    QVERIFY(leftoverTempFiles(m_folder->dataFolder()).isEmpty());
  }

  void createsAMissingFolder() {
    // None of the three nested folders exists yet, so the writer has to create the whole chain.
    const QString target = m_folder->root() + QStringLiteral("/a/b/c/file.txt");
    QVERIFY(AtomicFileWriter::writeSync(target, QByteArray("x")).ok);
    QCOMPARE(readBytes(target), QByteArray("x"));
  }

  void keepsTheOldFileWhenTheDiskFails_data() {
    QTest::addColumn<bool>("failRename");
    QTest::newRow("write fails half-way") << false;
    QTest::newRow("rename fails") << true;
  }
  void keepsTheOldFileWhenTheDiskFails() {
    QFETCH(bool, failRename);
    const QString target = m_folder->dataFile(QStringLiteral("scratchpads.json"));
    writeBytes(target, "the complete old content");
    const WriteOutcome outcome =
        AtomicFileWriter::writeSyncWith(failRename ? failingRename() : failingHalfWay(), target,
                                        QByteArray("the new content, never finished"));
    QVERIFY(!outcome.ok);
    // The message has to name the file the caller asked for, not just a temporary one.
    QVERIFY(outcome.error.contains(target));
    QCOMPARE(readBytes(target), QByteArray("the complete old content"));
    QVERIFY(leftoverTempFiles(m_folder->dataFolder()).isEmpty());
  }

  // A sheet the user keeps outside the data folder; data files are always the user's alone.
  void keepsThePermissionsOfAReplacedSheetFile() {
    const QString target = m_folder->folder(QStringLiteral("Documents")) + QStringLiteral("/shared.kiv");
    writeBytes(target, "x");
    ::chmod(QFile::encodeName(target).constData(), 0640);
    QVERIFY(AtomicFileWriter::writeSync(target, QByteArray("y")).ok);
    // 0640 is neither owner-only nor the usual 0644 of a new file, so a match means the mode was
    // carried over from the replaced file.
    QCOMPARE(modeOf(target), mode_t(0640));
  }

  void writesThroughALinkToTheFileItNames() {
    const QString real = m_folder->root() + QStringLiteral("/real.kiv");
    const QString link = m_folder->root() + QStringLiteral("/link.kiv");
    writeBytes(real, "old");
    QVERIFY(QFile::link(real, link));
    QVERIFY(AtomicFileWriter::writeSync(link, QByteArray("new")).ok);
    // Renaming onto the link's own path would turn the link into a plain file and leave the real
    // one old. The link has to be resolved before the replacement.
    QVERIFY(QFileInfo(link).isSymLink());
    QCOMPARE(readBytes(real), QByteArray("new"));
  }

  void queuedWritesToOnePathLandInCallOrder() {
    const QString target = m_folder->dataFile(QStringLiteral("queue.txt"));
    QList<QFuture<WriteOutcome>> writes;
    // All twelve are queued without waiting in between. The values run from 0 to 11, so only call
    // order leaves "11" as the final content.
    for (int i = 0; i < 12; ++i) writes << AtomicFileWriter::write(target, QByteArray::number(i));
    for (QFuture<WriteOutcome>& write : writes) {
      write.waitForFinished();
      QVERIFY(write.result().ok);
    }
    QCOMPARE(readBytes(target), QByteArray("11"));
    QVERIFY(leftoverTempFiles(m_folder->dataFolder()).isEmpty());
  }

  void pathsEqualButForCaseShareAQueue() {
    const QString lower = m_folder->dataFile(QStringLiteral("case.txt"));
    const QString upper = m_folder->dataFile(QStringLiteral("CASE.txt"));
    // The key ignores case, so two spellings that may name one file are never written at the same
    // time. Where the file system tells them apart, they merely take turns.
    QCOMPARE(AtomicFileWriter::queueKey(lower), AtomicFileWriter::queueKey(upper));
    QFuture<WriteOutcome> first = AtomicFileWriter::write(lower, QByteArray("a"));
    QFuture<WriteOutcome> second = AtomicFileWriter::write(upper, QByteArray("b"));
    second.waitForFinished();
    // Run one after the other, so the first had finished before the second did.
    QVERIFY(first.isFinished());
    QVERIFY(first.result().ok && second.result().ok);
  }

  void aFailedWriteFailsOnlyItsOwnFuture() {
    // A file cannot be renamed over an existing folder, so both writes to this path must fail
    // without any replaced disk step.
    const QString folderTarget = m_folder->folder(QStringLiteral("a-folder"));
    const QString other = m_folder->dataFile(QStringLiteral("other.txt"));
    QFuture<WriteOutcome> failing = AtomicFileWriter::write(folderTarget, QByteArray("x"));
    QFuture<WriteOutcome> behind = AtomicFileWriter::write(folderTarget, QByteArray("y"));
    // A different path, and so a different queue: the failures before it must not reach this
    // write.
    QFuture<WriteOutcome> elsewhere = AtomicFileWriter::write(other, QByteArray("z"));
    failing.waitForFinished();
    behind.waitForFinished();
    elsewhere.waitForFinished();
    QVERIFY(!failing.result().ok);
    QVERIFY(!behind.result().ok);  // it still ran, and failed on its own account
    QVERIFY(elsewhere.result().ok);
    QVERIFY(QFileInfo(folderTarget).isDir());
    // The search covers the root because the target is itself a folder there, and a temporary file
    // beside it would lie in the root.
    QVERIFY(leftoverTempFiles(m_folder->root()).isEmpty());
  }

 private:
  std::unique_ptr<TestDataFolder> m_folder;

  // A write cut short by a kill leaves its temporary file; the next start removes those of ended
  // processes and keeps those of this one and of processes that still run.
  void temporaryFilesOfEndedProcessesAreRemoved() {
    QTemporaryDir dir;
    const QString ended = QString::number(endedProcessId());
    const QString self = QString::number(QCoreApplication::applicationPid());
    const QString parent = QString::number(::getppid());
    const QStringList removed = {"scratchpads.json." + ended + ".Ab3xYz.kivtmp",
                                 "prefs.json." + ended + ".kivtmp"};
    const QStringList kept = {"scratchpads.json." + self + ".Qw12er.kivtmp",
                              "settings.json." + parent + ".Zz9999.kivtmp", "notes.kivtmp",
                              "scratchpads.json", "scratchpads.json." + ended + ".Ab3xYz.kivtmp.bak"};
    for (const QString& name : removed + kept) writeBytes(dir.filePath(name), "{}");
    QVERIFY(QDir(dir.path()).mkdir("folder." + ended + ".Ab3xYz.kivtmp"));
    QCOMPARE(AtomicFileWriter::removeStaleTempFiles(dir.path()), 2);
    for (const QString& name : removed) QVERIFY2(!QFile::exists(dir.filePath(name)), qPrintable(name));
    for (const QString& name : kept) QVERIFY2(QFile::exists(dir.filePath(name)), qPrintable(name));
    QVERIFY(QFileInfo(dir.filePath("folder." + ended + ".Ab3xYz.kivtmp")).isDir());
  }
};

KIV_TEST_GUILESS_MAIN(AtomicFileWriterTest)
#include "atomic_file_writer_test.moc"
