#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <cstring>
#include <memory>

#include "kiv_processes.h"
#include "support/test_main.h"
#include "support/test_patience.h"

using namespace kiv;

namespace {

// Every file the program or its engine reads from the data folder at start.
const char* const kDataFiles[] = {
    "preferences.json",        "editor_preferences.json", "ui_prefs.json",        "scratchpads.json",
    "functions.json",          "functions_defaults.json", "saved_functions.json", "currency_rates.json",
    "locale_preferences.json", "onboarding.json",
};

QByteArray nested(const QByteArray& open, const QByteArray& close, int levels) {
  return open.repeated(levels) + "1" + close.repeated(levels);
}

// What the kind of hostile file holds in place of the file called name; empty for kinds that are no
// regular file.
QByteArray hostileBytes(const QString& kind, const QString& name) {
  if (kind == QLatin1String("objects nested 100,000 deep")) return nested("{\"a\":", "}", 100'000);
  if (kind == QLatin1String("arrays nested 100,000 deep")) return nested("[", "]", 100'000);
  if (kind == QLatin1String("a 50 MB string")) {
    // Made once and shared by every file: on a busy machine each fresh 50 MB costs seconds.
    static const QByteArray bytes = [] {
      constexpr qsizetype kSize = 50 * 1024 * 1024;
      QByteArray text;
      text.reserve(kSize + 32);
      return text.append("{\"version\":1,\"a\":\"").append(kSize, 'x').append("\"}");
    }();
    return bytes;
  }
  if (kind == QLatin1String("wrong types"))
    return R"({"version":"one","pages":{"a":1},"functions":7,"usd":[],"activeIndex":"0","fontSize":"big",)"
           R"("angleUnit":5,"themeId":[],"showLineNumbers":"no","language":3,"completed":"yes"})";
  if (kind == QLatin1String("values that are no choice"))
    return R"({"version":1,"angleUnit":"radians","roundingMode":"nearest","themeId":"none","language":"xx",)"
           R"("customRates":{"USD/MAD":"ten"},"bitwiseWordSize":12,"syncFrequency":"2h"})";
  if (kind == QLatin1String("huge numbers"))
    return R"({"version":99999999999999999999999,"fontSize":1e400,"activeIndex":1e400,)"
           R"("decimalPrecision":99999999999999999999999,"functions":[{"name":"f","body":"1","created_at":1e400}]})";
  if (kind == QLatin1String("invalid UTF-8"))
    return "{\"version\":1,\"" + name.toLatin1() + "\":\"\xff\xfe\xc3\x28\"}";
  return {};
}

// The entries of the data folder that hold what was planted under name: the file itself or a copy
// of it set aside under a longer name.
QStringList entriesOf(const QDir& data, const QString& name) {
  return data.entryList({name, name + QStringLiteral(".*")}, QDir::AllEntries | QDir::System | QDir::Hidden);
}

}  // namespace

// Every data file hostile in one way at once (nested past any walk, too large, of wrong types, of no
// offered choice, past every number, not UTF-8, a pipe, a link out of the folder): the program still
// makes its window, keeps what it found (in place or set aside whole) and names every copy it set
// aside to the user.
class HostileDataFolderTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    m_temp = std::make_unique<QTemporaryDir>();
    m_kiv = std::make_unique<test::KivProcesses>();
  }
  void cleanup() {
    m_kiv.reset();
    m_temp.reset();
  }

