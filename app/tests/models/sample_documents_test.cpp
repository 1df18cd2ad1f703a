/*
 * Guards the sample gallery against unnoticed edits, using the catalog for the order and shape of
 * the samples and the lookup by title for their texts. Exact titles and selected whole lines are
 * compared, so a change of wording in the gallery has to be made here too. The samples are also
 * matched against the starter pages, since the two sets follow different rules for the last line
 * feed.
 */
#include <QTest>

#include "kiv/app/core/model/sample_documents.h"
#include "kiv/app/core/model/starter_pages.h"
#include "support/test_main.h"

// The sample gallery: its titles in order, the welcome text and the shape every sample keeps.
class SampleDocumentsTest : public QObject {
  Q_OBJECT

 private slots:
  void listsTheFifteenSamplesInOrder() {
    QStringList titles;
    for (const kiv::SampleDocument& sample : kiv::SampleDocuments::catalog()) titles.append(sample.title);
    QCOMPARE(titles,
             (QStringList{"Quick Start", "Quick Math", "Server Sizing", "Tax & Payroll",
                          "Tabletop & Probability", "Interactive Controls", "Advanced Math", "Monthly Budget",
                          "Travel & Currency", "Unit Conversions", "Server Capacity", "Developer & Systems",
                          "Linear Algebra & Matrices", "Scientific & Plotting", "3D Surfaces & Meshes"}));
  }

  void theWelcomeTextHas52Lines() {
    const QString text = *kiv::SampleDocuments::text("Quick Start");
    QVERIFY(text.endsWith('\n'));
    // The final line feed is cut off first; split would otherwise return an empty 53rd entry after
    // it.
    const QStringList lines = text.chopped(1).split('\n');
    QCOMPARE(lines.size(), 52);
    QCOMPARE(lines.first(), QStringLiteral("# Welcome to Kiv - Quick Start"));
    // Positions count from zero: at(23) is the 24th line of the text and at(44) the 45th.
    QCOMPARE(lines.at(23), QStringLiteral("# 4. Units and money: convert with \"in\""));
    QCOMPARE(lines.at(44), QStringLiteral("volume = slider(0, 100, 25, 5)"));
    QCOMPARE(lines.last(), QStringLiteral("// F1 opens the full guide with live examples"));
  }

  // Only the three starting sheets end without a line feed; they share their texts with the gallery.
  void everySampleStartsWithAHeading() {
    // The starters need a time to be built, but only their titles and texts are used below, so the
    // current time does no harm to repeatability.
    const QList<kiv::ScratchpadPage> starters = kiv::starterPages(QDateTime::currentDateTime());
    for (const kiv::SampleDocument& sample : kiv::SampleDocuments::catalog()) {
      QVERIFY2(sample.text.startsWith("# "), qPrintable(sample.title));
      // A sample counts as a starter only if title and text both match. If the gallery's copy of a
      // starter drifts from the sheet by one letter, it is no longer a starter here and fails for
      // lacking the line feed.
      const bool starter =
          std::any_of(starters.begin(), starters.end(), [&](const kiv::ScratchpadPage& page) {
            return page.title == sample.title && page.content == sample.text;
          });
      // The check works both ways: a starter that gains a final line feed fails just like another
      // sample that loses its own.
      QCOMPARE(sample.text.endsWith('\n'), !starter);
    }
  }

  void keepsTheCharacteristicLines_data() {
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("line");
    QTest::newRow("dice") << "Tabletop & Probability"
                          << "strength_stat = 4d6 drop lowest";
    QTest::newRow("bag") << "Tabletop & Probability"
                         << "reward = bag(\"red\", \"red\", \"blue\", \"green\")";
    QTest::newRow("colour") << "Interactive Controls"
                            << "brand_accent = color(\"#3b82f6\")";
    QTest::newRow("solve") << "Advanced Math"
                           << "solve(x^2 - 5*x + 6 = 0, x)";
    QTest::newRow("as % of") << "Monthly Budget"
                             << "savings_rate = savings as % of gross_income";
    QTest::newRow("yen") << "Travel & Currency"
                         << "hotel_tokyo_jpy = 95000 JPY in USD";
    QTest::newRow("data") << "Unit Conversions"
                          << "backup_size = 850 MB + 1.2 GB in GB";
    QTest::newRow("ceil") << "Server Capacity"
                          << "servers_needed = ceil(total_requests / capacity_per_server_requests)";
    QTest::newRow("words") << "Developer & Systems"
                           << "10 servers * $120 per server + 15% tax";
    QTest::newRow("rref") << "Linear Algebra & Matrices"
                          << "rref([1, 2, -1; -4, -7, 4; -4, -9, 5])";
    QTest::newRow("heart") << "Scientific & Plotting"
                           << "plot heart";
    QTest::newRow("klein") << "3D Surfaces & Meshes"
                           << "plot3d klein_bottle";
  }
  void keepsTheCharacteristicLines() {
    QFETCH(QString, title);
    QFETCH(QString, line);
    // The text is split and the line looked up in the list, so it must match a whole line. An
    // added space or a trailing comment in the sample fails, where a search in the plain text
    // would still pass.
    QVERIFY(kiv::SampleDocuments::text(title)->split('\n').contains(line));
  }
};

KIV_TEST_MAIN(SampleDocumentsTest)
#include "sample_documents_test.moc"
