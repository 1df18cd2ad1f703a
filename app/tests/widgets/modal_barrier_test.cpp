/*
 * Checks where a modal panel is placed in its window and how Esc closes it. Placement is a static
 * calculation and is tested with sizes alone, while the Esc test opens a dialog with a text field
 * in a real window and counts both the key presses and the closings.
 */
#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include "kiv/app/core/widgets/modal_barrier.h"
#include "support/test_main.h"

using namespace kiv;

// Needed for the options to be a column of test data.
Q_DECLARE_METATYPE(ModalBarrierOptions)

namespace {

ModalBarrierOptions sized(QSize size) {
  ModalBarrierOptions options;
  options.panelSize = size;
  return options;
}

// A dialog that fills its own panel, as the function studio's windows do.
// Counts the Esc presses that reach the field.
class EscapeCounter : public QObject {
 public:
  int presses = 0;
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape)
      ++presses;
    // The base returns false, so the key is counted and still goes on to the field.
    return QObject::eventFilter(watched, event);
  }
};

// The base is constructed before the field, so panel() is ready to be its parent, and the panel
// then owns it.
class FieldDialog : public ModalBarrier {
 public:
  explicit FieldDialog(ModalBarrierOptions options) : ModalBarrier(options), field(new QLineEdit(panel())) {}
  QLineEdit* field;
};

}  // namespace

class ModalBarrierTest : public QObject {
  Q_OBJECT

 private slots:
  void panelGeometry_data() {
    QTest::addColumn<QSize>("window");
    QTest::addColumn<ModalBarrierOptions>("options");
    QTest::addColumn<QRect>("expected");
    // The hint of 2000 by 2000 is cut to 720 by 640, and centring gives (1000 - 720) / 2 = 140 and
    // (800 - 640) / 2 = 80.
    QTest::newRow("size hint bounded by the maximum, centred")
        << QSize(1000, 800) << ModalBarrierOptions{} << QRect(140, 80, 720, 640);
    QTest::newRow("fixed size in a large window")
        << QSize(1000, 800) << sized({400, 200}) << QRect(300, 300, 400, 200);
    // Insets of 24 on each side leave 300 - 48 = 252 and 200 - 48 = 152.
    QTest::newRow("fixed size shrinks to the room")
        << QSize(300, 200) << sized({400, 300}) << QRect(24, 24, 252, 152);
    ModalBarrierOptions least = sized({960, 740});
    least.minPanelSize = QSize(480, 460);
    // The insets would leave 452, less than the minimum of 480, so the panel takes 480 and sits at
    // (500 - 480) / 2 = 10.
    QTest::newRow("the minimum takes from the insets") << QSize(500, 500) << least << QRect(10, 20, 480, 460);
    QTest::newRow("the minimum gives way to a smaller window")
        << QSize(400, 400) << least << QRect(0, 0, 400, 400);
    ModalBarrierOptions anchored = sized({540, 420});
    anchored.insets = QMargins(24, 80, 24, 24);
    anchored.top = 80;
    QTest::newRow("anchored at the top") << QSize(1000, 800) << anchored << QRect(230, 80, 540, 420);
    // The height left is 300 - 80 - 24 = 196; the top stays at 80.
    QTest::newRow("anchored in a short window") << QSize(1000, 300) << anchored << QRect(230, 80, 540, 196);
  }
  void panelGeometry() {
    QFETCH(QSize, window);
    QFETCH(ModalBarrierOptions, options);
    QFETCH(QRect, expected);
    QCOMPARE(ModalBarrier::panelGeometry(window, QSize(2000, 2000), options), expected);
  }

  // Esc from a field inside closes the dialog only when the dialog asks for it.
  void escapeFromAField() {
    for (const bool beforeFields : {true, false}) {
      QWidget window;
      window.resize(800, 600);
      window.show();
      QVERIFY(QTest::qWaitForWindowExposed(&window));
      ModalBarrierOptions options = sized({300, 200});
      options.escapeBeforeFields = beforeFields;
      auto* dialog = new FieldDialog(options);
      QVERIFY(dialog->open(&window));
      QSignalSpy closed(dialog, &ModalBarrier::closed);
      EscapeCounter counter;
      dialog->field->installEventFilter(&counter);
      dialog->field->setFocus();
      QTest::keyClick(dialog->field, Qt::Key_Escape);
      // Without the early shortcut the field sees Esc and passes it on, and the barrier still
      // closes; with it the field never sees the key.
      QCOMPARE(closed.count(), 1);
      QCOMPARE(counter.presses, beforeFields ? 0 : 1);
    }
  }

  void openWithoutAWindow() {
    auto* dialog = new FieldDialog(ModalBarrierOptions{});
    QVERIFY(!dialog->open(nullptr));
    // No window took the dialog over, so it is still the test's to delete.
    delete dialog;
  }
};

KIV_TEST_MAIN(ModalBarrierTest)
#include "modal_barrier_test.moc"
