/*
 * Tests how the locale controller picks its language at start, tells listeners and stores a choice
 * as JSON in a temporary folder. Each test writes or leaves out the file, sets the system locale,
 * then calls make() and usually initialize(). The start follows three paths: a usable stored code
 * decides, a missing file or code falls back to the system, and content that cannot be used gives
 * English with no signal. Setting a language changes it at once and writes in the background, so
 * the tests wait on the returned future before looking at the file.
 */
#include <QFuture>
#include <QSignalSpy>
#include <QTest>

#include "kiv/app/core/i18n/locale_controller.h"
#include "support/test_data_folder.h"
#include "support/test_main.h"

using namespace kiv;

class LocaleControllerTest : public QObject {
  Q_OBJECT

 private slots:
  // Runs before each test and each data row, so the file is absent until a test creates it. German
  // as the system locale differs from the English default, which makes the two sources easy to
  // tell apart.
  void init() {
    m_folder = std::make_unique<TestDataFolder>();
    m_file = m_folder->dataFile(QStringLiteral("locale_preferences.json"));
    m_systemLocale = QStringLiteral("de_DE");
  }
  // The controller goes before the folder its file lies in.
  void cleanup() {
    m_controller.reset();
    m_folder.reset();
  }

  // What the file holds (nothing: no file) → the language at start, and whether that was told.
  void startsFromTheFileOrTheSystem_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("system");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<bool>("notified");
    QTest::newRow("stored code") << QByteArray(R"({"language_code":"fr"})") << "de_DE"
                                 << "french" << true;
    QTest::newRow("stored locale form") << QByteArray(R"({"language_code":"DE-at"})") << "fr_FR"
                                        << "german" << true;
    // A stored code wins even when it is not in the table: pt gives English, not the German of the
    // system.
    QTest::newRow("unknown stored code") << QByteArray(R"({"language_code":"pt"})") << "de_DE"
                                         << "english" << true;
    QTest::newRow("no file: system") << QByteArray() << "de_DE"
                                     << "german" << true;
    // An empty code counts as no choice, so the system decides; ar_MA gives Arabic by its language
    // part, not Darija by its region.
    QTest::newRow("empty code: system") << QByteArray(R"({"language_code":""})") << "ar_MA"
                                        << "arabic" << true;
    QTest::newRow("no member: system") << QByteArray(R"({"other":1})") << "uk_UA"
                                       << "ukrainian" << true;
    QTest::newRow("system Hebrew") << QByteArray() << "he_IL"
                                   << "english" << true;
    QTest::newRow("system Portuguese") << QByteArray() << "pt_BR"
                                       << "english" << true;
    // From here on the content is unusable. The system's German is not consulted, English stays
    // and no signal is sent.
    QTest::newRow("array") << QByteArray(R"(["fr"])") << "de_DE"
                           << "english" << false;
    QTest::newRow("broken JSON") << QByteArray(R"({"language_code":)") << "de_DE"
                                 << "english" << false;
    QTest::newRow("code not a text") << QByteArray(R"({"language_code":7})") << "de_DE"
                                     << "english" << false;
    // The byte 0xFF cannot occur in UTF-8. The escape ends at the following backslash, so the
    // quote after it belongs to the JSON.
    QTest::newRow("not UTF-8") << QByteArray("{\"language_code\":\"f\xff\"}") << "de_DE"
                               << "english" << false;
  }
  void startsFromTheFileOrTheSystem() {
    QFETCH(QByteArray, file);
    QFETCH(QString, system);
    QFETCH(QString, expected);
    QFETCH(bool, notified);
    // A null array means no file at all, which an empty one would not: that would be written as an
    // empty file.
    if (!file.isNull()) writeBytes(m_file, file);
    m_systemLocale = system;
    LocaleController& controller = make();
    QSignalSpy changed(&controller, &LocaleController::changed);
    controller.initialize();
    QCOMPARE(languageText(controller.currentLanguage()), QStringLiteral("AppLanguage.") + expected);
    // The signal reports that a start language was settled, not that it differs from before: an
    // unknown code ends in English and still counts 1.
    QCOMPARE(changed.count(), notified ? 1 : 0);
  }

  void choosingALanguageNotifiesAndStoresIt() {
    LocaleController& controller = make();
    controller.initialize();
    // Attached after initialize(), so the signal of the start is not counted.
    QSignalSpy changed(&controller, &LocaleController::changed);
    QFuture<WriteOutcome> written = controller.setLanguage(AppLanguage::arabic);
    // Checked before waiting: the signal has been sent by the time setLanguage returns, whether or
    // not the write is done.
    QCOMPARE(changed.count(), 1);
    QCOMPARE(controller.textDirection(), Qt::RightToLeft);
    QCOMPARE(controller.locale().name().left(2), QStringLiteral("ar"));
    written.waitForFinished();
    QVERIFY(written.result().ok);
    QCOMPARE(readBytes(m_file), QByteArray(R"({"language_code":"ar"})"));

    // The same language again changes nothing and writes nothing.
    QFile::remove(m_file);
    controller.setLanguage(AppLanguage::arabic).waitForFinished();
    QCOMPARE(changed.count(), 1);
    QVERIFY(!QFile::exists(m_file));

    controller.setLanguage(AppLanguage::moroccanDarija).waitForFinished();
    QCOMPARE(controller.textDirection(), Qt::RightToLeft);
    QCOMPARE(readBytes(m_file), QByteArray(R"({"language_code":"ary"})"));
    controller.setLanguage(AppLanguage::french).waitForFinished();
    QCOMPARE(controller.textDirection(), Qt::LeftToRight);
    // Arabic, Darija and French make three; the repeated Arabic added none.
    QCOMPARE(changed.count(), 3);
  }

  void theStoredChoiceIsReadAtTheNextStart() {
    // The wait matters, as the next controller reads this file. The choice is stored even though
    // initialize() was not called.
    make().setLanguage(AppLanguage::czech).waitForFinished();
    // A system locale other than Czech, so that the expected language can come from the file
    // alone.
    m_systemLocale = QStringLiteral("fr_FR");
    LocaleController& next = make();
    next.initialize();
    QCOMPARE(languageText(next.currentLanguage()), QStringLiteral("AppLanguage.czech"));
  }

  void aFailedWriteKeepsTheChoiceForThisRun() {
    // The file's place is taken by a folder, so the write cannot replace it.
    QDir().mkpath(m_file);
    LocaleController& controller = make();
    QFuture<WriteOutcome> written = controller.setLanguage(AppLanguage::japanese);
    written.waitForFinished();
    QVERIFY(!written.result().ok);
    QCOMPARE(languageText(controller.currentLanguage()), QStringLiteral("AppLanguage.japanese"));
  }

  void theScopedInstanceIsTheOneWindowsRead() {
    LocaleController& controller = make();
    {
      LocaleController::ScopedInstance scope(controller);
      QCOMPARE(&LocaleController::instance(), &controller);
    }
    // The controller is still alive here, so a different address shows that the end of the scope
    // took it out of use.
    QVERIFY(&LocaleController::instance() != &controller);
  }

 private:
  // Replaces the controller, so a reference from an earlier call is no longer valid. The path is
  // copied now, while the system locale is read from the member at the time the controller asks
  // for it.
  LocaleController& make() {
    m_controller = std::make_unique<LocaleController>(
        [file = m_file] { return std::optional<QString>(file); }, [this] { return m_systemLocale; });
    return *m_controller;
  }

  std::unique_ptr<TestDataFolder> m_folder;
  std::unique_ptr<LocaleController> m_controller;
  QString m_file;
  QString m_systemLocale;
};

KIV_TEST_GUILESS_MAIN(LocaleControllerTest)
#include "locale_controller_test.moc"
