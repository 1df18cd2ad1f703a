#pragma once

#include <fcntl.h>
#include <grp.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/statvfs.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>
#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>
#include <QTest>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

#include "kiv/app/api/engine_library_path.h"
#include "single_instance.h"
#include "support/test_patience.h"
#include "test_support/unprivileged.h"

namespace kiv::test {

namespace read_only_mount {

// Writes text into a file of /proc; only system calls, as in a child between fork and exec.
inline bool writeProcFile(const char* path, const char* text) {
  const int fd = ::open(path, O_WRONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const ssize_t length = static_cast<ssize_t>(std::strlen(text));
  const bool written = ::write(fd, text, static_cast<size_t>(length)) == length;
  ::close(fd);
  return written;
}

// "id id 1": the one id of a user namespace, mapped onto itself.
inline void identityMap(unsigned id, char (&text)[64]) {
  char digits[16];
  int count = 0;
  do {
    digits[count++] = static_cast<char>('0' + id % 10);
    id /= 10;
  } while (id != 0);
  char* out = text;
  for (int copy = 0; copy < 2; ++copy) {
    for (int i = count - 1; i >= 0; --i) *out++ = digits[i];
    *out++ = ' ';
  }
  *out++ = '1';
  *out = '\0';
}

// Puts this process (and what it runs) in a mount namespace of its own where the folder is on a
// read-only mount: it is bound onto itself and remounted read-only, so every write in it fails with
// EROFS as on a read-only disk, while the rest of the system still sees it writable. The superuser
// does it directly; another user in a user namespace of its own, mapped onto the same user. Only
// system calls, for a child between fork and exec; false when the system allows neither.
inline bool enter(const char* folder) {
  const uid_t user = ::geteuid();
  const gid_t group = ::getegid();
  if (::unshare(CLONE_NEWNS) != 0) {
    char userMap[64];
    char groupMap[64];
    identityMap(user, userMap);
    identityMap(group, groupMap);
    if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0 || !writeProcFile("/proc/self/setgroups", "deny") ||
        !writeProcFile("/proc/self/uid_map", userMap) || !writeProcFile("/proc/self/gid_map", groupMap))
      return false;
  }
  // The mount stays in this namespace; the folder's other options are kept, as a user namespace
  // may not drop them.
  struct statvfs options {};
  if (::statvfs(folder, &options) != 0) return false;
  unsigned long kept = 0;
  if (options.f_flag & ST_NOSUID) kept |= MS_NOSUID;
  if (options.f_flag & ST_NODEV) kept |= MS_NODEV;
  if (options.f_flag & ST_NOEXEC) kept |= MS_NOEXEC;
  if (options.f_flag & ST_NOATIME) kept |= MS_NOATIME;
  if (options.f_flag & ST_NODIRATIME) kept |= MS_NODIRATIME;
  if (options.f_flag & ST_RELATIME) kept |= MS_RELATIME;
  return ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
         ::mount(folder, folder, nullptr, MS_BIND, nullptr) == 0 &&
         ::mount(nullptr, folder, nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY | kept, nullptr) == 0;
}

// Why no start can be given the folder on a read-only mount here; nothing when one can.
inline std::optional<QString> problem(const QString& folder) {
  const QByteArray native = QFile::encodeName(folder);
  const pid_t child = ::fork();
  if (child < 0) return QStringLiteral("no process to try a read-only mount in");
  if (child == 0) {
    const bool readOnly =
        enter(native.constData()) && ::access(native.constData(), W_OK) != 0 && errno == EROFS;
    ::_exit(readOnly ? 0 : 1);
  }
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return std::nullopt;
  return QStringLiteral("this system lets no process mount a folder read-only in a namespace of its own");
}

}  // namespace read_only_mount

// The program as the unprivileged user can run it. The build tree may lie in a folder that user
// cannot enter (a checkout in a private temporary folder), so the program and the engine library
// it loads from beside itself are copied, once per test program, into a temporary folder open to
// all. Holds why no such copy could be made instead, when that is so.
class UnprivilegedProgram {
 public:
  static const UnprivilegedProgram& instance() {
    static const UnprivilegedProgram program;
    return program;
  }

  // The copy of the program; empty when none could be made.
  QString path() const { return m_path; }
  // Why the unprivileged user cannot run the program; nothing when it can.
  std::optional<QString> problem() const { return m_problem; }

