#include <signal.h>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTest>

#include "data_folder_lock.h"
#include "support/test_main.h"
#include "support/test_patience.h"
#include "typing_kiv.h"

using namespace kiv;
using namespace kiv::typing;

// The signals that end a session (log-out, shutdown, a closed terminal, Ctrl+C) end the real program
// as closing its window does: what was typed and where the window stood are on disk, the lock is free.
class EndSignalsTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    if (isTypist()) runTypingKiv();
  }

  void aSignalToEndSavesTheTypingAndTheWindowBounds_data() {
    QTest::addColumn<int>("signal");
    QTest::newRow("TERM") << SIGTERM;
    QTest::newRow("HUP") << SIGHUP;
    QTest::newRow("INT") << SIGINT;
  }
  void aSignalToEndSavesTheTypingAndTheWindowBounds() {
    QFETCH(int, signal);
    const QString original = QStringLiteral("price = 3\n# typed: ");
    TypingKiv kiv;
    QVERIFY(kiv.writeSheet(original));
    QVERIFY(kiv.start(QStringLiteral("EndSignalsTest"), {.intervalMs = 40, .moveAfter = 15}));
    // In the middle of steady typing, just after the window moved: neither the autosave nor the
    // delayed write of the window's preferences has had its time.
    QVERIFY2(kiv.waitFor([&] { return kiv.moved(); }, kiv::test::patienceMs()),
             "the window was not typed into");
    const int typedBefore = kiv.typedKeys();
    ::kill(static_cast<pid_t>(kiv.process().processId()), signal);
    QVERIFY(kiv.process().waitForFinished(kiv::test::patienceMs()));
    kiv.readOutput();
    QCOMPARE(kiv.process().exitStatus(), QProcess::NormalExit);
    QCOMPARE(kiv.process().exitCode(), 0);

    const std::optional<int> saved = kiv.savedKeys(original);
    QVERIFY2(saved, qPrintable(kiv.savedSheet().value_or(QStringLiteral("(unreadable)")).right(200)));
    QVERIFY2(*saved >= typedBefore,
             qPrintable(QStringLiteral("%1 keys saved of %2 typed").arg(*saved).arg(typedBefore)));
    QFile prefs(QDir(kiv.dataFolder()).filePath(QStringLiteral("ui_prefs.json")));
    QVERIFY(prefs.open(QIODevice::ReadOnly));
    const QByteArray bytes = prefs.readAll();
    const QJsonObject json = QJsonDocument::fromJson(bytes).object();
    QVERIFY2(json.contains(QLatin1String("windowBounds")), bytes.constData());
    QCOMPARE(json.value(QLatin1String("windowBounds")).toArray(),
             QJsonArray({kMovedBounds.x(), kMovedBounds.y(), kMovedBounds.width(), kMovedBounds.height()}));
    DataFolderLock lock(kiv.dataFolder());
    QCOMPARE(lock.tryLock(), DataFolderLock::Status::Taken);
  }
};

KIV_TEST_MAIN(EndSignalsTest)
#include "end_signals_test.moc"
