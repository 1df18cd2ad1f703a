/*
 * Changes a setting while the file writer fails, then lets the writer work and checks that the
 * retry clears the problem and reaches the disk. A hand-driven timer replaces the real delay. Both
 * hooks, makeRetryTimer and files.writer, must be set before the font size changes, because that
 * change leads to the first write.
 */
#include <QSignalSpy>
#include <QTest>

#include "support/manual_timer.h"
#include "support/settings_rig.h"
#include "support/test_main.h"
#include "support/test_patience.h"

using namespace kiv;

// A settings write that fails is kept as a problem for the window to show, and the settings are
// written again until a write succeeds.
class SettingsWriteRetryTest : public QObject {
  Q_OBJECT

 private slots:
  void aFailedSettingsWriteIsKeptAndRetried() {
    test::SettingsRig rig;
    ManualTimer* timer = nullptr;
    rig.settings().makeRetryTimer = [&timer] {
      auto made = std::make_unique<ManualTimer>();
      // The controller receives ownership; the raw pointer is kept only to drive the timer and is
      // valid while the controller keeps it.
      timer = made.get();
      return made;
    };
    bool failing = true;
    rig.files.writer = [&failing](const QString& path, const QByteArray& bytes) {
      if (failing)
        return QtFuture::makeReadyFuture(WriteOutcome::failure(QStringLiteral("Read-only file system")));
      return AtomicFileWriter::write(path, bytes);
    };
    // The first signal marks the problem appearing, the second its removal.
    QSignalSpy changes(&rig.settings(), &SettingsController::writeProblemChanged);
    rig.settings().setFontSize(19);
    QVERIFY(QTest::qWaitFor([&] { return changes.count() == 1; }, kiv::test::patienceMs()));
    QCOMPARE(rig.settings().writeProblem().value_or(QString()), QStringLiteral("Read-only file system"));
    QVERIFY(timer && timer->isActive());

    // The writer must work before the timer is advanced, or the retry would fail again.
    failing = false;
    timer->advance(SettingsController::kRetryDelay);
    QVERIFY(QTest::qWaitFor([&] { return changes.count() == 2; }, kiv::test::patienceMs()));
    QVERIFY(!rig.settings().writeProblem());
    rig.settle();
    QVERIFY(readFileText(rig.dir.filePath(QStringLiteral("editor_preferences.json"))).contains("19"));
  }

 private:
  static QByteArray readFileText(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }
};

KIV_TEST_MAIN(SettingsWriteRetryTest)
#include "settings_write_retry_test.moc"
