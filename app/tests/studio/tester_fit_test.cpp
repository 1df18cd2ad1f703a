/*
 * Checks the tester's geometry and its definition strip. The first test opens the whole studio
 * window and measures the tester inside its pane; the other two build a tester alone at a fixed
 * size and feed it through setInputs. They use the rig's services unchanged, and the body-edit
 * test reads the evaluated text back from rig.evaluated.
 */
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include "kiv/app/features/functions/studio/function_studio_window.h"
#include "kiv/app/features/functions/studio/live_function_tester.h"
#include "support/studio_rig.h"
#include "support/test_main.h"

using namespace kiv;

namespace {

// The widget's box in the tester's coordinates.
QRect testerBoxIn(const QWidget& tester, const QWidget* widget) {
  // mapTo needs the tester to be an ancestor of the widget.
  return QRect(widget->mapTo(&tester, QPoint(0, 0)), widget->size());
}

}  // namespace

class TesterFitTest : public QObject {
  Q_OBJECT

 private slots:
  void threeParametersWrapInsideTheStudioPane() {
    StudioRig rig;
    rig.setLibrary({studioFunction("loan", {"principal", "rate", "years"}, "principal * rate * years")});
    FunctionStudioWindow* studio = FunctionStudioWindow::show(&rig.window, rig.services(), rig.recorder());
    QVERIFY(studio);
    LiveFunctionTester* tester = studio->tester();
    QVERIFY(tester);
    QCOMPARE(tester->target()->name, QStringLiteral("loan"));
    QTRY_VERIFY(tester->modeButton() && tester->modeButton()->isVisible());
    // Lets pending layout work finish, since the boxes below are read once and not retried.
    QCoreApplication::processEvents();

    const QRect inside = tester->rect();
    const QWidget* pane = tester->parentWidget();
    // The tester itself must lie within its pane; otherwise the checks against its own rectangle
    // would also pass for a tester wider than the pane.
    QVERIFY(
        QRect(QPoint(0, 0), pane->size()).contains(QRect(tester->mapTo(pane, QPoint(0, 0)), tester->size())));
    QVERIFY(inside.contains(testerBoxIn(*tester, tester->modeButton())));
    QVERIFY(inside.contains(testerBoxIn(*tester, tester->rerunButton())));
    QVERIFY(tester->insertButton());
    QVERIFY(inside.contains(testerBoxIn(*tester, tester->insertButton())));
    QVERIFY(inside.contains(testerBoxIn(*tester, tester->callField())));
    const QList<QLineEdit*> fields = tester->paramFields();
    QCOMPARE(fields.size(), 3);
    int rows = 0;
    // No field that passed the check against inside has a top of -1, so the first one always
    // starts a row. Tops of 40, 40 and 80 would count as two rows.
    int lastTop = -1;
    for (QLineEdit* field : fields) {
      QVERIFY(field->isVisible());
      const QRect box = testerBoxIn(*tester, field);
      QVERIFY2(inside.contains(box), qPrintable(field->objectName()));
      if (box.top() != lastTop) ++rows;
      lastTop = box.top();
    }
    // Three fields of 140 do not fit one row of this pane: they wrap rather than widen it.
    QVERIFY(inside.width() < 3 * LiveFunctionTester::kParamFieldWidth + 16);
    // The width check above makes the wrap necessary: at 140 a field its bound is 436, so a wider
    // pane fails there instead of giving a misleading row count.
    QCOMPARE(rows, 2);
  }

  void theDefinitionLineFollowsABodyOnlyEdit() {
    StudioRig rig;
    LiveFunctionTester tester(rig.services(), &rig.window);
    tester.resize(420, 300);
    tester.show();
    tester.setInputs(studioFunction("sq", {"x"}, "x^2"), nullptr);
    QVERIFY(tester.definitionStrip()->text().contains(QStringLiteral("sq(x) = x^2")));
    // A call changed by hand shows whether the second setInputs, with the same name and parameter,
    // writes the call anew.
    tester.callField()->setText(QStringLiteral("sq(7)"));
    tester.setInputs(studioFunction("sq", {"x"}, "x * x"), nullptr);
    QVERIFY(tester.definitionStrip()->text().contains(QStringLiteral("fn: ")));
    QVERIFY(tester.definitionStrip()->text().contains(QStringLiteral("sq(x) = x * x")));
    QCOMPARE(tester.definitionStrip()->toolTip(), QStringLiteral("sq(x) = x * x"));
    // The fields and the call stay; only the evaluation and the strip follow the new body.
    QCOMPARE(tester.callField()->text(), QStringLiteral("sq(7)"));
    // The new definition must stand on the line directly before the call, so that sq(7) is
    // evaluated with the new body.
    QVERIFY(rig.evaluated.last().contains(QStringLiteral("sq(x) = x * x\nsq(7)")));
  }

  void aLongDefinitionIsCutNotWidened() {
    StudioRig rig;
    LiveFunctionTester tester(rig.services(), &rig.window);
    tester.resize(360, 300);
    tester.show();
    // 20 * 8 + 1 = 161 characters, 177 with "longsum(a, b) = " in front, to overfill a strip in a
    // tester 360 wide.
    const QString body = QStringLiteral("a + b + ").repeated(20) + QStringLiteral("1");
    tester.setInputs(studioFunction("longsum", {"a", "b"}, body), nullptr);
    QCoreApplication::processEvents();
    QCOMPARE(tester.width(), 360);
    QVERIFY(tester.definitionStrip()->text().contains(QStringLiteral("…")));
    // The tooltip keeps the full definition that the strip cuts.
    QCOMPARE(tester.definitionStrip()->toolTip(), QStringLiteral("longsum(a, b) = ") + body);
  }
};

KIV_TEST_MAIN(TesterFitTest)
#include "tester_fit_test.moc"
