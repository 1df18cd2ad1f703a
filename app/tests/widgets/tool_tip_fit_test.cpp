#include <QApplication>
#include <QLabel>
#include <QScreen>
#include <QTest>
#include <QToolTip>

#include "kiv/app/core/widgets/tool_tip_fit.h"
#include "support/test_main.h"

using namespace kiv;

// A long tooltip, such as the full message of an error, wraps and stays whole on the screen,
// wherever the pointer is.
class ToolTipFitTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { fitToolTipsOnScreen(); }
  void cleanup() { QToolTip::hideText(); }

  void aLongTipWrapsAndStaysOnTheScreen_data() {
    QTest::addColumn<QPoint>("fromCorner");  // the pointer's distance from the screen's bottom right
    QTest::newRow("near the right edge") << QPoint(20, 300);
    QTest::newRow("near the bottom right corner") << QPoint(4, 4);
    QTest::newRow("mid-screen") << QPoint(500, 300);
  }
  void aLongTipWrapsAndStaysOnTheScreen() {
    QFETCH(QPoint, fromCorner);
    QWidget host;
    host.resize(300, 200);
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    const QRect area = host.screen()->availableGeometry();
    // Wider than a readable tip, narrower than the screen: the toolkit alone keeps it on one line.
    const QFontMetrics metrics(QToolTip::font());
    QString message = QStringLiteral("Syntax error: Could not read '3");
    while (metrics.horizontalAdvance(message) < std::min(620, area.width() - 120))
      message += QStringLiteral(" and more words");
    message += QLatin1Char('\'');
    QToolTip::showText(area.bottomRight() - fromCorner, message, &host);
    QLabel* tip = shownTip();
    QVERIFY(tip);
    QVERIFY2(tip->width() <= kMaxToolTipWidth, qPrintable(QString::number(tip->width())));
    QVERIFY(tip->height() >= 2 * tip->fontMetrics().lineSpacing());  // wrapped
    QVERIFY2(area.contains(tip->geometry()), qPrintable(rectText(tip->geometry())));

    // A new text, wider than the screen, while the tip shows is fitted the same way.
    QToolTip::showText(area.bottomRight() - fromCorner, message + message + message, &host);
    tip = shownTip();
    QVERIFY(tip);
    QVERIFY(tip->width() <= kMaxToolTipWidth);
    QVERIFY2(area.contains(tip->geometry()), qPrintable(rectText(tip->geometry())));
  }

  void aShortTipKeepsItsOneLine() {
    QWidget host;
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    const QRect area = host.screen()->availableGeometry();
    QToolTip::showText(area.center(), QStringLiteral("Undefined variable: 'x'"), &host);
    QLabel* tip = shownTip();
    QVERIFY(tip);
    QVERIFY(tip->height() < 2 * tip->fontMetrics().lineSpacing());
    QVERIFY(area.contains(tip->geometry()));
  }

 private:
  static QLabel* shownTip() {
    QLabel* found = nullptr;
    const auto isShown = [&found] {
      for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->inherits("QTipLabel") && widget->isVisible()) found = static_cast<QLabel*>(widget);
      }
      return found != nullptr;
    };
    if (!QTest::qWaitFor(isShown, 2000)) return nullptr;
    return found;
  }
  static QString rectText(const QRect& r) {
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
  }
};

KIV_TEST_MAIN(ToolTipFitTest)
#include "tool_tip_fit_test.moc"
