/*
 * Checks how a kernel name and a processor name are joined into the footer's short platform text,
 * first with fixed names and then with those of the running machine.
 */
#include <QSysInfo>
#include <QTest>

#include "kiv/app/features/status/footer_format.h"
#include "support/test_main.h"

using namespace kiv;

// The footer's platform mark is made from what Qt says of the machine, never written in.
class FooterPlatformMarkTest : public QObject {
  Q_OBJECT

 private slots:
  void qtNamesBecomeTheMark_data() {
    QTest::addColumn<QString>("kernel");
    QTest::addColumn<QString>("cpu");
    QTest::addColumn<QString>("mark");
    // Qt's names are translated one by one: "x86_64" becomes "x64", "i386" becomes "x86", "winnt"
    // becomes "Windows" and "darwin" becomes "macOS", while "arm64" stays.
    QTest::newRow("linux on x86_64") << "linux"
                                     << "x86_64"
                                     << "Linux x64";
    QTest::newRow("linux on arm64") << "linux"
                                    << "arm64"
                                    << "Linux arm64";
    QTest::newRow("windows on i386") << "winnt"
                                     << "i386"
                                     << "Windows x86";
    QTest::newRow("mac") << "darwin"
                         << "arm64"
                         << "macOS arm64";
    QTest::newRow("unknown names as given") << "haiku"
                                            << "riscv64"
                                            << "haiku riscv64";
    // An empty name drops out together with the space between the two, so the mark has no blank at
    // either end.
    QTest::newRow("no processor name") << "linux"
                                       << ""
                                       << "Linux";
    QTest::newRow("no kernel name") << ""
                                    << "x86_64"
                                    << "x64";
  }
  void qtNamesBecomeTheMark() {
    QFETCH(QString, kernel);
    QFETCH(QString, cpu);
    QFETCH(QString, mark);
    QCOMPARE(footer_format::platform(kernel, cpu), mark);
  }

  void theMarkIsThisMachines() {
    // The expected text depends on the machine, so it is built from the same two QSysInfo calls
    // instead of being written out.
    QCOMPARE(footer_format::currentPlatform(),
             footer_format::platform(QSysInfo::kernelType(), QSysInfo::currentCpuArchitecture()));
  }
};

// Only strings are made here, so the test runs without a GUI application.
KIV_TEST_GUILESS_MAIN(FooterPlatformMarkTest)
#include "footer_platform_mark_test.moc"
