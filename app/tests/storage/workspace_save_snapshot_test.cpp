/*
 * Checks that a save writes exactly the sheets handed to savePages, with their history and the
 * closed sheets, whatever the caller does to its list afterwards. The file is compared byte for
 * byte with text encoded directly from the same lists, so a difference in order or format shows as
 * well as lost content. For failures the writer is replaced, and a manual timer sets off the
 * second attempt.
 */
#include <QFuture>
#include <QSignalSpy>
#include <QTest>

#include "kiv/app/core/document/scratchpad_storage.h"
#include "support/manual_clock.h"
#include "support/manual_timer.h"
#include "support/test_data_folder.h"
#include "support/test_main.h"
#include "support/test_patience.h"

using kiv::ScratchpadPage;
using kiv::ScratchpadStorage;
using kiv::WorkspaceStorageOptions;
using kiv::WriteOutcome;

namespace {

ScratchpadPage sheetWithHistory(const QString& id, const QString& content, const QStringList& undo,
                                const QStringList& redo) {
  ScratchpadPage page(id, QStringLiteral("Sheet ") + id, content);
  page.undoStack = undo;
  page.redoStack = redo;
  return page;
}

// Keeps the event loop running while it waits. A failed write finishes the future too, so the
// result has to be checked separately.
bool snapshotSaveFinishes(const QFuture<void>& future) {
  return QTest::qWaitFor([&future] { return future.isFinished(); }, kiv::test::patienceMs());
}

// The text the workspace file must hold for these sheets.
QByteArray expectedFile(const QList<ScratchpadPage>& pages, int activeIndex,
                        const QList<ScratchpadPage>& closed) {
  // The encoder's result is dereferenced, so the sheets given must be ones it can encode.
  return QByteArray::fromStdString(
      *kiv::encodeWorkspaceJson(kiv::workspaceToJson(pages, activeIndex, closed)));
}

}  // namespace

// The workspace is encoded away from the interface thread from the sheets as they were when the
// save was asked for; the file and the reports of failed writes are the same as ever.
class WorkspaceSaveSnapshotTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    m_folder = std::make_unique<TestDataFolder>();
    m_file = m_folder->dataFile(QStringLiteral("scratchpads.json"));
  }
  void cleanup() { m_folder.reset(); }

  void theFileHoldsEverySheetWithItsHistory() {
    // The line breaks, tab, quotes and characters outside ASCII test the escaping and the UTF-8
    // text. The empty first undo step must survive as a step of its own, which the load at the end
    // confirms.
    const QList<ScratchpadPage> pages{
        sheetWithHistory("a", "price = 3 \u20AC\nprice * 2", {"", "price = 3"}, {"gone"}),
        sheetWithHistory("b", "# notes \"quoted\"\n\t1/3", {}, {}),
    };
    const QList<ScratchpadPage> closed{sheetWithHistory("c", "closed \u00E9", {"x"}, {})};
    ScratchpadStorage storage(options());
    QVERIFY(snapshotSaveFinishes(storage.savePages(pages, 1, closed)));
    QCOMPARE(readBytes(m_file), expectedFile(pages, 1, closed));
    QCOMPARE(storage.loadPages()->pages.at(0).undoStack, QStringList({"", "price = 3"}));
  }

  // Edits made after the request reach the next save, not this one.
  void laterEditsDoNotReachAWriteAlreadyAskedFor() {
    QList<ScratchpadPage> pages{sheetWithHistory("a", "1 + 1", {"1"}, {})};
    // QList shares its data until one side changes. The first edit below detaches pages, so this
    // copy keeps the text as it was at the request.
    const QList<ScratchpadPage> asked = pages;
    ScratchpadStorage storage(options());
    const QFuture<void> save = storage.savePages(pages, 0, {});
    // The event loop has not run since the request, so the write may still be under way when the
    // sheets change.
    pages[0].content.append(QStringLiteral(" + 5"));
    pages[0].undoStack.append(QStringLiteral("1 + 1"));
    QVERIFY(snapshotSaveFinishes(save));
    QCOMPARE(readBytes(m_file), expectedFile(asked, 0, {}));
    QVERIFY(snapshotSaveFinishes(storage.savePages(pages, 0, {})));
    QCOMPARE(readBytes(m_file), expectedFile(pages, 0, {}));
  }

  void aFailedWriteIsReportedAndTriedAgainWithTheSameText() {
    QList<QByteArray> texts;
    bool fail = true;
    // The writer refers to texts and fail, so both are declared before the storage and outlive it.
    // Switching fail later changes what the same writer does on the retry.
    ScratchpadStorage storage(options([&](const QString& path, const QByteArray& bytes) {
      texts << bytes;
      if (fail) return QtFuture::makeReadyFuture(WriteOutcome::failure(QStringLiteral("disk full")));
      return kiv::AtomicFileWriter::write(path, bytes);
    }));
    QSignalSpy problems(&storage, &ScratchpadStorage::saveProblemChanged);
    const QList<ScratchpadPage> pages{sheetWithHistory("a", "x = 2\nx^2", {"x = 2"}, {})};
    QVERIFY(snapshotSaveFinishes(storage.savePages(pages, 0, {})));
    QCOMPARE(storage.saveProblem(), std::optional<QString>(QStringLiteral("disk full")));
    QVERIFY(storage.hasUnsavedChanges());
    QCOMPARE(problems.size(), 1);
    QVERIFY(!QFileInfo::exists(m_file));
    fail = false;
    // Set only if the storage has asked for a timer, so this guards the call below.
    QVERIFY(m_retry);
    m_retry->advance(ScratchpadStorage::kRetryDelay);
    // Waiting for the problem to clear as well as for idleness makes sure that the retry has
    // succeeded before the file is read.
    QVERIFY(
        QTest::qWaitFor([&] { return storage.isIdle() && !storage.saveProblem(); }, kiv::test::patienceMs()));
    // One text comes from the refused write and one from the retry. Equal bytes show that the
    // failure did not alter the sheets being kept.
    QCOMPARE(texts.size(), 2);
    QCOMPARE(texts.at(1), texts.at(0));
    QCOMPARE(readBytes(m_file), expectedFile(pages, 0, {}));
    QVERIFY(!storage.hasUnsavedChanges());
    QCOMPARE(problems.size(), 2);
  }

 private:
  // An empty writer leaves the default in place, so a test that passes none writes a real file.
  WorkspaceStorageOptions options(WorkspaceStorageOptions::Writer writer = {}) {
    WorkspaceStorageOptions result;
    result.clock = m_clock.clock();
    if (writer) result.write = std::move(writer);
    result.makeRetryTimer = [this] {
      auto timer = std::make_unique<ManualTimer>();
      m_retry = timer.get();
      return timer;
    };
    return result;
  }

  std::unique_ptr<TestDataFolder> m_folder;
  ManualClock m_clock;
  // Owned by the storage that asked for it, so it must not be used after that storage is gone.
  ManualTimer* m_retry = nullptr;
  QString m_file;
};

KIV_TEST_GUILESS_MAIN(WorkspaceSaveSnapshotTest)
#include "workspace_save_snapshot_test.moc"
