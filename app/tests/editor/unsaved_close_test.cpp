/*
 * Drives an UnsavedWorkGuard through the two ways sheets can be left unsaved, a failing write and
 * an unreadable sheets file, and through the choices offered on closing. The storage gets
 * substitute read, write and set-aside functions, so failures happen on demand. An edit goes to
 * the storage, the guard turns the storage's trouble into banner text, and a refused close puts up
 * a prompt whose buttons may call back into the rig. A test therefore has to edit first, then ask
 * to close, then press a button.
 */
#include <QAbstractButton>
#include <QFuture>
#include <QTest>

#include "kiv/app/app/unsaved_work_guard.h"
#include "kiv/app/core/document/scratchpad_storage.h"
#include "kiv/app/core/widgets/app_button.h"
#include "kiv/app/features/editor/views/save_problem_banner.h"
#include "kiv/app/features/editor/views/unsaved_close_prompt.h"
#include "support/manual_timer.h"
#include "support/test_data_folder.h"
#include "support/test_main.h"
#include "support/test_patience.h"

using namespace kiv;

namespace {

// A window whose sheets cannot be saved: every write fails for want of space.
struct UnsavableWindow {
  // Declared first and so destroyed last: the folder outlives the storage and the window.
  TestDataFolder folder;
  QWidget window;
  std::unique_ptr<ScratchpadStorage> storage;
  SaveProblemBanner* banner = nullptr;
  UnsavedWorkGuard* guard = nullptr;
  // What the file picker answers; empty stands for a picker that was cancelled. It is read at the
  // time of the call, so a test may set it after the rig is built.
  std::optional<QString> picked;
  // Counts how often the guard asked for the close to be repeated, which is separate from the
  // answer mayClose() gives at once.
  int closeAgain = 0;

  explicit UnsavableWindow(bool failing = true) {
    WorkspaceStorageOptions options;
    if (failing) {
      // The future is already finished when it is handed back, so the failure needs no disk and no
      // other thread. Without this override the storage keeps its default write.
      options.write = [](const QString&, const QByteArray&) {
        return QtFuture::makeReadyFuture(WriteOutcome::failure(QStringLiteral("No space left on device")));
      };
    }
    options.makeRetryTimer = [] { return std::make_unique<ManualTimer>(); };
    storage = std::make_unique<ScratchpadStorage>(options);
    window.resize(900, 600);
    // The banner must exist before the guard, which takes it by reference, yet its action needs
    // the guard. Capturing `this` settles that: `guard` is read when the action runs, by which
    // time it is set.
    banner = new SaveProblemBanner([this] { guard->saveElsewhere(); }, &window);
    guard = new UnsavedWorkGuard(*storage, window, *banner, [this] { return picked; });
    window.show();
  }

  void edit(const QString& text) {
    const QFuture<void> saved =
        storage->savePages({ScratchpadPage(QStringLiteral("a"), QStringLiteral("A"), text)}, 0, {});
    // Waits for the save to end, whether it succeeded or failed. A timeout marks the test as
    // failed but returns from this helper only, so the calling test runs on.
    QVERIFY(QTest::qWaitFor([&saved] { return saved.isFinished(); }, kiv::test::patienceMs()));
  }
  bool mayClose() {
    return guard->mayClose([this] { ++closeAgain; });
  }
  // Null while the window has no prompt among its descendants, which is how a test tells that
  // nothing was asked.
  UnsavedClosePrompt* prompt() const { return window.findChild<UnsavedClosePrompt*>(); }
};

void pressButton(QAbstractButton* button) {
  // Returns on a null button before the click below would dereference it.
  QVERIFY(button);
  QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, button->rect().center());
}

}  // namespace

// Sheets that cannot be saved are shown as such, and the window closes over them only when the
// user has saved them elsewhere or chosen to discard them.
class UnsavedCloseTest : public QObject {
  Q_OBJECT

