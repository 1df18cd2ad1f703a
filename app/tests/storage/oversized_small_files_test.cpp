/*
 * Checks the reading cap at two levels: on readSmallFile itself, with plain bytes of several
 * sizes, and through the services that read five files of the data folder. For the services, a
 * file carries one value that differs from what the service gives without it, so seeing that value
 * tells whether the file was taken. A new folder for each data row keeps a file written for one
 * row out of the next.
 */
#include <QTest>
#include <memory>

#include "kiv/app/core/i18n/locale_controller.h"
#include "kiv/app/core/services/small_file.h"
#include "kiv/app/core/services/ui_prefs.h"
#include "kiv/app/core/settings/settings_files.h"
#include "kiv/app/features/help/onboarding.h"
#include "support/manual_timer.h"
#include "support/test_data_folder.h"
#include "support/test_main.h"

using namespace kiv;

namespace {

// A JSON object holding the member, padded with a second member to the given size in bytes.
QByteArray paddedObject(const QByteArray& member, qint64 size) {
  // The padding is what the size leaves after head and tail. For the nord theme the head is 29
  // bytes and the tail 2, so 1 MiB (1048576 bytes) takes 1048545 times x. A size below head plus
  // tail gives an object longer than asked.
  const QByteArray head = "{" + member + R"(,"padding":")";
  const QByteArray tail = "\"}";
  return head + QByteArray(size - head.size() - tail.size(), 'x') + tail;
}

}  // namespace

// The settings, preference, language and marker files are read only up to 1 MiB: a larger file is
// taken for a damaged one, so that it cannot hold up the start. A file of exactly 1 MiB still reads.
class OversizedSmallFilesTest : public QObject {
  Q_OBJECT

 private slots:
  void init() { m_folder = std::make_unique<TestDataFolder>(); }
  // Lets go of the folder here, because the assignment in init would build the new one before
  // destroying the old.
  void cleanup() { m_folder.reset(); }

  void theReaderStopsAtTheCap_data() {
    QTest::addColumn<qint64>("size");
    QTest::addColumn<int>("status");
    QTest::newRow("empty") << qint64(0) << int(SmallFileRead::Status::Read);
    QTest::newRow("exactly the cap") << kMaxSmallFileBytes << int(SmallFileRead::Status::Read);
    QTest::newRow("one byte more") << kMaxSmallFileBytes + 1 << int(SmallFileRead::Status::TooLarge);
    QTest::newRow("twenty times the cap") << kMaxSmallFileBytes * 20 << int(SmallFileRead::Status::TooLarge);
  }
  void theReaderStopsAtTheCap() {
    QFETCH(qint64, size);
    QFETCH(int, status);
    const QString path = m_folder->dataFile(QStringLiteral("file.json"));
    writeBytes(path, QByteArray(size, 'a'));
    const SmallFileRead read = readSmallFile(path);
    QCOMPARE(int(read.status), status);
    // Above the cap no bytes come back at all, not the first 1 MiB, so a caller cannot parse a cut
    // text.
    QCOMPARE(read.bytes.size(), read.read() ? size : 0);
    QCOMPARE(read.error.isEmpty(), read.read());
  }

  void aMissingFileAndAFolderAreNoText() {
    QCOMPARE(readSmallFile(m_folder->dataFile(QStringLiteral("none.json"))).status,
             SmallFileRead::Status::Missing);
    // Only read() is asked: a folder must not count as a text, whichever status it gets.
    QVERIFY(!readSmallFile(m_folder->folder(QStringLiteral("a folder"))).read());
  }

  void eachFileIsTakenUpToTheCapOnly_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<qint64>("size");
    QTest::addColumn<bool>("taken");
    const QStringList files = {"editor_preferences.json", "preferences.json", "ui_prefs.json",
                               "locale_preferences.json", "onboarding.json"};
    for (const QString& file : files) {
      QTest::addRow("%s at the cap", qPrintable(file)) << file << kMaxSmallFileBytes << true;
      QTest::addRow("%s above it", qPrintable(file)) << file << kMaxSmallFileBytes * 4 << false;
    }
  }
  void eachFileIsTakenUpToTheCapOnly() {
    QFETCH(QString, file);
    QFETCH(qint64, size);
    QFETCH(bool, taken);
    const QString path = m_folder->dataFile(file);
    if (file == QLatin1String("editor_preferences.json") || file == QLatin1String("preferences.json")) {
      writeBytes(path, paddedObject(R"("themeId":"nord")", size));
      PreferencesService compact(m_folder->dataFolder());
      const QString theme = file == QLatin1String("preferences.json")
                                ? compact.load().themeId
                                : SettingsService(compact, m_folder->dataFolder()).loadPreferences().themeId;
      // Compares two truths: above the cap the theme must be something other than nord, which
      // holds only while nord is not the default.
      QCOMPARE(theme == QLatin1String("nord"), taken);
    } else if (file == QLatin1String("ui_prefs.json")) {
      writeBytes(path, paddedObject(R"("showLineNumbers":false)", size));
      UiPrefs prefs([path] { return std::optional<QString>(path); }, std::make_unique<ManualTimer>());
      QCOMPARE(!prefs.showLineNumbers(), taken);
    } else if (file == QLatin1String("locale_preferences.json")) {
      writeBytes(path, paddedObject(R"("language_code":"fr")", size));
      // The second function gives en_US, so French can come only from the file.
      LocaleController controller([path] { return std::optional<QString>(path); },
                                  [] { return QStringLiteral("en_US"); });
      controller.initialize();
      QCOMPARE(controller.currentLanguage() == AppLanguage::french, taken);
    } else {
      writeBytes(path, paddedObject(R"("tourVersion":1000000)", size));
      // The call is static and takes no path, so it depends on the data folder the fixture set up.
      // A taken tourVersion of 1000000 keeps the tour away; above the cap the tour must show.
      QCOMPARE(!OnboardingService::shouldShowTour(), taken);
    }
  }

 private:
  std::unique_ptr<TestDataFolder> m_folder;
};

KIV_TEST_GUILESS_MAIN(OversizedSmallFilesTest)
#include "oversized_small_files_test.moc"
