#include <sys/stat.h>
#include <unistd.h>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <vector>

#include "kiv_processes.h"
#include "single_instance.h"
#include "support/test_main.h"
#include "support/test_patience.h"

using namespace kiv;

namespace {

// Sets or removes an environment variable for the life of the object.
class ScopedEnvironment {
 public:
  ScopedEnvironment(const char* name, std::optional<QByteArray> value)
      : m_name(name), m_old(qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt) {
    if (value)
      qputenv(name, *value);
    else
      qunsetenv(name);
  }
  ~ScopedEnvironment() {
    if (m_old)
      qputenv(m_name, *m_old);
    else
      qunsetenv(m_name);
  }

 private:
  const char* m_name;
  std::optional<QByteArray> m_old;
};

QString fallbackFolderIn(const QString& temp) {
  return temp + QStringLiteral("/runtime-") + SingleInstance::currentUser();
}

}  // namespace

// Where a start of kiv meets the running one: a socket in a folder only this user can enter, named in
// the data folder's lock file. A folder or file that another user planted in the shared temporary
// folder is never taken for one, and a holder of the lock that does not answer refuses the start.
class StartHandOverTest : public QObject {
  Q_OBJECT

 private slots:
  void init() { m_temp = std::make_unique<QTemporaryDir>(); }
  void cleanup() {
    for (auto& process : m_processes) {
      process->kill();
      process->waitForFinished(kiv::test::patienceMs());
    }
    m_processes.clear();
    m_temp.reset();
  }

  void theRuntimeFolderIsUsedOnlyWhenItIsPrivate_data() {
    QTest::addColumn<QString>("planted");
    QTest::addColumn<bool>("used");
    QTest::newRow("missing: made private") << "missing" << true;
    QTest::newRow("private") << "0700" << true;
    QTest::newRow("open to the group and others") << "0755" << false;
    QTest::newRow("writable by all") << "0777" << false;
    QTest::newRow("a link to a private folder") << "link" << false;
    QTest::newRow("a file") << "file" << false;
    if (::geteuid() == 0) QTest::newRow("owned by another user") << "nobody" << false;
  }
  void theRuntimeFolderIsUsedOnlyWhenItIsPrivate() {
    QFETCH(QString, planted);
    QFETCH(bool, used);
    ScopedEnvironment noRuntime("XDG_RUNTIME_DIR", std::nullopt);
    ScopedEnvironment temp("TMPDIR", QFile::encodeName(m_temp->path()));
    const QString folder = fallbackFolderIn(m_temp->path());
    plant(planted, folder);

    QCOMPARE(SingleInstance::socketFolders().contains(folder), used);
    SingleInstance instance(dataFolder());
    QCOMPARE(instance.start(), SingleInstance::Role::First);
    QCOMPARE(QFileInfo(instance.socketPath()).absolutePath() == folder, used);
    QVERIFY(SingleInstance::isPrivateFolder(QFileInfo(instance.socketPath()).absolutePath()));
  }

  void aLooseRuntimeFolderNamedByTheEnvironmentIsNotUsed() {
    QDir(m_temp->path()).mkdir(QStringLiteral("xdg"));
    const QString xdg = m_temp->filePath(QStringLiteral("xdg"));
    ::chmod(QFile::encodeName(xdg).constData(), 0755);
    ScopedEnvironment runtime("XDG_RUNTIME_DIR", QFile::encodeName(xdg));
    ScopedEnvironment temp("TMPDIR", QFile::encodeName(m_temp->path()));
    QCOMPARE(SingleInstance::socketFolders(), QStringList{fallbackFolderIn(m_temp->path())});
  }

  // A lock held by a process that does not answer is no reason to run beside it: the start is
  // refused and says so, naming the lock file.
  void aHeldLockWhoseHolderNeverAnswersRefusesTheStart_data() {
    QTest::addColumn<bool>("listening");
    QTest::newRow("nobody listens") << false;
    QTest::newRow("a listener that says nothing") << true;
  }
  void aHeldLockWhoseHolderNeverAnswersRefusesTheStart() {
    QFETCH(bool, listening);
    DataFolderLock held(dataFolder());
    QCOMPARE(held.tryLock(), DataFolderLock::Status::Taken);
    QLocalServer silent;
    const QString socket = m_temp->filePath(QStringLiteral("silent.socket"));
    if (listening) QVERIFY(silent.listen(socket));
    QVERIFY(held.writeNote("kiv 1\nsocket " + QFile::encodeName(socket) + "\n"));
    SingleInstance later(dataFolder(), {m_temp->path()});
    later.setAnswerWait(std::chrono::milliseconds(300));
    QCOMPARE(later.start(), SingleInstance::Role::Refused);
    QVERIFY2(later.refusal().contains(held.path()), qPrintable(later.refusal()));
  }

  // The whole program, with no runtime folder named and the shared temporary folder's runtime
  // folder open to all, with a file planted where its socket would go.
  void aPlantedRuntimeFolderDoesNotStopTheProgram() {
    const QString folder = fallbackFolderIn(m_temp->path());
    QVERIFY(QDir().mkpath(folder));
    ::chmod(QFile::encodeName(folder).constData(), 0777);
    QFile planted(QDir(folder).filePath(SingleInstance::socketName(dataFolder())));
    QVERIFY(planted.open(QIODevice::WriteOnly));
    planted.close();

    QProcess& kiv = start(std::nullopt);
    // It runs, listening in a private folder of its own.
    QTRY_VERIFY_WITH_TIMEOUT(!ownSocket().isEmpty(), kiv::test::patienceMs());
    QCOMPARE(kiv.state(), QProcess::Running);
    QVERIFY(SingleInstance::isPrivateFolder(QFileInfo(ownSocket()).absolutePath()));
    QVERIFY(QFileInfo(planted).isFile());
  }