 private slots:
  void aFailedSaveShowsALastingBannerWithTheReason() {
    UnsavableWindow rig;
    QVERIFY(!rig.banner->isVisible());
    rig.edit(QStringLiteral("1 + 1"));
    QVERIFY(rig.banner->isVisible());
    QVERIFY2(rig.banner->text().contains(QStringLiteral("No space left on device")),
             qPrintable(rig.banner->text()));
  }

  // The banner says what becomes of the sheets: a failed write is tried again by itself; a sheets
  // file that could not be read at start is not written over until a restart reads it again.
  void theBannerSaysWhetherKivTriesAgainOrNeedsARestart() {
    UnsavableWindow failing;
    failing.edit(QStringLiteral("1 + 1"));
    QVERIFY2(failing.banner->text().contains(QStringLiteral("Kiv keeps trying")),
             qPrintable(failing.banner->text()));

    QWidget window;
    TestDataFolder folder;
    writeBytes(folder.dataFile(QStringLiteral("scratchpads.json")), "{}");
    WorkspaceStorageOptions options;
    options.read = [](const QString&) { return std::optional<QByteArray>(); };
    options.setAside = [](const QString&, const QDateTime&) { return std::optional<QString>(); };
    options.makeRetryTimer = [] { return std::make_unique<ManualTimer>(); };
    ScratchpadStorage unreadable(options);
    // The failed read comes before the guard is built, so the banner has to show a problem that
    // already exists, not just one reported later.
    unreadable.preload();
    auto* banner = new SaveProblemBanner([] {}, &window);
    UnsavedWorkGuard guard(unreadable, window, *banner, [] { return std::optional<QString>(); });
    window.show();
    QVERIFY(banner->isVisible());
    QVERIFY2(!banner->text().contains(QStringLiteral("keeps trying")), qPrintable(banner->text()));
    QVERIFY2(banner->text().contains(QStringLiteral("started again")), qPrintable(banner->text()));
  }

  void closingWithUnsavedEditsAsksFirst_data() {
    QTest::addColumn<QString>("choice");
    // Serves twice: as the number of repeated close requests expected, and, compared with 1, as
    // the answer expected from a second mayClose().
    QTest::addColumn<int>("closes");
    QTest::newRow("cancel keeps the window") << "cancel" << 0;
    QTest::newRow("discard closes") << "discard" << 1;
    QTest::newRow("save elsewhere writes and closes") << "save" << 1;
    QTest::newRow("save elsewhere, picker cancelled") << "save-cancelled" << 0;
  }
  void closingWithUnsavedEditsAsksFirst() {
    QFETCH(QString, choice);
    QFETCH(int, closes);
    UnsavableWindow rig;
    rig.edit(QStringLiteral("rent = 900"));
    const QString chosen = rig.folder.folder(QStringLiteral("chosen")) + QStringLiteral("/sheets.json");
    // The "save-cancelled" row presses the same button as "save" but leaves the picker's answer
    // empty, so nothing may be written and the window must stay.
    if (choice == "save") rig.picked = chosen;
    QVERIFY(!rig.mayClose());
    UnsavedClosePrompt* prompt = rig.prompt();
    QVERIFY(prompt);
    if (choice == "cancel") pressButton(prompt->cancelButton());
    if (choice == "discard") pressButton(prompt->discardButton());
    if (choice.startsWith("save")) pressButton(prompt->saveElsewhereButton());
    // Checked straight after the click with no waiting, so the repeated close has to be requested
    // while the click is being handled.
    QCOMPARE(rig.closeAgain, closes);
    QCOMPARE(readBytes(chosen).contains("rent = 900"), choice == "save");
    // Once the user decided, the window closes; otherwise it asks again.
    QCOMPARE(rig.mayClose(), closes == 1);
  }

  void closingWithEverythingSavedAsksNothing() {
    UnsavableWindow rig(false);
    rig.edit(QStringLiteral("1 + 1"));
    QVERIFY(!rig.storage->hasUnsavedChanges());
    QVERIFY(rig.mayClose());
    QVERIFY(!rig.prompt());
    QVERIFY(!rig.banner->isVisible());
  }
};

KIV_TEST_MAIN(UnsavedCloseTest)
#include "unsaved_close_test.moc"
