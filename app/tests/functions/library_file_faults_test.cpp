#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "kiv/app/core/functions/default_functions.h"
#include "kiv/app/core/functions/function_store.h"
#include "support/manual_timer.h"
#include "support/test_data_folder.h"
#include "support/test_main.h"

using namespace kiv;

namespace {

// The engine's own copy of the library still holds the user's function "myfn".
struct EngineWithMyFn {
  QStringList calls;
  FunctionEngine engine() {
    FunctionEngine engine;
    engine.listFunctions = [this] {
      calls << QStringLiteral("list");
      return std::string(
          R"({"version":1,"functions":[{"name":"myfn","params":["x"],"body":"x * 2","description":"mine",)"
          R"("is_constant":false,"is_starter":false,"created_at":null},)"
          R"({"name":"roi","params":["a"],"body":"a","description":null,"is_constant":false,"is_starter":true,"created_at":null}]})");
    };
    engine.deleteFunction = [this](const std::string& name) {
      calls << QStringLiteral("delete ") + QString::fromStdString(name);
    };
    engine.importFunctions = [this](const std::string& json) {
      calls << QStringLiteral("import %1").arg(Json::parse(json).size());
      return true;
    };
    return engine;
  }
};

QByteArray libraryWithMyFn() {
  SavedFunction myfn;
  myfn.id = QStringLiteral("fn_1");
  myfn.name = QStringLiteral("myfn");
  myfn.parameters = {QStringLiteral("x")};
  myfn.body = QStringLiteral("x * 2");
  myfn.category = QStringLiteral("Custom");
  myfn.createdAt = myfn.updatedAt = QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5));
  Json list = Json::array({myfn.toJson()});
  return QByteArray::fromStdString(dumpIndented(list));
}

QStringList asideFiles(const QString& folder) {
  return QDir(folder).entryList({QStringLiteral("functions.json.unreadable-*")},
                                QDir::Files | QDir::Dirs | QDir::System | QDir::NoDotAndDotDot);
}

bool hasFunction(const FunctionStore& store, const QString& name) {
  return store.findByName(name).has_value();
}

}  // namespace

// A library file that cannot be read whole is moved aside, never mirrored over the engine's good
// copy: the user's functions come back from the engine and the user is told once.
class LibraryFileFaultsTest : public QObject {
  Q_OBJECT

 private slots:
  void aLibraryFileThatCannotBeReadKeepsTheUsersFunctions_data() {
    QTest::addColumn<QString>("fault");
    QTest::newRow("one changed byte") << "byte";
    QTest::newRow("truncated") << "truncated";
    QTest::newRow("empty") << "empty";
    QTest::newRow("wrongly typed") << "typed";
    QTest::newRow("deeply nested") << "nested";
    QTest::newRow("100 MB") << "large";
    QTest::newRow("a link") << "link";
    QTest::newRow("a folder") << "folder";
  }
  void aLibraryFileThatCannotBeReadKeepsTheUsersFunctions() {
    QFETCH(QString, fault);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("functions.json"));
    const QByteArray good = libraryWithMyFn();
    QByteArray written;
    if (fault == "byte") {
      written = good;
      written[written.indexOf("myfn") + 2] = ' ';  // the name "my n" is no name
    } else if (fault == "truncated") {
      written = good.left(good.size() / 2);
    } else if (fault == "typed") {
      written = R"({"functions": "myfn"})";
    } else if (fault == "nested") {
      written = QByteArray(100000, '[') + QByteArray(100000, ']');
    }
    const QString target = dir.filePath(QStringLiteral("elsewhere.json"));
    if (fault == "link") {
      writeBytes(target, good);
      QVERIFY(QFile::link(target, path));
    } else if (fault == "folder") {
      QVERIFY(QDir().mkpath(path));
    } else if (fault == "large") {
      QFile file(path);
      QVERIFY(file.open(QIODevice::WriteOnly));
      QVERIFY(file.resize(100LL * 1024 * 1024));
    } else {
      writeBytes(path, written);
    }

    EngineWithMyFn engine;
    FunctionStore store(engine.engine(), dir.path());
    store.initialize();
    QVERIFY2(!engine.calls.contains(QStringLiteral("delete myfn")), qPrintable(engine.calls.join(", ")));
    QVERIFY(hasFunction(store, QStringLiteral("myfn")));
    QCOMPARE(store.findByName(QStringLiteral("myfn"))->body, QStringLiteral("x * 2"));
    QVERIFY(hasFunction(store, QStringLiteral("tip")));

