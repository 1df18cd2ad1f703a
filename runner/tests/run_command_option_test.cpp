/*
 * Checks the option in two stages: startOptionsFrom is called directly on argument lists, then the
 * real program is started with the option and watched from outside through its preferences file,
 * its standard error and its socket. Each of those runs goes through startKiv, which points the
 * program at the temporary home that init makes anew for every test and data row. What the program
 * does shows only after a while, so the tests poll for it and then check that the process is still
 * running.
 */
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "single_instance.h"
#include "start_options.h"
#include "support/test_main.h"
#include "support/test_patience.h"

using namespace kiv;

// The start-up option --run-command: how it is read, and the real program running the named
// command of the command palette once its window shows the first results.
class RunCommandOptionTest : public QObject {
  Q_OBJECT

 private slots:
  void init() { m_home = std::make_unique<QTemporaryDir>(); }
  // The parsing rows start no program, so m_kiv may be null here. A started one is ended before
  // its home folder is removed.
  void cleanup() {
    if (m_kiv) {
      m_kiv->kill();
      m_kiv->waitForFinished(kiv::test::patienceMs());
    }
    m_kiv.reset();
    m_home.reset();
  }

  void theOptionNamesOneCommand_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("command");
    QTest::addColumn<int>("problems");
    QTest::newRow("none") << QStringList{"notes.kiv"} << QString() << 0;
    QTest::newRow("separate") << QStringList{"--run-command", "settings"} << "settings" << 0;
    QTest::newRow("joined") << QStringList{"--run-command=guide"} << "guide" << 0;
    QTest::newRow("among others") << QStringList{"a", "--run-command", "welcome-tour", "b"} << "welcome-tour"
                                  << 0;
    // Given twice, the option takes the later id: "guide" is replaced by "settings", and that is
    // no problem.
    QTest::newRow("the last one") << QStringList{"--run-command=guide", "--run-command=settings"}
                                  << "settings" << 0;
    QTest::newRow("no id") << QStringList{"--run-command"} << QString() << 1;
    // An id of spaces alone counts as none: no command and one problem, as when the id is left
    // out.
    QTest::newRow("empty id") << QStringList{"--run-command= "} << QString() << 1;
    // A longer name that merely begins like the option is neither read as it nor reported as a
    // problem.
    QTest::newRow("another option") << QStringList{"--run-commands=guide"} << QString() << 0;
  }
  void theOptionNamesOneCommand() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, command);
    QFETCH(int, problems);
    const StartOptions options = startOptionsFrom(arguments);
    // No command compares as an empty string, which is why the rows without one hold QString().
    QCOMPARE(options.runCommand.value_or(QString()), command);
    QCOMPARE(options.problems.size(), problems);
  }

  // A theme chosen through the palette is saved at once, where a test can see it from outside.
  void theProgramRunsTheNamedCommandAfterStart() {
    startKiv({QStringLiteral("--run-command"), QStringLiteral("theme-tokyo-night")});
    // Opens the file anew at each poll. Until the program has written it, the result is empty and
    // the wait goes on.
    const auto savedPreferences = [this] {
      QFile file(m_home->filePath(QStringLiteral(".kiv/preferences.json")));
      return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    QTRY_VERIFY_WITH_TIMEOUT(savedPreferences().contains("\"tokyo_night\""), kiv::test::patienceMs());
    QCOMPARE(m_kiv->state(), QProcess::Running);
  }

  void anUnknownCommandIsSaidOnStandardErrorAndTheProgramRunsOn() {
    startKiv({QStringLiteral("--run-command=make-coffee")});
    // Gathers the output over all polls, since each read takes away what it returns and the
    // message may come in pieces.
    QByteArray errors;
    QTRY_VERIFY_WITH_TIMEOUT((errors += m_kiv->readAllStandardError())
                                 .contains("Kiv: The command palette has no command \"make-coffee\"."),
                             kiv::test::patienceMs());
    QCOMPARE(m_kiv->state(), QProcess::Running);
  }

  void aMissingIdIsSaidAndTheProgramStartsAnyway() {
    startKiv({QStringLiteral("--run-command")});
    QByteArray errors;
    QTRY_VERIFY_WITH_TIMEOUT((errors += m_kiv->readAllStandardError()).contains("--run-command needs the id"),
                             kiv::test::patienceMs());
    // The socket's name is looked up at each poll. While none is known the name is empty, no file
    // exists under it, and the wait continues.
    const auto server = [this] {
      return SingleInstance::runningSocket(m_home->filePath(QStringLiteral(".kiv"))).value_or(QString());
    };
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(server()), kiv::test::patienceMs());
    QCOMPARE(m_kiv->state(), QProcess::Running);
  }

 private:
  // The program with a home, data folder and runtime folder of the test's own.
  void startKiv(const QStringList& arguments) {
    m_kiv = std::make_unique<QProcess>();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Settings inherited from the machine are taken out, and HOME leads to the temporary folder,
    // where the tests look for .kiv.
    for (const char* name : {"LOCALAPPDATA", "APPDATA", "ENGINE_LIB_DIR"})
      environment.remove(QLatin1String(name));
    for (const char* name : {"HOME", "XDG_RUNTIME_DIR"})
      environment.insert(QLatin1String(name), m_home->path());
    // Qt's offscreen platform lets the window be made without a display.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    m_kiv->setProcessEnvironment(environment);
    m_kiv->start(QStringLiteral(KIV_PROGRAM_PATH), arguments);
    QVERIFY(m_kiv->waitForStarted(kiv::test::patienceMs()));
  }

  std::unique_ptr<QTemporaryDir> m_home;
  std::unique_ptr<QProcess> m_kiv;
};

KIV_TEST_GUILESS_MAIN(RunCommandOptionTest)
#include "run_command_option_test.moc"
