#pragma once

#include <grp.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/types.h>
#include <unistd.h>
#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QProcess>
#include <QString>
#include <memory>
#include <vector>

#include "single_instance.h"
#include "support/test_patience.h"
#include "test_support/unprivileged.h"

namespace kiv::test {

// Real starts of the program for the tests, each with the home (and so the data folder) and the
// runtime folder it is given, as the test's user or as the unprivileged one; all still running are
// ended with the object.
class KivProcesses {
 public:
  KivProcesses() = default;
  KivProcesses(const KivProcesses&) = delete;
  KivProcesses& operator=(const KivProcesses&) = delete;
  ~KivProcesses() {
    for (auto& process : m_processes) {
      ::kill(static_cast<pid_t>(process->processId()), SIGCONT);
      process->kill();
      process->waitForFinished(kiv::test::patienceMs());
    }
  }

  // The temporary folder of the starts (TMPDIR).
  void setTemporaryFolder(const QString& folder) { m_temporaryFolder = folder; }

  // Every later start may write no byte into any file, as on a full disk (the size limit 0).
  void setDiskFull(bool full) { m_diskFull = full; }

  QProcess& start(const QString& home, const QString& runtime, bool unprivileged = false) {
    auto process = std::make_unique<QProcess>();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"LOCALAPPDATA", "APPDATA", "ENGINE_LIB_DIR"})
      environment.remove(QLatin1String(name));
    environment.insert(QStringLiteral("HOME"), home);
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    if (!m_temporaryFolder.isEmpty()) environment.insert(QStringLiteral("TMPDIR"), m_temporaryFolder);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    process->setProcessEnvironment(environment);
    const bool dropRights = unprivileged && ::geteuid() == 0;
    process->setChildProcessModifier([dropRights, diskFull = m_diskFull] {
      if (diskFull) {
        // A write past the limit fails with EFBIG, as a full disk's fails with ENOSPC.
        ::signal(SIGXFSZ, SIG_IGN);
        const rlimit none{0, 0};
        ::setrlimit(RLIMIT_FSIZE, &none);
      }
      // A process group of its own: a stopped program is not woken by the kernel when other
      // processes of the test's group end.
      ::setpgid(0, 0);
      if (dropRights && (::setgroups(0, nullptr) != 0 || ::setgid(kUnprivilegedGroup) != 0 ||
                         ::setuid(kUnprivilegedUser) != 0))
        ::_exit(127);
    });
    process->start(QStringLiteral(KIV_PROGRAM_PATH), {});
    if (!process->waitForStarted(kiv::test::patienceMs())) qFatal("kiv did not start");
    m_processes.push_back(std::move(process));
    return *m_processes.back();
  }

  // The folder at path, made with its parents, that only the user may enter.
  static QString privateFolder(const QString& path) {
    QDir().mkpath(path);
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return path;
  }

  // Whether the program that holds the data folder's lock listens where its lock file says.
  static bool listens(const QString& dataFolder) {
    const std::optional<QString> socket = SingleInstance::runningSocket(dataFolder);
    if (!socket) return false;
    QLocalSocket probe;
    probe.connectToServer(*socket);
    return probe.waitForConnected(200);
  }

  // Every entry below a folder with its size, time of change and owner, to see that nothing wrote.
  static QStringList snapshot(const QString& folder) {
    QStringList entries;
    QDirIterator it(folder, QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
      const QFileInfo info(it.next());
      entries << QStringLiteral("%1 %2 %3 %4")
                     .arg(info.filePath())
                     .arg(info.size())
                     .arg(info.lastModified().toMSecsSinceEpoch())
                     .arg(info.ownerId());
    }
    entries.sort();
    return entries;
  }

 private:
  QString m_temporaryFolder;
  bool m_diskFull = false;
  std::vector<std::unique_ptr<QProcess>> m_processes;
};

}  // namespace kiv::test