    const QStringList aside = asideFiles(dir.path());
    QCOMPARE(aside.size(), 1);
    const QString moved = dir.filePath(aside.first());
    if (fault == "link") {
      QVERIFY(QFileInfo(moved).isSymLink());
      QCOMPARE(readBytes(target), good);
    } else if (fault == "folder") {
      QVERIFY(QFileInfo(moved).isDir());
    } else if (fault != "large") {
      QCOMPARE(readBytes(moved), written);
    }
    // A new file holds the library with the function taken back.
    QVERIFY(QFileInfo(path).isFile() && !QFileInfo(path).isSymLink());
    QVERIFY(readBytes(path).contains("\"myfn\""));

    const std::optional<QString> notice = store.takePendingNotice();
    // An entry that does not read is named; a file that does not read as a list is told as a whole.
    QCOMPARE(notice.value_or(QString()),
             fault == "byte"
                 ? QStringLiteral("These saved functions could not be read and were left out: \"my n\". "
                                  "The file as it was is kept as ") +
                       aside.first() + QLatin1Char('.')
                 : QStringLiteral("Your functions file could not be read. It was moved to ") + aside.first());
    QVERIFY(!store.takePendingNotice());
    QVERIFY(!store.writeProblem());
  }

  // No library file beside an engine that still holds the user's functions is no first start: the
  // functions come back from the engine into a new file, and nothing is deleted there.
  void aMissingLibraryFileTakesTheEnginesFunctionsBack_data() {
    QTest::addColumn<bool>("danglingLink");
    QTest::newRow("missing") << false;
    QTest::newRow("a link to nothing") << true;
  }
  void aMissingLibraryFileTakesTheEnginesFunctionsBack() {
    QFETCH(bool, danglingLink);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("functions.json"));
    if (danglingLink) QVERIFY(QFile::link(dir.filePath(QStringLiteral("gone.json")), path));

    EngineWithMyFn engine;
    FunctionStore store(engine.engine(), dir.path());
    store.initialize();
    QVERIFY2(!engine.calls.contains(QStringLiteral("delete myfn")), qPrintable(engine.calls.join(", ")));
    QCOMPARE(store.findByName(QStringLiteral("myfn")).value_or(SavedFunction()).body,
             QStringLiteral("x * 2"));
    QVERIFY(hasFunction(store, QStringLiteral("tip")));
    QVERIFY(QFileInfo(path).isFile() && !QFileInfo(path).isSymLink());
    QVERIFY(readBytes(path).contains("\"myfn\""));
    QVERIFY(!store.writeProblem());
  }

  // A failed write of the library is kept as a problem and tried again until it succeeds.
  void aFailedLibraryWriteIsKeptAndRetried() {
    QTemporaryDir dir;
    EngineWithMyFn engine;
    FunctionStore store(engine.engine(), dir.path());
    ManualTimer* timer = nullptr;
    store.makeRetryTimer = [&timer] {
      auto made = std::make_unique<ManualTimer>();
      timer = made.get();
      return made;
    };
    const QString path = dir.filePath(QStringLiteral("functions.json"));
    QVERIFY(QDir().mkpath(path));  // a folder where the file is written
    QSignalSpy changes(&store, &FunctionStore::writeProblemChanged);
    SavedFunction added = *DefaultFunctions::all().begin();
    added.id = QStringLiteral("fn_new");
    added.name = QStringLiteral("doubled");
    QVERIFY(!store.addFunction(added).ok);
    QVERIFY(store.writeProblem());
    QCOMPARE(changes.count(), 1);
    QVERIFY(timer && timer->isActive());

    QVERIFY(QDir(path).removeRecursively());
    timer->advance(FunctionStore::kRetryDelay);
    QVERIFY(!store.writeProblem());
    QCOMPARE(changes.count(), 2);
    QVERIFY(readBytes(path).contains("\"doubled\""));
  }

  // A healthy file is read as it is: nothing moves, nobody is told, the engine follows the library.
  void aHealthyLibraryFileIsLeftAlone_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("engineKeepsMyFn");
    QTest::newRow("the user's list") << libraryWithMyFn() << true;
    QTest::newRow("an empty list") << QByteArray("[]") << false;
  }
  void aHealthyLibraryFileIsLeftAlone() {
    QFETCH(QByteArray, text);
    QFETCH(bool, engineKeepsMyFn);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("functions.json"));
    writeBytes(path, text);
    EngineWithMyFn engine;
    FunctionStore store(engine.engine(), dir.path());
    store.initialize();
    QVERIFY(asideFiles(dir.path()).isEmpty());
    QVERIFY(!store.takePendingNotice());
    QCOMPARE(!engine.calls.contains(QStringLiteral("delete myfn")), engineKeepsMyFn);
    QCOMPARE(hasFunction(store, QStringLiteral("myfn")), engineKeepsMyFn);
  }
};

KIV_TEST_GUILESS_MAIN(LibraryFileFaultsTest)
#include "library_file_faults_test.moc"
