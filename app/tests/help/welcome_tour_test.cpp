/*
 * Drives the welcome tour by keys, clicks and direct step changes, and checks the step shown, the
 * follow-up that runs and the marker left behind. The callbacks set in openTour write to m_actions
 * and m_closed, so the outcome can still be read when the dialog is gone. Closing finishes in the
 * event loop: tests wait for the QPointer to turn null before they compare. The marker tests use
 * the service alone.
 */
#include <QLabel>
#include <QPushButton>

#include "kiv/app/core/theme/app_tokens.h"
#include "kiv/app/features/help/onboarding.h"
#include "support/test_data_folder.h"
#include "support/test_main.h"
#include "support/test_patience.h"

using namespace kiv;

class WelcomeTourTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<TestDataFolder> m_data;
  QWidget* m_window = nullptr;
  // Follow-ups in the order they ran, each prefixed with its kind. "guide:-" stands for the guide
  // opened without a particular page.
  QStringList m_actions;
  // Counts the calls of onClosed; tests expect exactly 1, however the tour was ended.
  int m_closed = 0;

  QPointer<WelcomeTourDialog> openTour() {
    WelcomeTourDialog::Options options;
    options.onOpenGuide = [this](const std::optional<QString>& slug) {
      m_actions << QStringLiteral("guide:") + slug.value_or("-");
    };
    options.onOpenQuickStart = [this] { m_actions << QStringLiteral("quick start"); };
    options.onOpenExample = [this](const QString& text) { m_actions << QStringLiteral("example:") + text; };
    // Fails on purpose: stepping and the follow-ups must work even when the samples have no
    // results.
    options.evaluate = [](const QString&, const QString&) -> Expected<DocumentEvaluationResultDto, QString> {
      return unexpected(QStringLiteral("no engine"));
    };
    options.onClosed = [this] {
      ++m_closed;
      // The marker is written before the window reports that it closed.
      QVERIFY(!OnboardingService::shouldShowTour());
    };
    return WelcomeTourDialog::show(m_window, std::move(options));
  }

  QString marker() const { return QString::fromUtf8(readBytes(m_data->dataFile("onboarding.json"))); }

 private slots:
  void init() {
    m_data = std::make_unique<TestDataFolder>();
    m_window = new QWidget();
    m_window->resize(1200, 800);
    m_window->show();
    m_actions.clear();
    m_closed = 0;
  }
  // The window goes before the data folder, so that a tour left open, as in stepChangesAnimate,
  // does not lose its folder first.
  void cleanup() {
    delete m_window;
    m_data.reset();
  }

  void markerDecidesWhetherTheTourIsDue_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("due");
    QTest::newRow("version 1") << QByteArray(R"({"tourVersion":1})") << false;
    // A version above the current one counts as seen too. The value must still be a whole number:
    // 1.5 is larger than 1, yet the tour is due.
    QTest::newRow("version 2") << QByteArray(R"({"tourVersion":2})") << false;
    QTest::newRow("version 0") << QByteArray(R"({"tourVersion":0})") << true;
    QTest::newRow("negative") << QByteArray(R"({"tourVersion":-3})") << true;
    QTest::newRow("text") << QByteArray(R"({"tourVersion":"1"})") << true;
    QTest::newRow("fraction") << QByteArray(R"({"tourVersion":1.5})") << true;
    QTest::newRow("no key") << QByteArray(R"({"seenAt":"x"})") << true;
    QTest::newRow("array") << QByteArray("[1]") << true;
    QTest::newRow("broken") << QByteArray("{tour") << true;
  }
  void markerDecidesWhetherTheTourIsDue() {
    QFETCH(QByteArray, content);
    QFETCH(bool, due);
    QVERIFY(OnboardingService::shouldShowTour());  // no marker yet
    writeBytes(m_data->dataFile("onboarding.json"), content);
    QCOMPARE(OnboardingService::shouldShowTour(), due);
  }

  void markerIsCompactWithVersionFirst() {
    OnboardingService::markTourSeen();
    // Pins the exact text: no spaces, the version before the time, and a time with a fraction of a
    // second and no zone suffix.
    QVERIFY(QRegularExpression(R"(^\{"tourVersion":1,"seenAt":"\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d+"\}$)")
                .match(marker())
                .hasMatch());
    QVERIFY(!OnboardingService::shouldShowTour());
  }

  void keysStepThroughTheTour() {
    QPointer<WelcomeTourDialog> tour = openTour();
    QCOMPARE(tour->step(), 0);
    // The accessors return null for buttons a step does not have, so check before clicking: the
    // first step has neither a back nor a guide button.
    QVERIFY(tour->backButton() == nullptr);
    QCOMPARE(tour->nextButton()->text(), QString("Show me"));
    QVERIFY(tour->guideButton() == nullptr);
    // Left on the first step does nothing; it neither wraps round nor closes the tour.
    QTest::keyClick(tour, Qt::Key_Left);
    QCOMPARE(tour->step(), 0);
    QTest::keyClick(tour, Qt::Key_Right);
    QCOMPARE(tour->step(), 1);
    QCOMPARE(tour->nextButton()->text(), QString("Next"));
    QTest::keyClick(tour, Qt::Key_Return);
    QCOMPARE(tour->step(), 2);
    QTest::keyClick(tour, Qt::Key_Left);
    QCOMPARE(tour->step(), 1);
    QTest::mouseClick(tour->progressSegment(4), Qt::LeftButton);
    QCOMPARE(tour->step(), 4);
    // Steps are indexed from 0 but the position label counts from 1, so index 4 of 8 reads "5 /
    // 8". The title shows the index itself, "STEP 4".
    QCOMPARE(tour->positionLabel()->text(), QString("5 / 8"));
    QCOMPARE(tour->findChild<QLabel*>("tour_title")->text(), QString("STEP 4 · FUNCTIONS"));
    tour->setStep(6);
    QVERIFY(tour->stepBody()->findChildren<QWidget*>("live_example_card").isEmpty());
    tour->setStep(7);
    // The last step offers three choice cards in place of a next button. Right stays there, while
    // Return takes the quick start choice and closes the tour.
    QVERIFY(tour->nextButton() == nullptr && tour->guideButton() == nullptr);
    QVERIFY(tour->stepBody()->findChildren<QLabel*>("tour_tip").isEmpty());
    QCOMPARE(tour->choiceCards().size(), 3);
    QTest::keyClick(tour, Qt::Key_Right);
    QCOMPARE(tour->step(), 7);
    QVERIFY(m_actions.isEmpty());
    QTest::keyClick(tour, Qt::Key_Return);
    QTRY_VERIFY(!tour);
    QCOMPARE(m_actions, QStringList{"quick start"});
    QCOMPARE(m_closed, 1);
    QVERIFY(marker().startsWith("{\"tourVersion\":1,"));
  }

  // A step change moves the segments' colours over 200 ms and fades the old body into the new
  // one over 180 ms; both end in the final picture.
  void stepChangesAnimate() {
    QPointer<WelcomeTourDialog> tour = openTour();
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
    QWidget* segment = tour->progressSegment(1);
    // Reads the middle pixel of the segment as it is drawn, so the test sees the colour on the way
    // and not just the one aimed for.
    const auto middleColour = [segment] {
      return segment->grab().toImage().pixelColor(segment->width() / 2, segment->height() / 2);
    };
    const QColor before = middleColour();
    tour->setStep(1);
    QVERIFY(tour->findChild<QLabel*>("tour_step_fade") != nullptr);
    // No events are processed since setStep, so the animation has not advanced and the old colour
    // must still show.
    QCOMPARE(middleColour(), before);
    // The timeout is only an upper limit for slow machines; the wait ends as soon as the fade
    // label is gone.
    QTRY_VERIFY_WITH_TIMEOUT(tour->findChild<QLabel*>("tour_step_fade") == nullptr, kiv::test::patienceMs());
    QTRY_VERIFY_WITH_TIMEOUT(middleColour() == AppTokens::current().syntaxResult(), kiv::test::patienceMs());
    tour->setStep(0);
    QTRY_VERIFY_WITH_TIMEOUT(middleColour() == before, kiv::test::patienceMs());
  }

  void escapeSkipsAndWritesTheMarkerOnce() {
    QPointer<WelcomeTourDialog> tour = openTour();
    QTest::keyClick(tour, Qt::Key_Escape);
    QTRY_VERIFY(!tour);
    QCOMPARE(m_closed, 1);
    QVERIFY(m_actions.isEmpty());
    QVERIFY(!OnboardingService::shouldShowTour());
  }

  // A choice of 0 or more picks the card at that index and leaves the button name unused; -1 means
  // the button is found by its object name. An empty action expects the tour to close with no
  // follow-up.
  void followUpsRunAfterTheClose_data() {
    QTest::addColumn<int>("step");
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("choice");
    QTest::addColumn<QString>("action");
    QTest::newRow("learn more") << 2 << "tour_learn_more" << -1 << "guide:unit-conversions";
    QTest::newRow("read the guide") << 7 << "" << 1 << "guide:-";
    QTest::newRow("start calculating") << 7 << "" << 2 << "";
    QTest::newRow("quick start card") << 7 << "" << 0 << "quick start";
    QTest::newRow("skip") << 3 << "tour_skip" << -1 << "";
    // The action holds the sample's whole text, comment line included, since that is what the
    // callback must receive.
    QTest::newRow("live example")
        << 0 << "live_example_open" << -1
        << "example:# Weekend trip\nfuel = 40 * 1.85\nhotel = 2 * 89\nfood = 3 * 35\nfuel + "
           "hotel + food";
  }
  void followUpsRunAfterTheClose() {
    QFETCH(int, step);
    QFETCH(QString, button);
    QFETCH(int, choice);
    QFETCH(QString, action);
    QPointer<WelcomeTourDialog> tour = openTour();
    tour->setStep(step);
    if (choice >= 0) {
      tour->choiceCards().at(choice)->click();
    } else {
      tour->findChild<QPushButton*>(button)->click();
    }
    QTRY_VERIFY(!tour);
    // An empty action has to become an empty list, because a list holding one empty string would
    // not equal an m_actions without entries.
    QCOMPARE(m_actions, action.isEmpty() ? QStringList() : QStringList{action});
    QCOMPARE(m_closed, 1);
  }

  void stepsCarryTheirTexts() {
    const QList<TourStep>& steps = WelcomeTourDialog::steps();
    QCOMPARE(steps.size(), 8);
    QCOMPARE(steps.at(2).headline, QString("Convert anything with “in”"));
    QCOMPARE(steps.at(6).tips.at(1),
             QString("Ctrl+\\ split view · Ctrl+S save to a .kiv file · Ctrl+O open."));
    // Steps without a slug are those where the guide button is null, and step 6 has no sample,
    // which matches the missing card in keysStepThroughTheTour.
    QVERIFY(!steps.at(0).guideSlug && !steps.at(7).guideSlug && !steps.at(6).sample);
  }
};

KIV_TEST_MAIN(WelcomeTourTest)
#include "welcome_tour_test.moc"
