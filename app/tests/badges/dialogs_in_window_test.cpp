/*
 * Opens the roll history, stream inspector, matrix inspector and matrix builder from a focused
 * field in content scaled to 125 %, and checks that they live inside that content and not in
 * windows of their own. Each opener takes the field as context and returns the dialog's panel,
 * whose parent is the dimming barrier. Closing is checked through guarded pointers that turn null
 * once the barrier or the builder is destroyed, and the focus must then be back in the field.
 */
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <functional>

#include "kiv/app/core/widgets/global_scale_wrapper.h"
#include "kiv/app/core/widgets/modal_barrier.h"
#include "kiv/app/core/widgets/overlay_layer.h"
#include "kiv/app/features/editor/results/badges/dice_badges.h"
#include "kiv/app/features/editor/results/badges/stream_chip.h"
#include "kiv/app/features/matrix/matrix_builder_dialog.h"
#include "kiv/app/features/matrix/matrix_inspector_dialog.h"
#include "support/test_main.h"

using namespace kiv;

namespace {

// The window's content as the application shows it: marked as the place of its dialogs and drawn
// through the interface-scale wrapper, with a field that has the focus when a dialog opens.
struct ScaledWindowRig {
  // Declared first because the field and the wrapper are both initialised from it. Members are
  // built in the order of their declaration, so moving this line down would hand them an unset
  // pointer.
  QWidget* content = new QWidget;
  QLineEdit* field = new QLineEdit(content);
  GlobalScaleWrapper wrapper{content};

  ScaledWindowRig() {
    // Dialogs are given only the field as context. This mark makes the content the parent of their
    // barrier.
    markAsOverlayHost(*content);
    field->setGeometry(10, 10, 200, 24);
    wrapper.setScale(1.25);
    wrapper.resize(1000, 800);
    wrapper.show();
  }
};

QWidget* openRollHistory(QWidget* context) {
  RollHistoryDto history;
  history.records = {{"2d6", 7, {3, 4}}, {"2d6", 5, {1, 4}}};
  history.totals = {{"7", 1, 0.5}, {"5", 1, 0.5}};
  history.label = "6";
  // This function returns the barrier, while the other dialogs return their panel. The panel is
  // taken from it so that all openers give the same kind of result, or null if nothing opened.
  QPointer<ModalBarrier> barrier = showRollHistoryDialog(context, history);
  return barrier ? barrier->panel() : nullptr;
}

QWidget* openStreamInspector(QWidget* context) {
  StreamSummaryDto summary;
  summary.length = 3;
  summary.min = 1;
  summary.max = 3;
  summary.first_text = "1";
  summary.last_text = "3";
  // A fixed answer that ignores the requested range. Its three values agree with the length, first
  // and last of the summary.
  auto slice = [](const QString&, int, uint64_t, uint64_t) -> EngineResult<std::vector<std::string>> {
    return std::vector<std::string>{"1", "2", "3"};
  };
  return StreamInspectorDialog::show(context, 0, QStringLiteral("s"), summary, slice);
}

QWidget* openMatrixInspector(QWidget* context) {
  return ExpandedMatrixDialog::show(context, QStringLiteral("m = [1, 2; 3, 4]"),
                                    QStringLiteral("[1, 2; 3, 4]"));
}

QWidget* openMatrixBuilder(QWidget* context) {
  return MatrixBuilderDialog::show(context, {}, {});
}

using Opener = std::function<QWidget*(QWidget* context)>;

// The texts must match the row names of the test data. An unknown one gives an empty function, and
// calling that throws std::bad_function_call.
Opener openerFor(const QString& kind) {
  if (kind == QLatin1String("roll history")) return openRollHistory;
  if (kind == QLatin1String("stream inspector")) return openStreamInspector;
  if (kind == QLatin1String("matrix inspector")) return openMatrixInspector;
  if (kind == QLatin1String("matrix builder")) return openMatrixBuilder;
  return {};
}

}  // namespace