  void aStartOnHostileFilesMakesItsWindowAndLosesNothing_data() {
    QTest::addColumn<QString>("kind");
    for (const char* kind :
         {"objects nested 100,000 deep", "arrays nested 100,000 deep", "a 50 MB string", "wrong types",
          "values that are no choice", "huge numbers", "invalid UTF-8", "pipes", "links out of the folder"})
      QTest::newRow(kind) << kind;
  }
  void aStartOnHostileFilesMakesItsWindowAndLosesNothing() {
    QFETCH(QString, kind);
    const QString home = test::KivProcesses::privateFolder(m_temp->filePath(QStringLiteral("home")));
    const QString dataPath = test::KivProcesses::privateFolder(QDir(home).filePath(QStringLiteral(".kiv")));
    const QString outside = test::KivProcesses::privateFolder(m_temp->filePath(QStringLiteral("outside")));
    const QDir data(dataPath);
    for (const char* file : kDataFiles) {
      const QString name = QLatin1String(file);
      const QByteArray path = QFile::encodeName(data.filePath(name));
      if (kind == QLatin1String("pipes")) {
        QCOMPARE(::mkfifo(path.constData(), 0600), 0);
      } else if (kind == QLatin1String("links out of the folder")) {
        const QString target = QDir(outside).filePath(name);
        writeFile(target, "{\"outside\":true}");
        QCOMPARE(::symlink(QFile::encodeName(target).constData(), path.constData()), 0);
      } else {
        writeFile(data.filePath(name), hostileBytes(kind, name));
      }
    }

    QProcess& kiv =
        m_kiv->start(home, test::KivProcesses::privateFolder(m_temp->filePath(QStringLiteral("run"))));
    QByteArray errors;
    const auto setAside = [&data] {
      QStringList copies;
      for (const QString& entry : data.entryList(QDir::AllEntries | QDir::System | QDir::Hidden))
        if (entry.contains(QLatin1String(".unreadable-")) || entry.contains(QLatin1String(".corrupted_")))
          copies << entry;
      return copies;
    };
    // The window is made and tells the user of the files: every copy set aside is named.
    QTRY_VERIFY2_WITH_TIMEOUT(
        [&] {
          errors += kiv.readAllStandardError();
          for (const QString& copy : setAside())
            if (!errors.contains(copy.toUtf8())) return false;
          return errors.contains("Told the user:");
        }(),
        qPrintable(QStringLiteral("not named: %1\n%2").arg(setAside().join(u' '), QString::fromUtf8(errors))),
        kiv::test::patienceMs());
    QCOMPARE(kiv.state(), QProcess::Running);
    QVERIFY(test::KivProcesses::listens(dataPath));

    // Ended as closing the window ends it: nothing of what was planted is gone.
    QCOMPARE(::kill(static_cast<pid_t>(kiv.processId()), SIGTERM), 0);
    QVERIFY(kiv.waitForFinished(kiv::test::patienceMs()));
    errors += kiv.readAllStandardError();
    QVERIFY2(kiv.exitStatus() == QProcess::NormalExit && kiv.exitCode() == 0,
             qPrintable(QStringLiteral("ended with %1 (%2): %3")
                            .arg(kiv.exitCode())
                            .arg(kiv.exitStatus() == QProcess::NormalExit ? "normally" : "crashed",
                                 QString::fromUtf8(errors))));
    for (const char* file : kDataFiles) {
      const QString name = QLatin1String(file);
      const QStringList entries = entriesOf(data, name);
      const QByteArray planted = hostileBytes(kind, name);
      bool kept = false;
      QStringList files;
      for (const QString& entry : entries) {
        const QFileInfo info(data.filePath(entry));
        if (kind == QLatin1String("pipes")) {
          struct stat status {};
          kept = kept || (::lstat(QFile::encodeName(info.filePath()).constData(), &status) == 0 &&
                          S_ISFIFO(status.st_mode));
        } else if (kind == QLatin1String("links out of the folder")) {
          // The link stays (in place or set aside), or what was read through it is written in the
          // folder in its place; the file it leads to is never written (checked below).
          kept = kept || info.symLinkTarget() == QDir(outside).filePath(name) ||
                 (info.isFile() && !info.isSymLink() &&
                  holdsAllOf(readFile(info.filePath()), QByteArrayLiteral("{\"outside\":true}")));
        } else if (info.isFile() && !info.isSymLink()) {
          files << info.filePath();
        }
      }
      // The planted bytes themselves first: a copy set aside whole is found without reading a file
      // of 50 MB into memory, nor as JSON.
      kept = kept ||
             std::any_of(files.cbegin(), files.cend(),
                         [&](const QString& path) { return holdsBytes(path, planted); }) ||
             std::any_of(files.cbegin(), files.cend(),
                         [&](const QString& path) { return holdsAllOf(readFile(path), planted); });
      QVERIFY2(kept, qPrintable(name + QStringLiteral(" is lost; the folder holds ") + entries.join(u' ')));
    }
    if (kind == QLatin1String("links out of the folder")) {
      for (const char* file : kDataFiles)
        QCOMPARE(readFile(QDir(outside).filePath(QLatin1String(file))), QByteArray("{\"outside\":true}"));
    }
  }

 private:
  // Whether the text holds what was planted: the same bytes, or, rewritten by the program, an object
  // with every member of the planted one (a file of settings whose every key read).
  static bool holdsAllOf(const QByteArray& text, const QByteArray& planted) {
    if (text == planted) return true;
    const QJsonDocument now = QJsonDocument::fromJson(text);
    const QJsonDocument before = QJsonDocument::fromJson(planted);
    if (!now.isObject() || !before.isObject()) return false;
    const QJsonObject members = before.object();
    for (auto it = members.begin(); it != members.end(); ++it)
      if (now.object().value(it.key()) != it.value()) return false;
    return true;
  }
  // Whether the file holds exactly these bytes, read a stretch at a time.
  static bool holdsBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (file.size() != bytes.size() || !file.open(QIODevice::ReadOnly)) return false;
    QByteArray stretch(1024 * 1024, Qt::Uninitialized);
    for (qsizetype at = 0; at < bytes.size();) {
      const qint64 read = file.read(stretch.data(), std::min(stretch.size(), bytes.size() - at));
      if (read <= 0 ||
          std::memcmp(stretch.constData(), bytes.constData() + at, static_cast<size_t>(read)) != 0)
        return false;
      at += read;
    }
    return true;
  }
  static void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
  }
  static QByteArray readFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll();
  }

  std::unique_ptr<QTemporaryDir> m_temp;
  std::unique_ptr<test::KivProcesses> m_kiv;
};

KIV_TEST_GUILESS_MAIN(HostileDataFolderTest)
#include "hostile_data_folder_test.moc"
