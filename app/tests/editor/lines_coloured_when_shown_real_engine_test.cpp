#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFormat>
#include <QTextLayout>

#include "kiv/app/api/engine_client.h"
#include "support/built_engine.h"
#include "support/real_engine_window.h"
#include "support/test_main.h"
#include "support/test_patience.h"

namespace {

// The colour the highlighting put on the first character of a line; none when it has no format.
QColor firstCharacterColour(QTextDocument* document, int lineNumber) {
  const QTextBlock block = document->findBlockByNumber(lineNumber);
  for (const QTextLayout::FormatRange& range : block.layout()->formats()) {
    if (range.start == 0 && range.format.hasProperty(QTextFormat::ForegroundBrush))
      return range.format.foreground().color();
  }
  return {};
}

}  // namespace

// A long sheet's lines take their colours when the window shows them: the lines in view at once,
// a line scrolled to when it comes into view, and a line never shown holds no formats.
class LinesColouredWhenShownRealEngineTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { QVERIFY(kiv::test::startBuiltEngine()); }

  void aLineScrolledToIsColouredAsTheFirstOnes() {
    kiv::test::RealEngineWindow w(kiv::EngineClient::instance());
    w.screen->resize(900, 600);
    w.screen->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.screen.get()));
    const int count = 3000;
    QStringList lines;
    for (int i = 1; i <= count; ++i) lines << QStringLiteral("x%1 = %1 * 3").arg(i);
    w.screen->controller().newPage(QStringLiteral("Long"), lines.join(u'\n'));
    QTRY_VERIFY_WITH_TIMEOUT(w.session().result() && !w.session().isEvaluating() &&
                                 w.session().result()->lines.size() == size_t(count),
                             kiv::test::patienceMs());
    QTextDocument* document = w.editor().document();
    QTRY_VERIFY_WITH_TIMEOUT(firstCharacterColour(document, 0).isValid(), kiv::test::patienceMs());
    const QColor variable = firstCharacterColour(document, 0);
    QTRY_VERIFY_WITH_TIMEOUT(!w.session().editor().highlighter().isRestyling(), kiv::test::patienceMs());
    QCoreApplication::processEvents();
    QVERIFY(document->findBlockByNumber(count - 1).layout()->formats().isEmpty());

    w.editor().verticalScrollBar()->setValue(w.editor().verticalScrollBar()->maximum());
    QTRY_COMPARE_WITH_TIMEOUT(firstCharacterColour(document, count - 1), variable, kiv::test::patienceMs());
    // The lines in between were never shown.
    QVERIFY(document->findBlockByNumber(count / 2).layout()->formats().isEmpty());
  }
};

KIV_TEST_MAIN(LinesColouredWhenShownRealEngineTest)
#include "lines_coloured_when_shown_real_engine_test.moc"