 private:
  UnprivilegedProgram() {
    if (!m_folder.isValid()) {
      m_problem =
          QStringLiteral("no temporary folder for a copy of the program: %1").arg(m_folder.errorString());
      return;
    }
    constexpr QFileDevice::Permissions kOpenToAll =
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup |
        QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther;
    QFile::setPermissions(m_folder.path(), kOpenToAll);
    const QFileInfo program(QStringLiteral(KIV_PROGRAM_PATH));
    const QString engine = QDir(program.absolutePath()).filePath(engineLibraryFileName());
    for (const QString& original : {program.absoluteFilePath(), engine}) {
      const QString copy = m_folder.filePath(QFileInfo(original).fileName());
      if (!QFile::copy(original, copy) || !QFile::setPermissions(copy, kOpenToAll)) {
        m_problem = QStringLiteral("%1 could not be copied to %2").arg(original, copy);
        return;
      }
    }
    const QByteArray copied = QFile::encodeName(m_folder.filePath(program.fileName()));
    const QByteArray library = QFile::encodeName(m_folder.filePath(engineLibraryFileName()));
    // Every folder above the copy must let the user through too.
    const std::string refused = run_unprivileged({}, [&copied, &library]() -> std::string {
      if (::access(copied.constData(), X_OK) == 0 && ::access(library.constData(), R_OK) == 0) return {};
      const int why = errno;
      return std::string("the user ") + std::to_string(kUnprivilegedUser) + " cannot reach " +
             copied.constData() + ": " + std::strerror(why);
    });
    if (!refused.empty()) {
      m_problem = QString::fromStdString(refused);
      return;
    }
    m_path = QString::fromLocal8Bit(copied);
  }

  QTemporaryDir m_folder{QDir(QDir::tempPath()).filePath(QStringLiteral("kiv-program-XXXXXX"))};
  QString m_path;
  std::optional<QString> m_problem;
};

// Waits for a program just started to run; why it does not, when it does not. The test fails
// saying so, where an abort would end the whole test program without a word of the reason.
inline bool startedOrFailed(QProcess& process) {
  if (process.waitForStarted(kiv::test::patienceMs())) return true;
  const QString why =
      QStringLiteral("%1 did not start: %2 (%3)")
          .arg(process.program(), process.errorString(), QString::fromLatin1(kiv::test::timeLeftNote()));
  QTest::qFail(qPrintable(why), __FILE__, __LINE__);
  return false;
}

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

  // Every later start finds the folder on a read-only file system (see read_only_mount::enter;
  // read_only_mount::problem says whether this system allows it).
  void setReadOnlyMount(const QString& folder) { m_readOnlyMount = QFile::encodeName(folder); }

  // Why a start as the unprivileged user cannot be made here; nothing when it can, or when the
  // tests do not run as the superuser and so start the program as themselves.
  static std::optional<QString> unprivilegedProblem() {
    if (::geteuid() != 0) return std::nullopt;
    return UnprivilegedProgram::instance().problem();
  }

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
    process->setChildProcessModifier([dropRights, diskFull = m_diskFull, readOnly = m_readOnlyMount] {
      if (!readOnly.isEmpty() && !read_only_mount::enter(readOnly.constData())) ::_exit(126);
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
    process->start(dropRights ? UnprivilegedProgram::instance().path() : QStringLiteral(KIV_PROGRAM_PATH),
                   {});
    startedOrFailed(*process);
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

  // Whether every thread of the process has stopped. A stop signal is taken by one thread when it
  // next runs, so on a busy machine the others may run on for a while after kill() has returned.
  static bool stopped(qint64 processId) {
    const QDir tasks(QStringLiteral("/proc/%1/task").arg(processId));
    const QStringList threads = tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    if (threads.isEmpty()) return false;
    for (const QString& thread : threads) {
      QFile stat(tasks.filePath(thread + QStringLiteral("/stat")));
      if (!stat.open(QIODevice::ReadOnly)) return false;
      // "pid (name) S ...": the state follows the name's closing bracket.
      const QByteArray line = stat.readAll();
      const qsizetype end = line.lastIndexOf(')');
      if (end < 0 || line.mid(end + 2, 1) != "T") return false;
    }
    return true;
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
  QByteArray m_readOnlyMount;
  std::vector<std::unique_ptr<QProcess>> m_processes;
};

}  // namespace kiv::test