  // Two starts on one data folder meet there, whatever runtime folder each was given: the later one
  // hands over to the first and ends, so the sheets never have two writers.
  void twoStartsOnOneDataFolderMeetWhateverTheirRuntimeFolders_data() {
    QTest::addColumn<bool>("sharedRuntimeTaken");
    QTest::newRow("each given a runtime folder of its own") << false;
    if (::geteuid() == 0) QTest::newRow("none given, the shared one another user's") << true;
  }
  void twoStartsOnOneDataFolderMeetWhateverTheirRuntimeFolders() {
    QFETCH(bool, sharedRuntimeTaken);
    std::optional<QString> firstRuntime, secondRuntime;
    if (sharedRuntimeTaken) {
      plant(QStringLiteral("nobody"), fallbackFolderIn(m_temp->path()));
    } else {
      for (const char* name : {"one", "two"}) {
        QDir(m_temp->path()).mkdir(QLatin1String(name));
        ::chmod(QFile::encodeName(m_temp->filePath(QLatin1String(name))).constData(), 0700);
      }
      firstRuntime = m_temp->filePath(QStringLiteral("one"));
      secondRuntime = m_temp->filePath(QStringLiteral("two"));
    }
    QProcess& first = start(firstRuntime);
    QTRY_VERIFY_WITH_TIMEOUT(SingleInstance::runningSocket(dataFolder()), kiv::test::patienceMs());

    QProcess& second = start(secondRuntime);
    QVERIFY(second.waitForFinished(kiv::test::patienceMs()));
    QCOMPARE(second.exitCode(), 0);
    QVERIFY(QString::fromUtf8(second.readAllStandardError()).contains(QStringLiteral("already running")));
    QCOMPARE(first.state(), QProcess::Running);
  }

  void aSecondStartSaysThatItHandedOver() {
    QDir(m_temp->path()).mkdir(QStringLiteral("runtime"));
    const QString runtime = m_temp->filePath(QStringLiteral("runtime"));
    ::chmod(QFile::encodeName(runtime).constData(), 0700);
    QProcess& first = start(runtime);
    QTRY_VERIFY_WITH_TIMEOUT(
        QFileInfo::exists(SingleInstance::runningSocket(dataFolder()).value_or(QString())),
        kiv::test::patienceMs());

    QProcess& second = start(runtime);
    QVERIFY(second.waitForFinished(kiv::test::patienceMs()));
    QCOMPARE(second.exitCode(), 0);
    QVERIFY(QString::fromUtf8(second.readAllStandardError()).contains(QStringLiteral("already running")));
    QCOMPARE(first.state(), QProcess::Running);
  }

 private:
  void plant(const QString& kind, const QString& folder) {
    const QByteArray native = QFile::encodeName(folder);
    if (kind == QLatin1String("missing")) return;
    if (kind == QLatin1String("file")) {
      QFile file(folder);
      QVERIFY(file.open(QIODevice::WriteOnly));
      return;
    }
    if (kind == QLatin1String("link")) {
      const QString target = m_temp->filePath(QStringLiteral("elsewhere"));
      QVERIFY(QDir().mkpath(target));
      ::chmod(QFile::encodeName(target).constData(), 0700);
      QVERIFY(QFile::link(target, folder));
      return;
    }
    QVERIFY(QDir().mkpath(folder));
    if (kind == QLatin1String("nobody")) {
      QCOMPARE(::chown(native.constData(), 65534, 65534), 0);
      ::chmod(native.constData(), 0700);
      return;
    }
    ::chmod(native.constData(), kind.toUInt(nullptr, 8));
  }

  QString dataFolder() const {
    const QString folder = m_temp->filePath(QStringLiteral(".kiv"));
    QDir().mkpath(folder);
    return folder;
  }

  // The socket of a program that runs in a private folder of its own in the temporary folder.
  QString ownSocket() const {
    QDirIterator found(m_temp->path(), {QStringLiteral("*.socket")}, QDir::System | QDir::Files,
                       QDirIterator::Subdirectories);
    while (found.hasNext()) {
      const QString path = found.next();
      if (QFileInfo(path).absolutePath().startsWith(m_temp->filePath(QStringLiteral("kiv-")))) return path;
    }
    return {};
  }

  QProcess& start(const std::optional<QString>& runtime) {
    auto process = std::make_unique<QProcess>();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (runtime)
      environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), *runtime);
    else
      environment.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    environment.insert(QStringLiteral("TMPDIR"), m_temp->path());
    environment.remove(QStringLiteral("LOCALAPPDATA"));
    environment.remove(QStringLiteral("APPDATA"));
    environment.remove(QStringLiteral("ENGINE_LIB_DIR"));
    environment.insert(QStringLiteral("HOME"), m_temp->path());
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    process->setProcessEnvironment(environment);
    process->start(QStringLiteral(KIV_PROGRAM_PATH), {});
    test::startedOrFailed(*process);
    m_processes.push_back(std::move(process));
    return *m_processes.back();
  }

  std::unique_ptr<QTemporaryDir> m_temp;
  std::vector<std::unique_ptr<QProcess>> m_processes;
};

KIV_TEST_GUILESS_MAIN(StartHandOverTest)
#include "start_hand_over_test.moc"
