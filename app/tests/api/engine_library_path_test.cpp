/*
 * Checks which library path locateEngineLibrary() chooses from an optional development folder and
 * the program's folder. init() makes a new temporary folder tree for each test and puts a library
 * file beside the program, so falling back is always possible. The tests then vary the development
 * folder: holding the library, lacking it, not named, empty or relative.
 */
#include <QTest>

#include "kiv/app/api/engine_library_path.h"
#include "support/test_data_folder.h"
#include "support/test_main.h"

using kiv::locateEngineLibrary;

class EngineLibraryPathTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<TestDataFolder> m_folder;
  QString m_program;

  QString libraryIn(const QString& folder) const { return folder + QStringLiteral("/libkiv_core.so"); }

 private slots:
  void init() {
    m_folder = std::make_unique<TestDataFolder>();
    m_program = m_folder->folder(QStringLiteral("program"));
    // The file contents only tell the copies apart for a reader; the tests compare paths.
    writeBytes(libraryIn(m_program), "beside the program");
  }

  void prefersTheDevelopmentFolderThatHoldsTheLibrary() {
    const QString development = m_folder->folder(QStringLiteral("build"));
    writeBytes(libraryIn(development), "development build");
    kiv::EngineLibraryPath found = locateEngineLibrary(development, m_program);
    QCOMPARE(found.path, libraryIn(development));
    QVERIFY(found.fallbackNote.isEmpty());
    // A trailing slash on the folder must not end up doubled in the path.
    QCOMPARE(locateEngineLibrary(development + QLatin1Char('/'), m_program).path, libraryIn(development));
  }

  void fallsBackToTheProgramFolderWhenTheDevelopmentFolderLacksIt() {
    const QString development = m_folder->folder(QStringLiteral("empty"));
    kiv::EngineLibraryPath found = locateEngineLibrary(development, m_program);
    QCOMPARE(found.path, libraryIn(m_program));
    QCOMPARE(found.fallbackNote, QStringLiteral("(after trying ") + libraryIn(development) +
                                     QStringLiteral(" but it does not exist)"));
  }

  void usesTheProgramFolderWhenNoDevelopmentFolderIsNamed() {
    QCOMPARE(locateEngineLibrary(std::nullopt, m_program).path, libraryIn(m_program));
  }

  void neverLooksInTheWorkingDirectory_data() {
    QTest::addColumn<QString>("development");
    // An empty string is still a named folder, unlike std::nullopt in the test above, so it is a
    // case of its own.
    QTest::newRow("empty value") << QString();
    QTest::newRow("relative folder") << QStringLiteral("build");
  }
  void neverLooksInTheWorkingDirectory() {
    QFETCH(QString, development);
    const QString previous = QDir::currentPath();
    QDir::setCurrent(m_folder->root());
    // Two decoys in the current folder: one that the relative name "build" would reach, and one
    // that a lookup in the working directory itself would find.
    writeBytes(libraryIn(m_folder->folder(QStringLiteral("build"))), "relative copy");
    writeBytes(libraryIn(m_folder->root()), "working directory copy");
    kiv::EngineLibraryPath found = locateEngineLibrary(development, m_program);
    // Restored before the checks, because a failing check returns at once and would leave the
    // process in the temporary folder.
    QDir::setCurrent(previous);
    QCOMPARE(found.path, libraryIn(m_program));
    QVERIFY(QDir::isAbsolutePath(found.path));
  }
};

KIV_TEST_GUILESS_MAIN(EngineLibraryPathTest)
#include "engine_library_path_test.moc"
