/*
 * Puts a named pipe where each of four data files belongs, runs the start code that reads that
 * file, and checks that it came back without waiting. Three of the files must then be found under
 * a set-aside name with a notice pending; the built-ins marker must instead have been replaced by
 * a regular file. The pipe has to be in place before the reader runs, and its state is asked for
 * only afterwards.
 */
#include <QTest>
#include <memory>

#include "kiv/app/core/document/scratchpad_storage.h"
#include "kiv/app/core/functions/function_store.h"
#include "kiv/app/core/services/app_paths.h"
#include "kiv/app/features/help/onboarding.h"
#include "support/test_data_folder.h"
#include "support/test_main.h"
#include "test_support/pipe_in_place.h"

using namespace kiv;

namespace {

// Reports an empty function list, ignores deletions and accepts every import, so what the store
// does at start depends on the files alone.
FunctionEngine quietEngine() {
  FunctionEngine engine;
  engine.listFunctions = [] { return std::string(R"({"functions":[]})"); };
  engine.deleteFunction = [](const std::string&) {};
  engine.importFunctions = [](const std::string&) { return true; };
  return engine;
}

// QDir::System makes the listing include pipes on Unix; with QDir::Files alone a pipe that was set
// aside would go uncounted.
QStringList setAsideOf(const QString& folder, const QString& name) {
  return QDir(folder).entryList({name + QStringLiteral(".unreadable-*")},
                                QDir::Files | QDir::System | QDir::NoDotAndDotDot);
}

}  // namespace

// A pipe (or another file that is no regular file) where a data file belongs never holds the start:
// it is refused without waiting for a writer and set aside like a damaged file.
class DataFilePipesTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    m_folder = std::make_unique<TestDataFolder>();
    QVERIFY(AppPaths::dataDirectory());
  }
  void cleanup() { m_folder.reset(); }

  void aPipeInADataFilesPlaceIsSetAsideWithoutWaiting_data() {
    QTest::addColumn<QString>("name");
    QTest::newRow("the workspace") << "scratchpads.json";
    QTest::newRow("the function library") << "functions.json";
    QTest::newRow("the built-ins marker") << "functions_defaults.json";
    QTest::newRow("the welcome tour marker") << "onboarding.json";
  }
  void aPipeInADataFilesPlaceIsSetAsideWithoutWaiting() {
    QFETCH(QString, name);
    const QString path = m_folder->dataFile(name);
    test::PipeInPlace pipe(QFile::encodeName(path).toStdString());
    QVERIFY(pipe.made());
    bool setAside = true;
    if (name == QLatin1String("scratchpads.json")) {
      ScratchpadStorage storage;
      storage.preload();
      // A pipe under the workspace's name still counts as something there, so the start must not
      // pass for a first run.
      QVERIFY(!storage.isFirstRun());
      QVERIFY(storage.takePendingNotice());
    } else if (name == QLatin1String("functions.json")) {
      FunctionStore store(quietEngine(), m_folder->dataFolder());
      store.initialize();
      QVERIFY(store.takePendingNotice());
    } else if (name == QLatin1String("functions_defaults.json")) {
      // A readable library stands beside the pipe, so the marker is the only one of the two files
      // that cannot be read.
      writeBytes(m_folder->dataFile(QStringLiteral("functions.json")),
                 R"([{"id": "fn_1", "name": "myfn", "parameters": ["x"], "body": "x * 2"}])");
      FunctionStore store(quietEngine(), m_folder->dataFolder());
      store.initialize();
      // A marker is no user data: one that cannot be read is replaced by a sound one.
      setAside = false;
      // isFile is false for a pipe, so this holds only once a regular file has taken its place.
      QVERIFY(QFileInfo(path).isFile());
    } else {
      QVERIFY(OnboardingService::shouldShowTour());
      QVERIFY(OnboardingService::takePendingNotice());
    }
    QVERIFY2(!pipe.released(), "the start waited on the pipe");
    if (setAside) QCOMPARE(setAsideOf(m_folder->dataFolder(), name).size(), 1);
  }

 private:
  std::unique_ptr<TestDataFolder> m_folder;
};

KIV_TEST_GUILESS_MAIN(DataFilePipesTest)
#include "data_file_pipes_test.moc"