// Covers both ways to close a dialog, Escape and a click on the backdrop, plus Escape typed in a
// builder cell that has the focus.
class DialogsInWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void theDialogOpensInTheScaledWindowAndEscapeClosesIt_data() {
    QTest::addColumn<QString>("kind");
    for (const char* kind : {"roll history", "stream inspector", "matrix inspector", "matrix builder"})
      QTest::newRow(kind) << QString::fromLatin1(kind);
  }

  void theDialogOpensInTheScaledWindowAndEscapeClosesIt() {
    QFETCH(QString, kind);
    ScaledWindowRig rig;
    QVERIFY(QTest::qWaitForWindowExposed(&rig.wrapper));
    QVERIFY(rig.wrapper.isScaled());
    rig.field->setFocus();
    // The field must really have the focus before the dialog opens, or the later check that the
    // focus returns would prove nothing.
    QTRY_VERIFY(rig.field->hasFocus());

    QWidget* panel = openerFor(kind)(rig.field);
    QVERIFY(panel);
    QVERIFY(!panel->isWindow());
    // A panel of a dimmed barrier over the whole content, which the interface scale draws.
    QPointer<ModalBarrier> barrier = qobject_cast<ModalBarrier*>(panel->parentWidget());
    QVERIFY(barrier);
    QVERIFY(barrier->isVisible());
    QCOMPARE(barrier->parentWidget(), rig.content);
    QCOMPARE(barrier->geometry(), rig.content->rect());
    QVERIFY(rig.content->isAncestorOf(panel));
    // Both rectangles are in the content's own coordinates, so the scale of 1.25 does not enter
    // the comparison.
    const QRect placed(panel->mapTo(rig.content, QPoint(0, 0)), panel->size());
    QVERIFY2(rig.content->rect().contains(placed), qPrintable(kind));
    QVERIFY(!placed.isEmpty());
    // No window of its own: it lives in the content the scaling view draws.
    QCOMPARE(panel->window(), rig.content);
    QVERIFY(rig.content->graphicsProxyWidget());

    QVERIFY(!rig.field->hasFocus());
    // Sent to whichever widget inside the content took the focus from the field, as a real key
    // press would be.
    QTest::keyClick(rig.content->focusWidget(), Qt::Key_Escape);
    // Waits for the barrier to be deleted and not merely hidden, which may need a few turns of the
    // event loop.
    QTRY_VERIFY(!barrier);
    QVERIFY(rig.field->hasFocus());

    // A click on the dimmed backdrop outside the panel closes it too.
    QWidget* again = openerFor(kind)(rig.field);
    QPointer<ModalBarrier> second = qobject_cast<ModalBarrier*>(again->parentWidget());
    QVERIFY(second);
    // The point is in the barrier's coordinates, just inside its top left corner and so clear of
    // the panel.
    QTest::mouseClick(second, Qt::LeftButton, {}, QPoint(2, 2));
    QTRY_VERIFY(!second);
  }

  void escapeInAMatrixBuilderCellClosesTheBuilder() {
    ScaledWindowRig rig;
    QVERIFY(QTest::qWaitForWindowExposed(&rig.wrapper));
    rig.field->setFocus();
    QTRY_VERIFY(rig.field->hasFocus());
    QPointer<MatrixBuilderDialog> builder = MatrixBuilderDialog::show(rig.field, {}, {});
    QVERIFY(builder);
    // The cell is a line edit that sees the key before the dialog does, so Escape must get through
    // it.
    builder->cell(0, 0).setFocus();
    QTRY_VERIFY(builder->cell(0, 0).hasFocus());
    QTest::keyClick(&builder->cell(0, 0), Qt::Key_Escape);
    QTRY_VERIFY(!builder);
    QVERIFY(rig.field->hasFocus());
  }
};

KIV_TEST_MAIN(DialogsInWindowTest)
#include "dialogs_in_window_test.moc"
